/*
 * Exercises the BVH reader against a small in-memory fixture and two recorded clips. Join rebuilds
 * the fixture text with any mix of line endings. Each test hands the text to ParseBvh, or a path
 * to ReadBvhFile, and inspects the FBvhReadResult: either Clip is set, or Error carries a line and
 * a message that ErrorText prefixes with a file name. Malformed cases replace one fixture line and
 * check the reported line and message fragment. A truncation sweep checks that every cut is
 * refused.
 */
#include "KivamotBvh.h"

#include "KivamotTestProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kivamot::capture
{
namespace
{
// Two joints and an end site, two frames; line numbers below refer to this text.
const std::vector<std::string> FixtureLines = {
    "HIERARCHY",                                                                    // 1
    "ROOT Hips",                                                                    // 2
    "{",                                                                            // 3
    "\tOFFSET 0 0 0",                                                               // 4
    "\tCHANNELS 6 Xposition Yposition Zposition Zrotation Yrotation Xrotation",     // 5
    "\tJOINT Spine",                                                                // 6
    "\t{",                                                                          // 7
    "\t\tOFFSET 0 1 0",                                                             // 8
    "\t\tCHANNELS 3 Zrotation Xrotation Yrotation",                                 // 9
    "\t\tEnd Site",                                                                 // 10
    "\t\t{",                                                                        // 11
    "\t\t\tOFFSET 0 1 0",                                                           // 12
    "\t\t}",                                                                        // 13
    "\t}",                                                                          // 14
    "}",                                                                            // 15
    "MOTION",                                                                       // 16
    "Frames: 2",                                                                    // 17
    "Frame Time: .0083333",                                                         // 18
    "0 16.5 0 0 0 0 10 20 30",                                                      // 19
    "1 16.5 2 0 90 0 0 0 0",                                                        // 20
};

// Appends an ending after every line, the last one included, cycling through Ends by index; with
// {"\r\n", "\n"} the lines alternate CRLF and LF. Ends must not be empty, or the modulo divides by
// zero.
std::string Join(const std::vector<std::string>& Lines, const std::vector<std::string>& Ends)
{
    std::string Text;
    for (size_t Index = 0; Index < Lines.size(); ++Index)
    {
        Text += Lines[Index] + Ends[Index % Ends.size()];
    }
    return Text;
}

// The canonical text: the fixture joined with plain LF endings, which the other variants are
// compared against.
std::string Fixture()
{
    return Join(FixtureLines, {"\n"});
}

// Compares each component separately, so a failure names the axis that is off; the default
// tolerance of 1e-9 allows only rounding error.
void ExpectNear(const FVec3& Actual, const FVec3& Expected, double Tolerance = 1e-9)
{
    EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
    EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
    EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance);
}
} // namespace

// Spine starts at channel 6 because the root's six channels come first, giving 9 in all. Frame 1
// is "1 16.5 2 0 90 0 0 0 0": index 2 is Zposition (2) and index 4 is Yrotation (90) in the root's
// order.
TEST(BvhReader, ReadsHierarchyChannelsAndFrames)
{
    const FBvhReadResult Result = ParseBvh(Fixture());
    ASSERT_TRUE(Result.Clip) << Result.ErrorText("fixture");
    const FBvhClip& Clip = *Result.Clip;
    ASSERT_EQ(Clip.Joints.size(), 3u);
    EXPECT_EQ(Clip.Joints[0].Name, "Hips");
    EXPECT_EQ(Clip.Joints[1].Name, "Spine");
    // The end site gets no name of its own in the file, so the reader names it after its parent
    // with "/End" and gives it no channels.
    EXPECT_EQ(Clip.Joints[2].Name, "Spine/End");
    EXPECT_EQ(Clip.Joints[2].Parent, 1);
    EXPECT_TRUE(Clip.Joints[2].Channels.empty());
    EXPECT_EQ(Clip.Joints[1].FirstChannel, 6);
    EXPECT_EQ(Clip.Joints[1].Channels,
              (std::vector<EBvhChannel>{EBvhChannel::ZRotation, EBvhChannel::XRotation, EBvhChannel::YRotation}));
    EXPECT_EQ(Clip.ChannelCount, 9);
    EXPECT_EQ(Clip.FrameCount, 2);
    EXPECT_DOUBLE_EQ(Clip.FrameSeconds, 0.0083333);
    EXPECT_DOUBLE_EQ(Clip.Frame(1)[2], 2.0);
    EXPECT_DOUBLE_EQ(Clip.Frame(1)[4], 90.0);
}

