#include "KivamotBvhRetarget.h"

#include "KivamotTestProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace kivamot::capture
{
namespace
{
void ExpectNear(const FVec3& Actual, const FVec3& Expected, double Tolerance)
{
    EXPECT_NEAR(Actual.X, Expected.X, Tolerance);
    EXPECT_NEAR(Actual.Y, Expected.Y, Tolerance);
    EXPECT_NEAR(Actual.Z, Expected.Z, Tolerance);
}

FVec3 EngineToBvh(const FVec3& V)
{
    return {-V.Y, V.Z, V.X};
}

// A CMU-named skeleton in file units and axes. By default every limb points where the capture T-pose
// has it (scaled to CMU units), so the rest pose is a T-pose; tests bend single limbs of it.
class FCmuSkeletonWriter
{
public:
    struct FJoint
    {
        std::string Name;
        std::string Parent;
        FVec3 Offset; // file axes and units
    };

    FCmuSkeletonWriter()
    {
        const auto Capture = [](EJoint Joint) { return EngineToBvh(CaptureJoints[Joint].TPoseOffset) * (1.0 / CmuUnitMetres); };
        Add("Hips", "", {});
        for (const char* Side : {"Left", "Right"})
        {
            const bool bLeft = Side[0] == 'L';
            const std::string S = Side;
            Add(std::string(bLeft ? "L" : "R") + "HipJoint", "Hips", {});
            Add(S + "Hip", std::string(bLeft ? "L" : "R") + "HipJoint", Capture(bLeft ? LHip : RHip));
            Add(S + "Knee", S + "Hip", Capture(bLeft ? LKnee : RKnee));
            Add(S + "Ankle", S + "Knee", Capture(bLeft ? LAnkle : RAnkle));
            Add(S + "Toe", S + "Ankle", Capture(bLeft ? LFoot : RFoot));
            Add(S + "Toe/End", S + "Toe", EngineToBvh({1.0, 0.0, 0.0}));
        }
        Add("lowerback", "Hips", {});
        Add("Chest", "lowerback", Capture(Spine1) + Capture(Spine2));
        Add("Chest2", "Chest", Capture(Spine3));
        Add("lowerneck", "Chest2", {});
        Add("Neck", "lowerneck", Capture(Neck));
        Add("Head", "Neck", Capture(Head));
        Add("Head/End", "Head", EngineToBvh({0.0, 0.0, 1.0}));
        for (const char* Side : {"Left", "Right"})
        {
            const bool bLeft = Side[0] == 'L';
            const std::string S = Side;
            const std::string H = bLeft ? "l" : "r";
            const std::string F = bLeft ? "L" : "R";
            Add(S + "Collar", "lowerneck", {});
            Add(S + "Shoulder", S + "Collar", Capture(bLeft ? LShoulder : RShoulder));
            Add(S + "Elbow", S + "Shoulder", Capture(bLeft ? LElbow : RElbow));
            Add(S + "Wrist", S + "Elbow", Capture(bLeft ? LWrist : RWrist));
            Add(H + "hand", S + "Wrist", {});
            Add(F + "Fingers", H + "hand", Capture(bLeft ? LHand : RHand));
            Add(F + "Fingers/End", F + "Fingers", EngineToBvh({0.0, bLeft ? -1.0 : 1.0, 0.0}));
        }
    }

    void SetOffset(const std::string& Name, const FVec3& Offset) { Find(Name).Offset = Offset; }
    void Remove(const std::string& Name) { Removed.push_back(Name); }

    // Frames: per frame, values of named channels ("Hips.Yposition", "Hips.Yrotation"...); others 0.
    std::string Write(const std::vector<std::map<std::string, double>>& Frames) const
    {
        std::ostringstream Out;
        Out << "HIERARCHY\n";
        WriteJoint(Out, Joints[0], 0);
        Out << "MOTION\nFrames: " << Frames.size() << "\nFrame Time: .0083333\n";
        for (const auto& Frame : Frames)
        {
            for (const FJoint& Joint : Joints)
            {
                if (!IsEnd(Joint) && !IsRemoved(Joint.Name))
                {
                    for (const char* Channel : ChannelsOf(Joint))
                    {
                        const auto Found = Frame.find(Joint.Name + "." + Channel);
                        Out << (Found == Frame.end() ? 0.0 : Found->second) << ' ';
                    }
                }
            }
            Out << "\n";
        }
        return Out.str();
    }

private:
    static bool IsEnd(const FJoint& Joint) { return Joint.Name.ends_with("/End"); }
    bool IsRemoved(const std::string& Name) const
    {
        return std::find(Removed.begin(), Removed.end(), Name) != Removed.end();
    }

    static std::vector<const char*> ChannelsOf(const FJoint& Joint)
    {
        if (Joint.Parent.empty())
        {
            return {"Xposition", "Yposition", "Zposition", "Zrotation", "Yrotation", "Xrotation"};
        }
        return {"Zrotation", "Yrotation", "Xrotation"};
    }

    void Add(const std::string& Name, const std::string& Parent, const FVec3& Offset)
    {
        Joints.push_back({Name, Parent, Offset});
    }

    FJoint& Find(const std::string& Name)
    {
        return *std::find_if(Joints.begin(), Joints.end(), [&](const FJoint& Joint) { return Joint.Name == Name; });
    }

    void WriteJoint(std::ostringstream& Out, const FJoint& Joint, int Depth) const
    {
        if (IsEnd(Joint))
        {
            Out << "End Site\n{\nOFFSET " << Joint.Offset.X << ' ' << Joint.Offset.Y << ' ' << Joint.Offset.Z << "\n}\n";
            return;
        }
        Out << (Depth == 0 ? "ROOT " : "JOINT ") << Joint.Name << "\n{\nOFFSET " << Joint.Offset.X << ' '
            << Joint.Offset.Y << ' ' << Joint.Offset.Z << "\nCHANNELS " << ChannelsOf(Joint).size();
        for (const char* Channel : ChannelsOf(Joint))
        {
            Out << ' ' << Channel;
        }
        Out << "\n";
        for (const FJoint& Child : Joints)
        {
            if (Child.Parent == Joint.Name && !IsRemoved(Child.Name))
            {
                WriteJoint(Out, Child, Depth + 1);
            }
        }
        Out << "}\n";
    }

    std::vector<FJoint> Joints;
    std::vector<std::string> Removed;
};

std::unique_ptr<FBvhMotion> Retarget(const std::string& Text)
{
    const FBvhReadResult Read = ParseBvh(Text);
    EXPECT_TRUE(Read.Clip) << Read.ErrorText("synthetic");
    if (!Read.Clip)
    {
        return nullptr;
    }
    std::string Error;
    std::unique_ptr<FBvhMotion> Motion = FBvhMotion::Create(*Read.Clip, "synthetic", Error);
    EXPECT_TRUE(Motion) << Error;
    return Motion;
}

constexpr double StandingHips = 16.83; // file units: the CMU performer's hip height

std::string ReadText(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    EXPECT_TRUE(File) << Path;
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

FBvhClip ParseOrFail(const std::string& Text, const std::string& Source)
{
    FBvhReadResult Read = ParseBvh(Text);
    EXPECT_TRUE(Read.Clip) << Read.ErrorText(Source);
    return Read.Clip ? std::move(*Read.Clip) : FBvhClip{};
}

// The fixture holds frames 0, 250, 500 and 750 of the walk clip on the same skeleton, its joints named
// as the CMU MotionBuilder conversion names them.
const std::string MotionBuilderFixture = KIVAMOT_CAPTURE_TEST_DATA "/cmu_motionbuilder_naming.bvh";
const std::string MotionBuilderMap = KIVAMOT_CAPTURE_TEST_DATA "/cmu_motionbuilder_naming.map";
constexpr int FixtureWalkFrames[] = {0, 250, 500, 750};

// Whether Motion plays the walk clip's frames FixtureWalkFrames.
void ExpectWalkFrames(const FBvhMotion& Motion, double PelvisScale = 1.0)
{
    const FBvhReadResult Walk = ReadBvhFile(test::DataDir() + "/cmu_131_01_walk.bvh");
    ASSERT_TRUE(Walk.Clip) << Walk.ErrorText("walk");
    std::string Error;
    const auto Reference = FBvhMotion::Create(*Walk.Clip, "walk", Error);
    ASSERT_TRUE(Reference) << Error;
    ASSERT_EQ(Motion.GetFrameCount(), std::size(FixtureWalkFrames));
    for (int Frame = 0; Frame < Motion.GetFrameCount(); ++Frame)
    {
        const FCapturePose& Expected = Reference->GetFrame(FixtureWalkFrames[Frame]);
        const FCapturePose& Actual = Motion.GetFrame(Frame);
        const FVec3 Start = Reference->GetFrame(FixtureWalkFrames[0]).PelvisPosition;
        // Both hold the pelvis relative to their own first frame.
        const FVec3 ExpectedPelvis = Expected.PelvisPosition - FVec3{Start.X, Start.Y, 0.0};
        ExpectNear(Actual.PelvisPosition, ExpectedPelvis * PelvisScale, 1e-6);
        for (int Joint = 0; Joint < JointCount; ++Joint)
        {
            EXPECT_NEAR(std::abs(Actual.Rotations[Joint].Dot(Expected.Rotations[Joint])), 1.0, 1e-9)
                << "frame " << Frame << ", " << CaptureJoints[Joint].Name;
        }
    }
}
} // namespace

// The axis change is a reflection: a rotation converted must act on converted vectors as the original
// acts on the originals, or every limb would turn the wrong way.
TEST(BvhRetarget, ConvertsRotationsConsistentlyWithVectors)
{
    const FVec3 Probes[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0.3, -0.5, 0.8}};
    const FQuat Rotations[] = {FQuat::FromAxisAngle({0, 1, 0}, 1.0), FQuat::FromAxisAngle({1, 0, 0}, -0.7),
                               FQuat::FromAxisAngle({0.2, 0.9, -0.4}, 2.5)};
    for (const FQuat& Rotation : Rotations)
    {
        for (const FVec3& Probe : Probes)
        {
            ExpectNear(BvhToEngine(Rotation).Rotate(BvhToEngine(Probe)), BvhToEngine(Rotation.Rotate(Probe)), 1e-12);
        }
    }
    // Up stays up, the performer's left (+X in the file) is the engine's -Y, facing +Z is forward +X.
    ExpectNear(BvhToEngine(FVec3{0, 1, 0}), {0, 0, 1}, 0);
    ExpectNear(BvhToEngine(FVec3{1, 0, 0}), {0, -1, 0}, 0);
    ExpectNear(BvhToEngine(FVec3{0, 0, 1}), {1, 0, 0}, 0);
}

TEST(BvhRetarget, TPoseRestAtRestGivesIdentityRotations)
{
    const auto Motion = Retarget(FCmuSkeletonWriter().Write({{{"Hips.Yposition", StandingHips}}}));
    ASSERT_TRUE(Motion);
    for (int Joint = 0; Joint < JointCount; ++Joint)
    {
        const FQuat& Q = Motion->GetFrame(0).Rotations[Joint];
        EXPECT_NEAR(std::abs(Q.W), 1.0, 1e-9) << CaptureJoints[Joint].Name;
    }
    ExpectNear(Motion->GetFrame(0).PelvisPosition, {0, 0, StandingHips * CmuUnitMetres}, 1e-9);
}

// The CMU rest pose: arms hanging, legs splayed. At rest the capture rotations must put the T-posed
// character's limbs where the clip's are: hands below the shoulders, feet apart as in the clip.
TEST(BvhRetarget, CorrectsARestPoseThatIsNotATPose)
{
    FCmuSkeletonWriter Writer;
    for (const char* Side : {"Left", "Right"})
    {
        const double Out = Side[0] == 'L' ? 1.0 : -1.0; // file +X is the performer's left
        Writer.SetOffset(std::string(Side) + "Elbow", {0.0, -4.25106, 0.0});
        Writer.SetOffset(std::string(Side) + "Wrist", {0.0, -3.27592, 0.0});
        Writer.SetOffset(std::string(Side[0] == 'L' ? "L" : "R") + "Fingers", {0.0, -0.65781, 0.0});
        Writer.SetOffset(std::string(Side) + "Knee", {Out * 2.49329, -6.85026, 0.0});
    }
    const auto Motion = Retarget(Writer.Write({{{"Hips.Yposition", StandingHips}}}));
    ASSERT_TRUE(Motion);
    const std::array<FVec3, JointCount> P = ComputeJointPositions(Motion->GetFrame(0));
    for (const auto& [Shoulder, Elbow, Hand] : {std::tuple{LShoulder, LElbow, LHand}, std::tuple{RShoulder, RElbow, RHand}})
    {
        // Straight down from the shoulder: the upper arm and forearm lengths of the capture skeleton.
        EXPECT_NEAR(P[Elbow].Z, P[Shoulder].Z - 0.27, 1e-6);
        EXPECT_NEAR(P[Hand].Y, P[Shoulder].Y, 1e-6);
        EXPECT_NEAR(P[Hand].X, P[Shoulder].X, 1e-6);
    }
    // Thighs as splayed as the clip's: about 20 degrees out from vertical, each to its own side.
    const double LeftSplay = std::atan2(P[LHip].Y - P[LKnee].Y, P[LHip].Z - P[LKnee].Z);
    EXPECT_NEAR(LeftSplay, std::atan2(2.49329, 6.85026), 1e-6);
    EXPECT_LT(P[LAnkle].Y, P[LHip].Y);
    EXPECT_GT(P[RAnkle].Y, P[RHip].Y);
}

TEST(BvhRetarget, MapsRootMotionToEngineAxesInMetres)
{
    const auto Motion = Retarget(FCmuSkeletonWriter().Write({
        {{"Hips.Xposition", 5.0}, {"Hips.Yposition", StandingHips}, {"Hips.Zposition", -30.0}},
        {{"Hips.Xposition", 6.0}, {"Hips.Yposition", StandingHips + 1.0}, {"Hips.Zposition", -28.0}},
        // Turned 90 degrees to the performer's left about the up axis.
        {{"Hips.Yposition", StandingHips}, {"Hips.Yrotation", 90.0}},
    }));
    ASSERT_TRUE(Motion);
    // Horizontally relative to the first frame, height as recorded.
    ExpectNear(Motion->GetFrame(0).PelvisPosition, {0, 0, StandingHips * CmuUnitMetres}, 1e-9);
    ExpectNear(Motion->GetFrame(1).PelvisPosition,
               {2.0 * CmuUnitMetres, -1.0 * CmuUnitMetres, (StandingHips + 1.0) * CmuUnitMetres}, 1e-9);
    const FQuat& Turned = Motion->GetFrame(2).Rotations[Pelvis];
    ExpectNear(Turned.Rotate({1, 0, 0}), {0, -1, 0}, 1e-9); // now facing the engine's left, -Y
    ExpectNear(Turned.Rotate({0, 0, 1}), {0, 0, 1}, 1e-9);
}

TEST(BvhRetarget, NamesAMissingJoint)
{
    FCmuSkeletonWriter Writer;
    Writer.Remove("LeftElbow");
    Writer.Remove("LeftWrist");
    Writer.Remove("lhand");
    Writer.Remove("LFingers");
    Writer.Remove("LFingers/End");
    const FBvhReadResult Read = ParseBvh(Writer.Write({{}}));
    ASSERT_TRUE(Read.Clip) << Read.ErrorText("synthetic");
    std::string Error;
    EXPECT_FALSE(FBvhMotion::Create(*Read.Clip, "synthetic", Error));
    EXPECT_NE(Error.find("'LeftElbow', needed for capture joint l_elbow"), std::string::npos) << Error;
}

TEST(BvhRetarget, RecognisesTheMotionBuilderNaming)
{
    const FBvhClip Clip = ParseOrFail(ReadText(MotionBuilderFixture), MotionBuilderFixture);
    EXPECT_EQ(DetectBvhNaming(Clip).Description, "CMU naming, MotionBuilder conversion");
    std::string Error;
    const auto Motion = FBvhMotion::Create(Clip, "fixture", Error);
    ASSERT_TRUE(Motion) << Error;
    EXPECT_NE(Motion->Describe().find("MotionBuilder"), std::string::npos) << Motion->Describe();
    ExpectWalkFrames(*Motion);
}

// Joint names neither CMU naming uses: only the map can drive them.
TEST(BvhRetarget, MapFileDrivesAnyNaming)
{
    const std::string Renamed =
        std::regex_replace(ReadText(MotionBuilderFixture), std::regex("(ROOT|JOINT) (\\S+)"), "$1 rig_$2");
    const FBvhClip Clip = ParseOrFail(Renamed, "renamed fixture");
    std::string Error;
    EXPECT_FALSE(FBvhMotion::Create(Clip, "renamed", Error));
    EXPECT_NE(Error.find("the clip has no joint 'Hips', needed for capture joint pelvis"), std::string::npos) << Error;

    const std::string MapText = std::regex_replace(ReadText(MotionBuilderMap), std::regex("^(\\w+ +)(\\w+)$",
                                                   std::regex::multiline), "$1rig_$2");
    for (const auto& [ScaleLine, PelvisScale] : {std::pair{"", 1.0}, std::pair{"scale 0.01128888888888889\r\n", 0.2}})
    {
        const FBvhJointMapResult Map = ParseBvhJointMap(ScaleLine + std::regex_replace(MapText, std::regex("scale .*"), ""), "rig.map");
        ASSERT_TRUE(Map.Map) << Map.ErrorText("rig.map");
        const auto Motion = FBvhMotion::Create(Clip, *Map.Map, "renamed", Error);
        ASSERT_TRUE(Motion) << Error;
        EXPECT_NE(Motion->Describe().find("rig.map"), std::string::npos) << Motion->Describe();
        ExpectWalkFrames(*Motion, PelvisScale);
    }
}

// A clip whose root is a reference joint on the floor, the hips below it: the pelvis follows the hips.
TEST(BvhRetarget, PelvisFollowsItsJointBelowTheRoot)
{
    std::string Text = ReadText(MotionBuilderFixture);
    Text = std::regex_replace(Text, std::regex("ROOT Hips"),
                              "ROOT Reference\n{\nOFFSET 0 0 0\nCHANNELS 6 Xposition Yposition Zposition Zrotation Yrotation "
                              "Xrotation\nJOINT Hips");
    Text = std::regex_replace(Text, std::regex("\nMOTION\n"), "\n}\nMOTION\n");
    const size_t FirstFrame = Text.find('\n', Text.find("Frame Time:")) + 1;
    Text = Text.substr(0, FirstFrame) + std::regex_replace(Text.substr(FirstFrame), std::regex("^(?=\\S)", std::regex::multiline), "5 10 0 0 0 0 ");
    const FBvhClip Clip = ParseOrFail(Text, "nested fixture");
    std::string Error;
    const auto Motion = FBvhMotion::Create(Clip, "nested", Error);
    ASSERT_TRUE(Motion) << Error;
    const auto Plain = FBvhMotion::Create(ParseOrFail(ReadText(MotionBuilderFixture), MotionBuilderFixture), "plain", Error);
    ASSERT_TRUE(Plain) << Error;
    ASSERT_EQ(Motion->GetFrameCount(), Plain->GetFrameCount());
    for (int Frame = 0; Frame < Motion->GetFrameCount(); ++Frame)
    {
        // Raised by the reference joint's 10 units; horizontally both start at their first frame.
        ExpectNear(Motion->GetFrame(Frame).PelvisPosition, Plain->GetFrame(Frame).PelvisPosition + FVec3{0, 0, 10 * CmuUnitMetres}, 1e-9);
    }
}

TEST(BvhRetarget, MapNamingAJointTheClipLacksNamesIt)
{
    const FBvhClip Clip = ParseOrFail(ReadText(MotionBuilderFixture), MotionBuilderFixture);
    const std::string MapText = std::regex_replace(ReadText(MotionBuilderMap), std::regex("spine2 +Spine"), "spine2 Spine9");
    const FBvhJointMapResult Map = ParseBvhJointMap(MapText, "map");
    ASSERT_TRUE(Map.Map) << Map.ErrorText("map");
    std::string Error;
    EXPECT_FALSE(FBvhMotion::Create(Clip, *Map.Map, "fixture", Error));
    EXPECT_NE(Error.find("the clip has no joint 'Spine9', needed for capture joint spine2"), std::string::npos) << Error;
}

struct FBadMap
{
    const char* Name;
    std::string Text;
    std::string Expected; // the whole one-line error, "map:LINE: message"
};

void PrintTo(const FBadMap& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class BvhJointMapBad : public testing::TestWithParam<FBadMap>
{
};

TEST_P(BvhJointMapBad, GivesOneClearLine)
{
    const FBvhJointMapResult Result = ParseBvhJointMap(GetParam().Text, "map");
    ASSERT_FALSE(Result.Map);
    EXPECT_EQ(Result.ErrorText("map"), GetParam().Expected);
}

// The example map with one line changed: Edit(Old, New) replaces the first line starting with Old.
std::string EditedMap(const std::string& Old, const std::string& New)
{
    const std::string Text = ReadText(MotionBuilderMap);
    const size_t At = Text.find("\n" + Old);
    EXPECT_NE(At, std::string::npos) << Old;
    const size_t End = Text.find('\n', At + 1);
    return Text.substr(0, At + 1) + New + Text.substr(End);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BvhJointMapBad,
    testing::Values(
        FBadMap{"UnknownCaptureJoint", EditedMap("l_hip ", "l_hipp LeftUpLeg"),
                "map:7: unknown capture joint 'l_hipp' (the 24 names are listed in kivamot-capture-app --help)"},
        FBadMap{"MissingJoint", EditedMap("r_wrist ", "# r_wrist RightHand"),
                "map: no clip joint given for capture joint r_wrist"},
        FBadMap{"DuplicateLine", EditedMap("r_hand ", "r_hand RightFingerBase\nl_hip LeftLeg"),
                "map:30: capture joint l_hip is mapped twice (first on line 7)"},
        FBadMap{"ThreeWords", EditedMap("neck ", "neck Neck1 Head"),
                "map:18: expected a capture joint and a clip joint, found 3 words starting with 'neck'"},
        FBadMap{"OneWord", "pelvis\n", "map:1: expected a capture joint and a clip joint, found 1 word: 'pelvis'"},
        FBadMap{"Binary", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16),
                "map:2: not a joint map: control character in the text"},
        FBadMap{"BadScale", EditedMap("scale", "scale -1"),
                "map:4: scale expects a positive number of metres per clip unit, found '-1'"},
        FBadMap{"Empty", "", "map: no clip joint given for capture joint pelvis"}),
    [](const testing::TestParamInfo<FBadMap>& Info) { return std::string(Info.param.Name); });

TEST(BvhRetarget, SamplesBetweenFramesAndLoops)
{
    const auto Motion = Retarget(FCmuSkeletonWriter().Write({
        {{"Hips.Yposition", StandingHips}},
        {{"Hips.Yposition", StandingHips}, {"Hips.Zposition", 10.0}},
    }));
    ASSERT_TRUE(Motion);
    const double Frame = Motion->GetFrameSeconds();
    FCapturePose Pose;
    Motion->Sample(0.5 * Frame, Pose);
    EXPECT_NEAR(Pose.PelvisPosition.X, 5.0 * CmuUnitMetres, 1e-9);
    Motion->Sample(1.5 * Frame, Pose); // the last frame holds until the loop starts over
    EXPECT_NEAR(Pose.PelvisPosition.X, 10.0 * CmuUnitMetres, 1e-9);
    Motion->Sample(2.0 * Frame + 0.25 * Frame, Pose);
    EXPECT_NEAR(Pose.PelvisPosition.X, 2.5 * CmuUnitMetres, 1e-9);
}

// The real walk: the performer starts, steps about, walks a few metres and stops. Driven onto the
// T-pose skeleton, the body must stand upright with its knees bending the right way, keep left and right
// apart, and while it walks face where it goes with its upper arms hanging at its sides.
TEST(BvhRetarget, WalkClipDrivesAnUprightWalker)
{
    const std::string Path = test::DataDir() + "/cmu_131_01_walk.bvh";
    ASSERT_TRUE(std::filesystem::exists(Path)) << "real motion capture clip absent: " << Path;
    const FBvhReadResult Read = ReadBvhFile(Path);
    ASSERT_TRUE(Read.Clip) << Read.ErrorText(Path);
    std::string Error;
    const auto Motion = FBvhMotion::Create(*Read.Clip, Path, Error);
    ASSERT_TRUE(Motion) << Error;

    // Walking is judged over half a second, which spans a full step: single frames jitter too much.
    constexpr int HalfWindow = 30;
    constexpr double WalkingSpeed = 1.0; // metres per second
    std::vector<double> Heights;
    int WalkingFrames = 0;
    int LeftFootLeft = 0;
    int ArmsDown = 0;
    double ArmDownSum = 0.0;
    for (int Frame = 0; Frame < Motion->GetFrameCount(); ++Frame)
    {
        const FCapturePose& Pose = Motion->GetFrame(Frame);
        const std::array<FVec3, JointCount> P = ComputeJointPositions(Pose);
        const FQuat ToPelvis = Pose.Rotations[Pelvis].Inverse();
        Heights.push_back(P[Pelvis].Z);
        SCOPED_TRACE("frame " + std::to_string(Frame));
        EXPECT_GT(P[Head].Z, P[Pelvis].Z + 0.35);
        EXPECT_LT(P[LAnkle].Z, P[Pelvis].Z - 0.3);
        EXPECT_LT(P[RAnkle].Z, P[Pelvis].Z - 0.3);
        EXPECT_GT(std::min(P[LFoot].Z, P[RFoot].Z), -0.1) << "sinks into the floor";
        // Feet may cross for a moment while the performer pivots; left stays left nearly always.
        LeftFootLeft += ToPelvis.Rotate(P[LAnkle] - P[Pelvis]).Y < ToPelvis.Rotate(P[RAnkle] - P[Pelvis]).Y;
        for (const auto& [Hip, Knee, Ankle] : {std::tuple{LHip, LKnee, LAnkle}, std::tuple{RHip, RKnee, RAnkle}})
        {
            // A knee is a hinge: the shin swings back from the thigh about the body's left-right axis.
            const FVec3 Thigh = ToPelvis.Rotate(P[Knee] - P[Hip]).Normalized();
            const FVec3 Shin = ToPelvis.Rotate(P[Ankle] - P[Knee]).Normalized();
            EXPECT_GT(Thigh.Cross(Shin).Y, -0.05) << "knee bends forwards";
        }

        if (Frame < HalfWindow || Frame + HalfWindow >= Motion->GetFrameCount())
        {
            continue;
        }
        const FVec3 Travel = Motion->GetFrame(Frame + HalfWindow).PelvisPosition -
                             Motion->GetFrame(Frame - HalfWindow).PelvisPosition;
        const FVec3 Ground{Travel.X, Travel.Y, 0.0};
        if (Ground.Length() / (2 * HalfWindow * Motion->GetFrameSeconds()) < WalkingSpeed)
        {
            continue;
        }
        ++WalkingFrames;
        const FVec3 Facing = Pose.Rotations[Pelvis].Rotate({1, 0, 0});
        EXPECT_GT(Facing.Dot(Ground.Normalized()), 0.8) << "walks sideways or backwards";
        EXPECT_GT((P[Neck] - P[Pelvis]).Normalized().Z, 0.85) << "leans over";
        // Side: which way of the pelvis frame's Y the arm's own side lies.
        for (const auto& [Shoulder, Elbow, Hand, Side] :
             {std::tuple{LShoulder, LElbow, LHand, -1.0}, std::tuple{RShoulder, RElbow, RHand, 1.0}})
        {
            // Swinging, an arm leaves the vertical by up to about fifty degrees (more while the
            // performer carries something at the shoulder); held out as in the T-pose it is level.
            const double Down = -(P[Elbow] - P[Shoulder]).Normalized().Z;
            EXPECT_GT(Down, 0.3) << "upper arm raised";
            ArmsDown += Down > 0.6;
            ArmDownSum += Down;
            EXPECT_GT(ToPelvis.Rotate(P[Hand] - P[Pelvis]).Y * Side, -0.05) << "hand on the other side";
        }
    }
    EXPECT_GT(LeftFootLeft, 0.97 * Motion->GetFrameCount());
    EXPECT_GT(WalkingFrames, 150);
    EXPECT_GT(ArmsDown, 0.9 * 2 * WalkingFrames) << "upper arms hang within about fifty degrees of vertical";
    EXPECT_GT(ArmDownSum / (2 * WalkingFrames), 0.75) << "upper arms on average within forty degrees of vertical";
    std::nth_element(Heights.begin(), Heights.begin() + Heights.size() / 2, Heights.end());
    EXPECT_NEAR(Heights[Heights.size() / 2], 0.93, 0.07) << "median hip height, metres";
    const FVec3 Travel = Motion->GetFrame(Motion->GetFrameCount() - 1).PelvisPosition;
    EXPECT_GT(Travel.X, 2.0) << "walks forwards along +X";
    EXPECT_LT(std::abs(Travel.Y), 0.25 * Travel.X);
}
} // namespace kivamot::capture
