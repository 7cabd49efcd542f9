/*
 * Tests the BVH writer against an outside reader and against bad input. The first test writes
 * three ticks of a robot's motion with WriteBvh and runs a Node script that reads the file with
 * three.js and prints records, each led by a kind word. It parses those records into FReadBack and
 * compares names, parents, offsets, rotations and root positions after mapping engine axes to BVH
 * axes. That test skips when node or the reader's packages are missing. The parameterised test
 * spoils a three-bone chain or its frames one way per case and expects WriteBvh to refuse with the
 * path, a colon and one message.
 */
#include "KivamotHostIo.h"

#include "KivamotHostTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <set>

namespace kivamot::host::test
{
namespace
{
// BVH's axes as the writer documents them: Y up, right-handed, the character facing +Z.
FHostVec3 EngineToBvh(const FHostVec3& V)
{
    // Engine (X, Y, Z) becomes BVH (-Y, Z, X), so engine Z is BVH up. Example: (1, 2, 3) maps to
    // (-2, 3, 1).
    return {-V.Y, V.Z, V.X};
}

// Dividing sin of the half angle by the axis length normalises any non-zero axis. Example: axis
// (0, 0, 2) and pi radians give S = 0.5 and the quaternion (0, 0, 1, 0) in X, Y, Z, W order.
FHostQuat AxisAngle(FHostVec3 Axis, double Radians)
{
    const double L = std::sqrt(Axis.X * Axis.X + Axis.Y * Axis.Y + Axis.Z * Axis.Z);
    const double S = std::sin(Radians / 2) / L;
    return {Axis.X * S, Axis.Y * S, Axis.Z * S, std::cos(Radians / 2)};
}

// What the independent reader understood of a BVH file.
struct FReadBack
{
    // Stays at -1 when no "frames" record was read.
    int Frames = -1;
    double FrameTime = 0.0;
    std::vector<std::string> Bones; // in file order
    // The root's parent is read as "-". Rotation and Position are keyed by frame and bone name.
    std::map<std::string, std::string> Parent;
    std::map<std::string, FHostVec3> Offset;
    std::map<std::pair<int, std::string>, FHostQuat> Rotation;
    std::map<std::pair<int, std::string>, FHostVec3> Position;
};

// Returns why the outside reader cannot run, or an empty string when it can.
std::string BvhPeerMissing()
{
    if (std::string(KIVAMOT_NODE).empty())
    {
        return "node was not found when the build was configured";
    }
    if (!std::filesystem::exists(KIVAMOT_BVH_PEER_DIR "/node_modules/three"))
    {
        return "the BVH reader's packages are not installed (make deps runs npm ci in Tests/host/node_peer)";
    }
    return {};
}

FReadBack ReadWithThree(const std::string& Path)
{
    FReadBack Result;
    // Each path is quoted so spaces survive the shell, and 2>&1 puts the reader's errors into
    // Output so failure messages show them.
    const std::string Command = std::string("\"") + KIVAMOT_NODE + "\" \"" KIVAMOT_BVH_PEER_DIR "/read_bvh.mjs\" \"" + Path + "\" 2>&1";
    std::FILE* Pipe = popen(Command.c_str(), "r");
    if (!Pipe)
    {
        ADD_FAILURE() << "cannot run " << Command;
        return Result;
    }
    std::string Output;
    char Buffer[4096];
    // Stops when fread returns 0, at the end of the pipe or on an error.
    while (const size_t Read = std::fread(Buffer, 1, sizeof(Buffer), Pipe))
    {
        Output.append(Buffer, Read);
    }
    // A non-zero exit fails the test but parsing still goes on; messages show at most 2000
    // characters of output.
    EXPECT_EQ(pclose(Pipe), 0) << Output.substr(0, 2000);
    std::istringstream Lines(Output);
    std::string Kind;
    // Each record is a kind word followed by fixed fields. Any other word means the reader printed
    // something else, such as an error, and parsing stops.
    while (Lines >> Kind)
    {
        if (Kind == "frames")
        {
            Lines >> Result.Frames;
        }
        else if (Kind == "frametime")
        {
            Lines >> Result.FrameTime;
        }
        else if (Kind == "bone")
        {
            std::string Name, Parent;
            FHostVec3 O;
            Lines >> Name >> Parent >> O.X >> O.Y >> O.Z;
            Result.Bones.push_back(Name);
            Result.Parent[Name] = Parent;
            Result.Offset[Name] = O;
        }
        else if (Kind == "rot")
        {
            int Frame;
            std::string Name;
            FHostQuat Q;
            Lines >> Frame >> Name >> Q.X >> Q.Y >> Q.Z >> Q.W;
            Result.Rotation[{Frame, Name}] = Q;
        }
        else if (Kind == "pos")
        {
            int Frame;
            std::string Name;
            FHostVec3 P;
            Lines >> Frame >> Name >> P.X >> P.Y >> P.Z;
            Result.Position[{Frame, Name}] = P;
        }
        else
        {
            ADD_FAILURE() << "unexpected output from the reader: " << Output.substr(0, 2000);
            break;
        }
    }
    return Result;
}

void ExpectNear(const FHostVec3& A, const FHostVec3& B, double Tolerance, const std::string& What)
{
    EXPECT_NEAR(A.X, B.X, Tolerance) << What;
    EXPECT_NEAR(A.Y, B.Y, Tolerance) << What;
    EXPECT_NEAR(A.Z, B.Z, Tolerance) << What;
}
} // namespace

// The robot driven through three ticks of made-up motion, read back by three.js's BVH loader: the
// same bones and hierarchy, its offsets, and every rotation and root position as written.
TEST(BvhWriter, IndependentReaderReadsBackTheMotion)
{
    if (const std::string Missing = BvhPeerMissing(); !Missing.empty())
    {
        GTEST_SKIP() << Missing;
    }
    const FCharacterReadResult Robot = ReadGltfCharacter(RobotPath());
    ASSERT_TRUE(Robot.Character) << Robot.Error;
    FCharacterSkeleton Skeleton = Robot.Character->Skeleton;
    const int Renamed = FindBone(Skeleton, "UpperArmL");
    ASSERT_GE(Renamed, 0);
    // The writer must replace characters BVH cannot take: the space and braces become underscores,
    // so the bone is read back as Upper_Arm_L_.
    Skeleton.BoneNames[Renamed] = "Upper Arm{L}"; // not a BVH word: written as Upper_Arm_L_
    const size_t Bones = Skeleton.BoneNames.size();

    constexpr int FrameCount = 3;
    constexpr double FrameSeconds = 1.0 / 120.0;
    std::vector<FMotionFrame> Frames(FrameCount);
    for (int Frame = 0; Frame < FrameCount; ++Frame)
    {
        // The root moves by (12.5, -3.25, 1) each tick from (0, 0, 140).
        Frames[Frame].RootTranslation = {12.5 * Frame, -3.25 * Frame, 140.0 + Frame};
        for (size_t Bone = 0; Bone < Bones; ++Bone)
        {
            // A different turn about a different axis for every bone and tick, up to 170 degrees.
            const double K = static_cast<double>(Bone * FrameCount + Frame);
            // K = Bone * 3 + Frame differs for every bone and tick. The angle 2.97 * sin reaches
            // about 170 degrees either way, and each turn is combined with the bone's reference
            // rotation through Multiply.
            const FHostQuat Turn = AxisAngle({std::sin(K), std::cos(1.7 * K), 0.5 + std::sin(0.3 * K)}, 2.97 * std::sin(0.9 * K + 0.4));
            Frames[Frame].LocalRotations.push_back(Multiply(Skeleton.ReferenceLocal[Bone].Rotation, Turn));
        }
    }
    const FScratchFile File("robot.bvh");
    std::string Error;
    ASSERT_TRUE(WriteBvh(File.Path, Skeleton, Frames, FrameSeconds, Error)) << Error;

    const FReadBack Read = ReadWithThree(File.Path);
    EXPECT_EQ(Read.Frames, FrameCount);
    EXPECT_NEAR(Read.FrameTime, FrameSeconds, 1e-6);
    ASSERT_EQ(Read.Bones.size(), Bones);
    std::vector<std::string> Expected = Skeleton.BoneNames;
    Expected[Renamed] = "Upper_Arm_L_";
    // Names are compared as sets because file order may differ from skeleton order, but the first
    // bone read must be the skeleton's first, which also carries the root position.
    EXPECT_EQ(std::set<std::string>(Read.Bones.begin(), Read.Bones.end()), std::set<std::string>(Expected.begin(), Expected.end()));
    EXPECT_EQ(Read.Bones[0], Expected[0]);
    for (size_t Bone = 0; Bone < Bones; ++Bone)
    {
        const std::string& Name = Expected[Bone];
        SCOPED_TRACE(Name);
        const int Parent = Skeleton.ParentIndices[Bone];
        EXPECT_EQ(Read.Parent.at(Name), Parent < 0 ? "-" : Expected[Parent]);
        // The root's offset is not compared; the root's placement is checked through its per-frame
        // positions below.
        if (Parent >= 0)
        {
            ExpectNear(Read.Offset.at(Name), EngineToBvh(Skeleton.ReferenceLocal[Bone].Translation), 2e-6, "offset");
        }
        for (int Frame = 0; Frame < FrameCount; ++Frame)
        {
            // A rotation read back must turn the file's vectors as the written one turns the engine's.
            const FHostQuat& Written = Frames[Frame].LocalRotations[Bone];
            const FHostQuat& Q = Read.Rotation.at({Frame, Name});
            // Rotations are compared by how they turn the three axes, not by their components, so
            // q and -q, which turn vectors alike, both pass.
            for (const FHostVec3& Probe : {FHostVec3{1, 0, 0}, FHostVec3{0, 1, 0}, FHostVec3{0, 0, 1}})
            {
                // Six decimals of a degree, then the reader's single precision.
                ExpectNear(Rotate(Q, EngineToBvh(Probe)), EngineToBvh(Rotate(Written, Probe)), 2e-6,
                           "frame " + std::to_string(Frame));
            }
        }
    }
    for (int Frame = 0; Frame < FrameCount; ++Frame)
    {
        // Root positions lie near 140, where the reader's single precision loses more than it does
        // on the unit probes, hence the looser 2e-5.
        ExpectNear(Read.Position.at({Frame, Expected[0]}), EngineToBvh(Frames[Frame].RootTranslation), 2e-5, "root position");
    }
}

// Break spoils the skeleton, the frames or the output path, and Expected is the text WriteBvh must
// give after the path and colon.
struct FBadMotion
{
    const char* Name;
    std::function<void(FCharacterSkeleton&, std::vector<FMotionFrame>&, std::string&)> Break;
    std::string Expected; // after "PATH: "
};

// Makes gtest print the case name instead of the struct's bytes.
void PrintTo(const FBadMotion& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class BvhWriterBad : public testing::TestWithParam<FBadMotion>
{
};

TEST_P(BvhWriterBad, RefusesWithOneLine)
{
    // A valid base: root, spine and head in a chain, default reference transforms and two frames
    // of three default rotations, so each case fails only on what Break changes.
    FCharacterSkeleton Skeleton;
    Skeleton.BoneNames = {"root", "spine", "head"};
    Skeleton.ParentIndices = {-1, 0, 1};
    Skeleton.ReferenceLocal.resize(3);
    std::vector<FMotionFrame> Frames(2);
    for (FMotionFrame& Frame : Frames)
    {
        Frame.LocalRotations.resize(3);
    }
    const FScratchFile File("bad.bvh");
    std::string Path = File.Path;
    GetParam().Break(Skeleton, Frames, Path);
    std::string Error;
    EXPECT_FALSE(WriteBvh(Path, Skeleton, Frames, 1.0 / 60.0, Error));
    // Path is compared as Break left it, so the Unwritable case must name the folder it could not
    // write to.
    EXPECT_EQ(Error, Path + ": " + GetParam().Expected);
}

// Cases: frame 1 loses its last rotation; frame 0's root Z becomes NaN; parents {-1, 2, 0} give
// bone 1 a parent that comes after it; and the path points into a missing folder. The last lambda
// names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, BvhWriterBad,
    testing::Values(
        FBadMotion{"TooFewRotations", [](auto&, auto& Frames, auto&) { Frames[1].LocalRotations.pop_back(); },
                   "frame 1 has 2 rotations for 3 bones"},
        FBadMotion{"NotFinite", [](auto&, auto& Frames, auto&) { Frames[0].RootTranslation.Z = std::nan(""); },
                   "frame 0 holds a value that is not finite"},
        FBadMotion{"ChildBeforeParent", [](auto& Skeleton, auto&, auto&) { Skeleton.ParentIndices = {-1, 2, 0}; },
                   "bone 1 must have a parent that comes before it (a BVH file has one root)"},
        FBadMotion{"Unwritable", [](auto&, auto&, std::string& Path) { Path = "/nonexistent-folder/out.bvh"; },
                   "cannot write: No such file or directory"}),
    [](const testing::TestParamInfo<FBadMotion>& Info) { return std::string(Info.param.Name); });
} // namespace kivamot::host::test