// Each variant must yield exactly the values and joints of the LF text. The sets cover CRLF only,
// alternating CRLF and LF, trailing spaces and tabs before the ending, and a lone CR.
TEST(BvhReader, AcceptsMixedLineEndsTrailingBlanksAndTabs)
{
    const FBvhReadResult Plain = ParseBvh(Fixture());
    for (const std::vector<std::string>& Ends : {std::vector<std::string>{"\r\n"}, {"\r\n", "\n"}, {" \t\r\n", "  \n"},
                                                 {"\r"}})
    {
        const FBvhReadResult Result = ParseBvh(Join(FixtureLines, Ends));
        ASSERT_TRUE(Result.Clip) << Result.ErrorText("fixture");
        EXPECT_EQ(Result.Clip->Values, Plain.Clip->Values);
        EXPECT_EQ(Result.Clip->Joints.size(), Plain.Clip->Joints.size());
        EXPECT_EQ(Result.Clip->Joints[1].Name, "Spine");
    }
}

// Channels compose in file order: Zrotation Xrotation Yrotation means Rz * Rx * Ry.
TEST(BvhReader, ComposesRotationChannelsInFileOrder)
{
    // Frame 0 gives Spine's channels 6 to 8 the values Z=10, X=20 and Y=30 degrees.
    const FBvhClip Clip = *ParseBvh(Fixture()).Clip;
    const FQuat Rotation = JointLocalRotation(Clip.Joints[1], Clip.Frame(0));
    const FQuat Expected = FQuat::FromAxisAngle({0, 0, 1}, DegreesToRadians(10)) *
                           FQuat::FromAxisAngle({1, 0, 0}, DegreesToRadians(20)) *
                           FQuat::FromAxisAngle({0, 1, 0}, DegreesToRadians(30));
    // Rotated basis vectors are compared instead of quaternion components, because q and -q
    // describe the same rotation and could differ in sign.
    for (const FVec3& Probe : {FVec3{1, 0, 0}, FVec3{0, 1, 0}, FVec3{0, 0, 1}})
    {
        ExpectNear(Rotation.Rotate(Probe), Expected.Rotate(Probe));
    }
    // The root's offset is zero, so its translation in frame 1 is just its three position channels
    // (1, 16.5, 2). Spine has no position channels, so its translation is its OFFSET (0, 1, 0).
    ExpectNear(JointLocalTranslation(Clip.Joints[0], Clip.Frame(1)), {1.0, 16.5, 2.0});
    ExpectNear(JointLocalTranslation(Clip.Joints[1], Clip.Frame(1)), {0.0, 1.0, 0.0});
}

// One corrupted fixture: What names the case, ErrorLine is the line the reader must blame, and
// Fragment is text its message must contain.
struct FMalformedCase
{
    const char* What;
    int ReplacedLine;        // 1-based line of the fixture to replace
    std::string Replacement; // may hold several lines; "" empties the line
    int ErrorLine;
    const char* Fragment;
};

// Lets gtest print a failing parameter by its description instead of dumping its bytes.
void PrintTo(const FMalformedCase& Case, std::ostream* Out)
{
    *Out << Case.What;
}

class BvhReaderMalformed : public testing::TestWithParam<FMalformedCase>
{
};

TEST_P(BvhReaderMalformed, RefusesWithTheLineAtFault)
{
    const FMalformedCase& Case = GetParam();
    std::vector<std::string> Lines = FixtureLines;
    // A replacement holding "\r\n" adds lines, so every later line moves down; that is why the
    // end-site case expects its error one line below the replaced one.
    Lines[Case.ReplacedLine - 1] = Case.Replacement;
    const FBvhReadResult Result = ParseBvh(Join(Lines, {"\r\n"}));
    ASSERT_FALSE(Result.Clip) << Case.What;
    EXPECT_EQ(Result.Error.Line, Case.ErrorLine) << Result.Error.Message;
    EXPECT_NE(Result.Error.Message.find(Case.Fragment), std::string::npos) << Result.Error.Message;
    // rfind with position 0 is a starts-with test: ErrorText must begin with "clip.bvh:<line>: ".
    EXPECT_EQ(Result.ErrorText("clip.bvh").rfind("clip.bvh:" + std::to_string(Case.ErrorLine) + ": ", 0), 0u);
}

// Some faults surface on a later line than the edited one. Emptying the root's closing brace makes
// MOTION appear inside Hips. "Frames: 1" is blamed on the second frame line, where the extra frame
// shows up.
INSTANTIATE_TEST_SUITE_P(
    Cases, BvhReaderMalformed,
    testing::Values(
        FMalformedCase{"misspelt header", 1, "HIERARCH", 1, "expected HIERARCHY"},
        FMalformedCase{"root without name", 2, "ROOT", 2, "joint without a name"},
        FMalformedCase{"offset not a number", 4, "\tOFFSET 0 0 x", 4, "'x' is not a number"},
        FMalformedCase{"unknown channel", 5, "\tCHANNELS 6 Xposition Yposition Zposition Wrotation Yrotation Xrotation",
                       5, "unknown channel 'Wrotation'"},
        FMalformedCase{"too many channels", 5, "\tCHANNELS 7 Xposition", 5, "channel count"},
        FMalformedCase{"repeated channel", 9, "\t\tCHANNELS 3 Zrotation Zrotation Yrotation", 9, "appears twice"},
        FMalformedCase{"duplicate joint", 6, "\tJOINT Hips", 6, "duplicate joint name 'Hips'"},
        FMalformedCase{"channels in an end site", 12, "\t\t\tOFFSET 0 1 0\r\n\t\t\tCHANNELS 3 Xrotation", 13,
                       "End Site holds only an OFFSET"},
        FMalformedCase{"root not closed", 15, "", 16, "unexpected 'MOTION' in joint 'Hips'"},
        FMalformedCase{"second root", 16, "ROOT Other", 16, "only one ROOT"},
        FMalformedCase{"motion misspelt", 16, "MOTIONS", 16, "expected MOTION"},
        FMalformedCase{"frame count not a number", 17, "Frames: two", 17, "frame count"},
        FMalformedCase{"no frames", 17, "Frames: 0", 17, "no frames"},
        FMalformedCase{"fewer frames than declared", 17, "Frames: 3", 17, "declares 3 frames but the file has 2"},
        FMalformedCase{"more frames than declared", 17, "Frames: 1", 20, "more frames than the 1"},
        FMalformedCase{"zero frame time", 18, "Frame Time: 0", 18, "frame time must be positive"},
        FMalformedCase{"text after frame time", 18, "Frame Time: .0083333 s", 18, "after the frame time"},
        FMalformedCase{"short frame", 19, "0 16.5 0 0 0 0 10 20", 19, "frame 1 has 8 values, expected 9"},
        FMalformedCase{"long frame", 20, "1 16.5 2 0 90 0 0 0 0 5", 20, "more than 9 values"},
        FMalformedCase{"not finite", 20, "1 16.5 2 0 nan 0 0 0 0", 20, "not a finite number"},
        FMalformedCase{"garbage number", 19, "0 16.5 0 0 0 0 10 20 3O", 19, "'3O' is not a number"}),
    [](const testing::TestParamInfo<FMalformedCase>& Info) {
        // gtest names may not contain spaces, so each case's description becomes its name with
        // underscores.
        std::string Name = Info.param.What;
        std::replace(Name.begin(), Name.end(), ' ', '_');
        return Name;
    });

// Every cut of a valid file, from one byte to one byte short of its last value, is refused with a
// line inside the file: a reader that accepted a truncated clip would loop a broken frame forever.
TEST(BvhReader, RefusesEveryTruncation)
{
    const std::string Text = Fixture();
    // The position of the final "0" of the last frame; lengths run up to one short of it, so every
    // prefix still lacks at least that value.
    const size_t LastValue = Text.rfind('0');
    for (size_t Length = 0; Length < LastValue; ++Length)
    {
        const FBvhReadResult Result = ParseBvh(std::string_view(Text).substr(0, Length));
        ASSERT_FALSE(Result.Clip) << "accepted a cut after " << Length << " bytes";
        // Even an empty input (length 0) must report a line between 0 and the fixture's 20 lines.
        EXPECT_GE(Result.Error.Line, 0);
        EXPECT_LE(Result.Error.Line, 20);
    }
}

TEST(BvhReader, ReportsAMissingFile)
{
    // A missing file is reported through the same result type, with the message only and no line
    // in ErrorText.
    const FBvhReadResult Result = ReadBvhFile("/nonexistent/clip.bvh");
    ASSERT_FALSE(Result.Clip);
    EXPECT_EQ(Result.ErrorText("/nonexistent/clip.bvh"), "/nonexistent/clip.bvh: cannot open the file");
}

// A recorded clip under the test data directory and the frame count it must report.
struct FRealClip
{
    const char* File;
    int Frames;
};

void PrintTo(const FRealClip& Clip, std::ostream* Out)
{
    *Out << Clip.File;
}

class BvhReaderRealClips : public testing::TestWithParam<FRealClip>
{
};

TEST_P(BvhReaderRealClips, ReadsTheCmuClip)
{
    const std::string Path = test::DataDir() + "/" + GetParam().File;
    // A missing data file fails the test instead of skipping it, so an absent clip cannot pass
    // unnoticed.
    ASSERT_TRUE(std::filesystem::exists(Path)) << "real motion capture clip absent: " << Path;
    const FBvhReadResult Result = ReadBvhFile(Path);
    ASSERT_TRUE(Result.Clip) << Result.ErrorText(Path);
    const FBvhClip& Clip = *Result.Clip;
    EXPECT_EQ(Clip.FrameCount, GetParam().Frames);
    EXPECT_DOUBLE_EQ(Clip.FrameSeconds, 0.0083333);
    // 31 joints with channels: the root's six and three for each of the other thirty.
    EXPECT_EQ(Clip.ChannelCount, 6 + 30 * 3);
    // Values holds every frame back to back, FrameCount times ChannelCount; for the walk clip that
    // is 994 × 96.
    EXPECT_EQ(Clip.Values.size(), static_cast<size_t>(Clip.FrameCount) * Clip.ChannelCount);
    // FindJoint returns a negative index when the name is absent, hence the check before indexing.
    const int Elbow = Clip.FindJoint("LeftElbow");
    ASSERT_GE(Elbow, 0);
    ExpectNear(Clip.Joints[Elbow].Offset, {0.0, -4.25106, 0.0});
    EXPECT_EQ(Clip.Joints[Clip.Joints[Elbow].Parent].Name, "LeftShoulder");
    EXPECT_EQ(Clip.Joints[Elbow].Channels,
              (std::vector<EBvhChannel>{EBvhChannel::ZRotation, EBvhChannel::XRotation, EBvhChannel::YRotation}));
    EXPECT_GE(Clip.FindJoint("LeftToe/End"), 0);
}

INSTANTIATE_TEST_SUITE_P(Cmu, BvhReaderRealClips,
                         testing::Values(FRealClip{"cmu_131_01_walk.bvh", 994}, FRealClip{"cmu_131_03_hop.bvh", 1102}),
                         [](const testing::TestParamInfo<FRealClip>& Info) {
                             // Fixed names by position, since the file names contain dots that
                             // gtest does not accept in names.
                             return Info.index == 0 ? std::string("Walk") : std::string("Hop");
                         });
} // namespace kivamot::capture
