// The `kivamot` command as a user runs it: real processes, the capture application on a real socket
// playing the CMU walk, and the BVH files the host writes read back by an independent reader
// (three.js's BVHLoader through node) and compared with the clip the application streamed.
#include "KivamotBvh.h"
#include "KivamotBvhRetarget.h"
#include "KivamotCaptureSkeleton.h"
#include "KivamotHostIo.h"
#include "KivamotTestProcess.h"
#include "MappingFileFixture.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using kivamot::capture::FQuat;
using kivamot::capture::FVec3;
using kivamot::test::FTestProcess;

namespace
{
const std::string Data = KIVAMOT_DATA_DIR;
const std::string Walk = Data + "/cmu_131_01_walk.bvh";
const std::string Robot = Data + "/RobotExpressive.glb";
const std::string RobotMapping = Data + "/kivamot_bone_mapping_RobotExpressive.json";
const std::string RobotCalibration = Data + "/kivamot_a2t_RobotExpressive.json";

// A folder of this test process, removed when the object goes.
struct FScratchDir
{
    FScratchDir() : Path(fs::temp_directory_path() / ("kivamot_host_cmd_" + std::to_string(getpid()) + "_" + std::to_string(Counter++))) { fs::create_directories(Path); }
    ~FScratchDir() { fs::remove_all(Path); }
    fs::path Path;
    static inline int Counter = 0;
};

std::string ReadFile(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

// A port the system just handed out and took back: nothing listens on it.
uint16_t FreePort()
{
    const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t Length = sizeof(Address);
    ::bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
    ::getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length);
    ::close(Socket);
    return ntohs(Address.sin_port);
}

std::unique_ptr<FTestProcess> StartWalk(uint16_t& Port)
{
    auto App = FTestProcess::Start(kivamot::test::CaptureAppPath(), {"--port", "0", "--rate", "120", "--bvh", Walk});
    const std::optional<uint16_t> Listening = App ? App->WaitForPort() : std::nullopt;
    EXPECT_TRUE(Listening) << (App ? App->Output() : "cannot start the capture application");
    Port = Listening.value_or(0);
    return App;
}

struct FRun
{
    int ExitCode = -1;
    std::vector<std::string> Lines;
    std::string Output;
};

FRun RunHost(const std::vector<std::string>& Args)
{
    auto Host = FTestProcess::Start(KIVAMOT_HOST, Args);
    if (!Host)
    {
        ADD_FAILURE() << "cannot start " << KIVAMOT_HOST;
        return {};
    }
    const std::optional<int> Code = Host->Wait();
    EXPECT_TRUE(Host->WaitForOutputEnd()) << "the host's output stayed open after it exited";
    return {Code.value_or(-1), Host->Lines(), Host->Output()};
}

// What the independent reader understood of a BVH file, in the file's axes (Y up, facing +Z).
struct FPeerBvh
{
    int Frames = 0;
    double FrameTime = 0.0;
    std::vector<std::string> Bones;
    std::map<std::string, std::string> Parent;
    std::map<std::string, FVec3> Offset;
    std::map<std::string, std::vector<FQuat>> Rotations; // local, per frame
    std::vector<FVec3> RootPositions;

    // Component-space rotation and position of Bone in Frame.
    std::pair<FQuat, FVec3> Component(const std::string& Bone, int Frame) const
    {
        const std::string& Up = Parent.at(Bone);
        const FQuat Local = Rotations.at(Bone)[Frame];
        if (Up == "-")
        {
            return {Local, RootPositions.empty() ? Offset.at(Bone) : RootPositions[Frame]};
        }
        const auto [ParentRotation, ParentPosition] = Component(Up, Frame);
        return {ParentRotation * Local, ParentPosition + ParentRotation.Rotate(Offset.at(Bone))};
    }
};

FPeerBvh ReadWithPeer(const fs::path& Path)
{
    FPeerBvh Bvh;
    const std::string Command = std::string(KIVAMOT_NODE) + " " + KIVAMOT_BVH_PEER_DIR "/read_bvh.mjs '" + Path.string() + "' 2>&1";
    std::FILE* Pipe = popen(Command.c_str(), "r");
    if (!Pipe)
    {
        ADD_FAILURE() << "cannot run " << Command;
        return Bvh;
    }
    std::string Text;
    char Buffer[65536];
    for (size_t Got; (Got = std::fread(Buffer, 1, sizeof(Buffer), Pipe)) > 0;)
    {
        Text.append(Buffer, Got);
    }
    EXPECT_EQ(pclose(Pipe), 0) << Text.substr(0, 500);
    std::istringstream Lines(Text);
    std::string Kind;
    while (Lines >> Kind)
    {
        if (Kind == "frames")
        {
            Lines >> Bvh.Frames;
        }
        else if (Kind == "frametime")
        {
            Lines >> Bvh.FrameTime;
        }
        else if (Kind == "bone")
        {
            std::string Name, Up;
            FVec3 O;
            Lines >> Name >> Up >> O.X >> O.Y >> O.Z;
            Bvh.Bones.push_back(Name);
            Bvh.Parent[Name] = Up;
            Bvh.Offset[Name] = O;
        }
        else if (Kind == "rot")
        {
            int Frame;
            std::string Name;
            FQuat Q;
            Lines >> Frame >> Name >> Q.X >> Q.Y >> Q.Z >> Q.W;
            Bvh.Rotations[Name].push_back(Q);
        }
        else if (Kind == "pos")
        {
            int Frame;
            std::string Name;
            FVec3 P;
            Lines >> Frame >> Name >> P.X >> P.Y >> P.Z;
            Bvh.RootPositions.push_back(P);
        }
        else
        {
            ADD_FAILURE() << "unexpected reader line " << Kind;
            break;
        }
    }
    return Bvh;
}

double AngleDegrees(const FQuat& A, const FQuat& B)
{
    const double Dot = std::min(1.0, std::abs(A.Normalized().Dot(B.Normalized())));
    return 2.0 * std::acos(Dot) * 180.0 / kivamot::capture::Pi;
}

// The engine's rotator convention (FRotator::Quaternion), degrees.
FQuat RotatorQuat(double Pitch, double Yaw, double Roll)
{
    const double H = kivamot::capture::Pi / 360.0;
    const double SP = std::sin(Pitch * H), CP = std::cos(Pitch * H), SY = std::sin(Yaw * H), CY = std::cos(Yaw * H), SR = std::sin(Roll * H),
                 CR = std::cos(Roll * H);
    return {CR * SP * SY - SR * CP * CY, -CR * SP * CY - SR * CP * SY, CR * CP * SY - SR * SP * CY, CR * CP * CY + SR * SP * SY};
}

std::string Lower(std::string Text)
{
    std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return Text;
}

// A calibration file's offset per bone name (lower case, as the engine's names compare), read from the
// pretty-printed text: one member per line.
std::map<std::string, FQuat> ReadCalibrationOffsets(const std::string& Path)
{
    std::map<std::string, FQuat> ByKey;
    std::map<std::string, FQuat> ByBone;
    const std::regex Rotation(R"re("(\w+)": \[ ([-0-9.e+]+), ([-0-9.e+]+), ([-0-9.e+]+) \])re");
    const std::regex Name(R"re("(\w+)": "([^"]*)")re");
    std::istringstream Lines(ReadFile(Path));
    std::string Line, Section;
    while (std::getline(Lines, Line))
    {
        std::smatch Match;
        if (Line.find("\"bone_rotations\":") != std::string::npos || Line.find("\"bone_names\":") != std::string::npos)
        {
            Section = Line;
        }
        else if (Section.find("bone_rotations") != std::string::npos && std::regex_search(Line, Match, Rotation))
        {
            ByKey[Match[1]] = RotatorQuat(std::stod(Match[2]), std::stod(Match[3]), std::stod(Match[4]));
        }
        else if (Section.find("bone_names") != std::string::npos && std::regex_search(Line, Match, Name) && ByKey.count(Match[1]))
        {
            ByBone[Lower(Match[2])] = ByKey[Match[1]];
        }
    }
    EXPECT_EQ(ByBone.size(), 20u) << Path;
    return ByBone;
}

// The robot's reference pose with a calibration's offsets applied as the A2T node applies them (each
// bone's local rotation times its offset), in component space, engine axes.
struct FCalibratedPose
{
    std::vector<FQuat> Rotations;
    std::vector<FVec3> Positions;
};

FCalibratedPose CalibratedPose(const kivamot::host::FCharacterSkeleton& Skeleton, const std::map<std::string, FQuat>& Offsets)
{
    FCalibratedPose Pose;
    std::vector<FVec3> Scales;
    for (size_t Bone = 0; Bone < Skeleton.BoneNames.size(); ++Bone)
    {
        const kivamot::host::FHostTransform& L = Skeleton.ReferenceLocal[Bone];
        FQuat Local{L.Rotation.X, L.Rotation.Y, L.Rotation.Z, L.Rotation.W};
        if (const auto Offset = Offsets.find(Lower(Skeleton.BoneNames[Bone])); Offset != Offsets.end())
        {
            Local = Local * Offset->second;
        }
        const int Parent = Skeleton.ParentIndices[Bone];
        const FVec3 Scale{L.Scale.X, L.Scale.Y, L.Scale.Z};
        const FVec3 Translation{L.Translation.X, L.Translation.Y, L.Translation.Z};
        if (Parent < 0)
        {
            Pose.Rotations.push_back(Local);
            Pose.Positions.push_back(Translation);
            Scales.push_back(Scale);
            continue;
        }
        const FVec3& S = Scales[Parent];
        Pose.Rotations.push_back(Pose.Rotations[Parent] * Local);
        Pose.Positions.push_back(Pose.Positions[Parent] + Pose.Rotations[Parent].Rotate({Translation.X * S.X, Translation.Y * S.Y, Translation.Z * S.Z}));
        Scales.push_back({S.X * Scale.X, S.Y * Scale.Y, S.Z * Scale.Z});
    }
    return Pose;
}

int BoneOf(const kivamot::host::FCharacterSkeleton& Skeleton, const std::string& Name)
{
    const auto Found = std::find(Skeleton.BoneNames.begin(), Skeleton.BoneNames.end(), Name);
    EXPECT_NE(Found, Skeleton.BoneNames.end()) << Name;
    return Found == Skeleton.BoneNames.end() ? 0 : static_cast<int>(Found - Skeleton.BoneNames.begin());
}

double AngleBetween(const FVec3& A, const FVec3& B)
{
    return std::acos(std::clamp(A.Normalized().Dot(B.Normalized()), -1.0, 1.0)) * 180.0 / kivamot::capture::Pi;
}

// The clip exactly as the capture application streams it: retargeted onto the 24 capture joints.
const kivamot::capture::FBvhMotion& StreamedWalk()
{
    static const std::unique_ptr<kivamot::capture::FBvhMotion> Motion = [] {
        const kivamot::capture::FBvhReadResult Read = kivamot::capture::ReadBvhFile(Walk);
        EXPECT_TRUE(Read.Clip) << Read.ErrorText(Walk);
        std::string Error;
        auto Made = kivamot::capture::FBvhMotion::Create(*Read.Clip, Walk, Error);
        EXPECT_TRUE(Made) << Error;
        return Made;
    }();
    return *Motion;
}

bool PeerMissing()
{
    return std::string(KIVAMOT_NODE).empty() || !fs::exists(KIVAMOT_BVH_PEER_DIR "/node_modules/three");
}

// How far a driven measure strays from the clip's, as the fewest faults over every start in the clip:
// tick t is expected at clip frame Start + t * ClipStep, give or take an offset of up to Slack clip
// frames; a tick costs one where the measures differ by Tolerance or more at its place, and one more
// where its offset differs from the tick before's. Both sides run against the real clock, and a busy
// machine holds either up now and then: a late tick shows the clip further on (a few ticks at a
// moved offset), a held-up application lags the clip from then on (one move); neither costs much,
// while a pose that does not follow the clip misses on most ticks.
int StrayFromClip(const std::vector<double>& Driven, const std::vector<double>& Clip, double ClipStep, int Slack, double Tolerance)
{
    const int64_t N = static_cast<int64_t>(Clip.size());
    int Best = static_cast<int>(Driven.size()) + 1;
    std::vector<int> Cost(2 * Slack + 1), Next(2 * Slack + 1);
    for (int64_t Start = 0; Start < N; ++Start)
    {
        int Least = 0;
        for (size_t Tick = 0; Tick < Driven.size() && Least < Best; ++Tick)
        {
            const int64_t Course = Start + std::llround(static_cast<double>(Tick) * ClipStep);
            for (int K = 0; K <= 2 * Slack; ++K)
            {
                const int64_t At = ((Course + K - Slack) % N + N) % N;
                const int Miss = std::abs(Driven[Tick] - Clip[At]) >= Tolerance ? 1 : 0;
                Next[K] = Miss + (Tick == 0 ? 0 : std::min(Cost[K], Least + 1));
            }
            Cost.swap(Next);
            Least = *std::min_element(Cost.begin(), Cost.end());
        }
        Best = std::min(Best, Least);
    }
    return Best;
}
} // namespace

// Every bad input gives one line naming the problem, then the usage, and a non-zero exit: never a
// crash (a signal) and never a run.
TEST(KivamotHostCommand, BadInputGivesOneLineAndTheUsage)
{
    FScratchDir Scratch;
    const fs::path Corrupt = Scratch.Path / "corrupt.glb";
    {
        std::string Bytes = ReadFile(Robot);
        Bytes.resize(Bytes.size() / 3); // a download cut short
        std::FILE* File = std::fopen(Corrupt.c_str(), "wb");
        std::fwrite(Bytes.data(), 1, Bytes.size(), File);
        std::fclose(File);
    }
    // A port that was free a moment ago: nothing listens there.
    const std::string Silent = std::to_string(FreePort());
    const struct
    {
        const char* Case;
        std::vector<std::string> Args;
        std::string Says;
    } Cases[] = {
        {"unknown bone preset", {"drive", "--port", Silent, "--preset", "Blender_Rigify"}, "unknown bone preset 'Blender_Rigify'"},
        {"unknown preset to export", {"export-mapping", "--preset", "Nope", (Scratch.Path / "m.json").string()}, "unknown bone preset 'Nope'"},
        {"missing character", {"drive", "--port", Silent, "--character", (Scratch.Path / "absent.glb").string()}, "absent.glb"},
        {"missing mapping file", {"drive", "--port", Silent, "--mapping", (Scratch.Path / "absent.json").string()}, "no such mapping file"},
        {"nothing listening", {"drive", "--port", Silent}, "nothing is listening on 127.0.0.1:" + Silent},
        {"corrupt glTF", {"drive", "--port", Silent, "--character", Corrupt.string()}, "corrupt.glb"},
        {"unknown A2T preset", {"drive", "--port", Silent, "--a2t-preset", "T_Rex"}, "unknown A2T preset 'T_Rex'"},
        {"unknown A2T preset to export", {"export-a2t", "--preset", "T_Rex", (Scratch.Path / "a.json").string()}, "unknown A2T preset 'T_Rex'"},
        {"missing calibration file", {"drive", "--port", Silent, "--a2t", (Scratch.Path / "absent_a2t.json").string()}, "absent_a2t.json"},
        {"unknown command", {"dance"}, "unknown command 'dance'"},
        {"calibration from a preset and a character", {"export-a2t", "--preset", "MMD_Standard", "--character", Robot, (Scratch.Path / "a.json").string()},
         "export-a2t measures one character"},
        {"calibration from a missing character", {"export-a2t", "--character", (Scratch.Path / "absent.glb").string(), (Scratch.Path / "a.json").string()},
         "absent.glb"},
        {"panel without a page", {"panel", "--connect"}, "panel needs --html"},
        {"panel connecting where nothing is listening", {"panel", "--html", (Scratch.Path / "p.html").string(), "--port", Silent, "--connect"},
         "nothing is listening on 127.0.0.1:" + Silent},
        {"panel page in a missing folder", {"panel", "--html", (Scratch.Path / "absent" / "p.html").string()}, "no folder"},
        {"connect outside the panel", {"drive", "--connect"}, "--connect belongs to panel"},
        {"bad frame rate", {"drive", "--fps", "0"}, "--fps must be"},
        {"editor without the switch", {"editor", "--test-clock"}, "editor needs --kivamot-test"},
        {"editor switch on drive", {"drive", "--kivamot-test"}, "--kivamot-test belongs to editor"},
        // The suite holds 7690, and the application above listens elsewhere.
        {"editor without a capture application", {"editor", "--kivamot-test"}, "nothing is listening on 127.0.0.1:7690"},
    };
    uint16_t Port = 0;
    auto App = StartWalk(Port);
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Case);
        std::vector<std::string> Args = Case.Args;
        // The character and mapping cases must get past the port check to reach the files.
        if (std::string(Case.Case).find("listening") == std::string::npos)
        {
            std::replace(Args.begin(), Args.end(), Silent, std::to_string(Port));
        }
        const FRun Run = RunHost(Args);
        EXPECT_EQ(Run.ExitCode, 2) << Run.Output;
        ASSERT_FALSE(Run.Lines.empty());
        const std::vector<std::string> Errors = [&] {
            std::vector<std::string> Found;
            std::copy_if(Run.Lines.begin(), Run.Lines.end(), std::back_inserter(Found), [](const std::string& L) { return L.rfind("kivamot: ", 0) == 0; });
            return Found;
        }();
        ASSERT_EQ(Errors.size(), 1u) << Run.Output;
        EXPECT_NE(Errors.front().find(Case.Says), std::string::npos) << Errors.front();
        EXPECT_NE(Run.Output.find("usage: kivamot drive"), std::string::npos) << Run.Output;
        EXPECT_EQ(Run.Output.find("frames "), std::string::npos) << "ran anyway:\n" << Run.Output;
    }
}

// The preset exported as the mapping asset's export button writes it: byte for byte what a fresh asset
// (the Unreal Engine preset) exports in the editor.
TEST(KivamotHostCommand, ExportMappingWritesTheEditorsFile)
{
    FScratchDir Scratch;
    const fs::path Out = Scratch.Path / "unreal.json";
    const FRun Run = RunHost({"export-mapping", "--preset", "Unreal_Engine", Out.string()});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    EXPECT_EQ(ReadFile(Out.string()), FreshMappingFileText());
}

// A short demo-like run: both characters from the CMU walk. Each BVH has the character's bones and
// one frame per tick, and the mannequin's legs swing as the performer's do: left and right thighs
// alternate, in step with the clip.
TEST(KivamotHostCommand, DrivenWalkIsWrittenAsBvhWithOneFramePerTickAndAlternatingLegs)
{
    if (PeerMissing())
    {
        GTEST_SKIP() << "the independent BVH reader is not installed (make deps)";
    }
    FScratchDir Scratch;
    uint16_t Port = 0;
    auto App = StartWalk(Port);
    constexpr int Fps = 60;
    // The performer stands for the clip's first seconds, then walks.
    constexpr double Seconds = 6.0;
    const FRun Run = RunHost({"drive", "--port", std::to_string(Port), "--fps", std::to_string(Fps), "--seconds", "6", "--character", "mannequin",
                              "--character", Robot, "--mapping", RobotMapping, "--bvh", (Scratch.Path / "walk.bvh").string(), "--png",
                              (Scratch.Path / "sheet.png").string()});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    EXPECT_TRUE(fs::file_size(Scratch.Path / "sheet.png") > 1000);

    const kivamot::host::FCharacterReadResult RobotRead = kivamot::host::ReadGltfCharacter(Robot);
    ASSERT_TRUE(RobotRead.Character) << RobotRead.Error;
    for (const auto& [File, BoneCount] : {std::pair<std::string, size_t>{"walk_mannequin.bvh", 0}, {"walk_RobotExpressive.bvh", RobotRead.Character->Skeleton.BoneNames.size()}})
    {
        SCOPED_TRACE(File);
        const FPeerBvh Bvh = ReadWithPeer(Scratch.Path / File);
        EXPECT_EQ(Bvh.Frames, static_cast<int>(Seconds * Fps));
        EXPECT_NEAR(Bvh.FrameTime, 1.0 / Fps, 1e-6);
        if (BoneCount)
        {
            EXPECT_EQ(Bvh.Bones.size(), BoneCount);
        }
    }

    // Forward (the file's +Z, the engine's +X) reach of each thigh, left minus right: positive when
    // the left leg is ahead.
    const FPeerBvh Mannequin = ReadWithPeer(Scratch.Path / "walk_mannequin.bvh");
    ASSERT_EQ(Mannequin.Frames, static_cast<int>(Seconds * Fps));
    auto Thigh = [&](const char* Upper, const char* Lower, int Frame) {
        const FVec3 Delta = Mannequin.Component(Lower, Frame).second - Mannequin.Component(Upper, Frame).second;
        return Delta.Z / std::sqrt(Delta.Dot(Delta));
    };
    std::vector<double> Driven;
    for (int Frame = 0; Frame < Mannequin.Frames; ++Frame)
    {
        Driven.push_back(Thigh("thigh_l", "calf_l", Frame) - Thigh("thigh_r", "calf_r", Frame));
    }
    // The same measure on the streamed clip: each capture thigh's T-pose direction turned by its offset.
    const kivamot::capture::FBvhMotion& Clip = StreamedWalk();
    const double ClipStep = 1.0 / Fps / Clip.GetFrameSeconds(); // clip frames per tick
    auto ClipSwing = [&](double ClipFrame) {
        const kivamot::capture::FCapturePose& Pose = Clip.GetFrame(static_cast<int>(std::lround(ClipFrame)) % Clip.GetFrameCount());
        auto Forward = [&](int Joint) { return Pose.Rotations[Joint].Rotate(kivamot::capture::TPoseBoneDirection(Joint)).X; };
        return Forward(kivamot::capture::LHip) - Forward(kivamot::capture::RHip);
    };
    // Frames before the first live pose show the reference pose; from the first frame that moved,
    // the driven swing must match the clip's from some start frame, over the rest of the run.
    const auto Moved = std::find_if(Driven.begin(), Driven.end(), [&](double S) { return std::abs(S - Driven.front()) > 1e-4; });
    ASSERT_NE(Moved, Driven.end()) << "the legs never moved";
    const int First = static_cast<int>(Moved - Driven.begin()) + Fps / 2; // past the resume blend
    // The mannequin's thighs hang within a few degrees of the capture T-pose's, and a tick may see a
    // frame one clip frame early or late: 0.12 of a unit swing. Machine hold-ups of up to a quarter
    // second may cost a few ticks; the run is checked for a tenth of them at most.
    std::vector<double> ClipSwings;
    for (int Frame = 0; Frame < Clip.GetFrameCount(); ++Frame)
    {
        ClipSwings.push_back(ClipSwing(Frame));
    }
    const std::vector<double> Checked(Driven.begin() + First, Driven.end());
    const int Stray = StrayFromClip(Checked, ClipSwings, ClipStep, static_cast<int>(std::lround(0.25 / Clip.GetFrameSeconds())), 0.12);
    EXPECT_LE(Stray, static_cast<int>(Checked.size()) / 10) << "ticks off the clip, of " << Checked.size();
    // And the legs do alternate: the leading leg changes at least twice.
    int Changes = 0;
    for (int Frame = First + 1, Sign = 0; Frame < Mannequin.Frames; ++Frame)
    {
        const int Now = Driven[Frame] > 0.1 ? 1 : Driven[Frame] < -0.1 ? -1 : 0;
        Changes += Now != 0 && Sign != 0 && Now != Sign ? 1 : 0;
        Sign = Now ? Now : Sign;
    }
    EXPECT_GE(Changes, 2) << "largest swing " << *std::max_element(Driven.begin() + First, Driven.end()) << ", "
                          << *std::min_element(Driven.begin() + First, Driven.end());
}

// The robot's calibration kept in Data/ is what export-a2t measures on it, and it brings the robot's
// limbs onto the capture T-pose's directions: its collars point down and its forearms and hands hang.
TEST(KivamotHostCommand, MeasuredCalibrationBringsTheRobotIntoTheCaptureTPose)
{
    FScratchDir Scratch;
    const fs::path Measured = Scratch.Path / "robot_a2t.json";
    const FRun Run = RunHost({"export-a2t", "--character", Robot, "--mapping", RobotMapping, Measured.string()});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    EXPECT_EQ(ReadFile(Measured.string()), ReadFile(RobotCalibration)) << "Data/ holds another calibration than the robot measures";

    const kivamot::host::FCharacterReadResult Read = kivamot::host::ReadGltfCharacter(Robot);
    ASSERT_TRUE(Read.Character) << Read.Error;
    const kivamot::host::FCharacterSkeleton& Skeleton = Read.Character->Skeleton;
    const FCalibratedPose Rest = CalibratedPose(Skeleton, {});
    const FCalibratedPose Calibrated = CalibratedPose(Skeleton, ReadCalibrationOffsets(Measured.string()));
    using namespace kivamot::capture;
    const struct
    {
        const char* Bone;
        const char* Towards; // the next mapped joint's bone
        int Joint;
        bool bFarInRest;     // more than 30 degrees from the T-pose before calibration
    } Limbs[] = {
        {"ShoulderL", "UpperArmL", LCollar, true}, {"UpperArmL", "LowerArmL", LShoulder, false}, {"LowerArmL", "Palm2L", LElbow, true},
        {"Palm2L", "Middle1L", LWrist, true},       {"ShoulderR", "UpperArmR", RCollar, true}, {"UpperArmR", "LowerArmR", RShoulder, false},
        {"LowerArmR", "Palm2R", RElbow, true},      {"Palm2R", "Middle1R", RWrist, true},       {"UpperLegL", "LowerLegL", LHip, false},
        {"UpperLegR", "LowerLegR", RHip, false},    {"Abdomen", "Torso_1", Spine1, false},
    };
    for (const auto& Limb : Limbs)
    {
        SCOPED_TRACE(Limb.Bone);
        const int From = BoneOf(Skeleton, Limb.Bone), To = BoneOf(Skeleton, Limb.Towards);
        const FVec3 Target = TPoseBoneDirection(Limb.Joint);
        EXPECT_LT(AngleBetween(Calibrated.Positions[To] - Calibrated.Positions[From], Target), 0.5);
        if (Limb.bFarInRest)
        {
            EXPECT_GT(AngleBetween(Rest.Positions[To] - Rest.Positions[From], Target), 30.0);
        }
    }
}

// RobotExpressive through its mapping and calibration files: its pelvis and both wrists take, in
// component space, the streamed capture rotation composed with the bone's calibrated reference
// rotation, for clip frames that advance with the run.
TEST(KivamotHostCommand, RobotPelvisAndWristsFollowTheClipComposedWithTheReferencePose)
{
    if (PeerMissing())
    {
        GTEST_SKIP() << "the independent BVH reader is not installed (make deps)";
    }
    FScratchDir Scratch;
    uint16_t Port = 0;
    auto App = StartWalk(Port);
    const FRun Run = RunHost({"drive", "--port", std::to_string(Port), "--fps", "120", "--seconds", "2", "--character", Robot, "--mapping",
                              RobotMapping, "--a2t", RobotCalibration, "--bvh", (Scratch.Path / "robot.bvh").string()});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;
    const FPeerBvh Bvh = ReadWithPeer(Scratch.Path / "robot.bvh");
    ASSERT_EQ(Bvh.Frames, 240);

    const kivamot::host::FCharacterReadResult Read = kivamot::host::ReadGltfCharacter(Robot);
    ASSERT_TRUE(Read.Character) << Read.Error;
    const kivamot::host::FCharacterSkeleton& Skeleton = Read.Character->Skeleton;
    // Reference component rotations, engine axes: the reference pose as the calibration leaves it,
    // which is what the pose node takes for its T-pose.
    const FCalibratedPose Calibrated = CalibratedPose(Skeleton, ReadCalibrationOffsets(RobotCalibration));
    auto Reference = [&](const std::string& Name) { return Calibrated.Rotations[BoneOf(Skeleton, Name)]; };
    const std::pair<int, std::string> Followed[] = {{kivamot::capture::Pelvis, "Body"}, {kivamot::capture::LWrist, "Palm2L"}, {kivamot::capture::RWrist, "Palm2R"}};
    const kivamot::capture::FBvhMotion& Clip = StreamedWalk();
    // The last second: well past the connection and the resume blend.
    std::vector<int> Matched;
    for (int Frame = 120; Frame < Bvh.Frames; Frame += 10)
    {
        double Best = 1e9;
        int BestClipFrame = -1;
        for (int ClipFrame = 0; ClipFrame < Clip.GetFrameCount(); ++ClipFrame)
        {
            double Worst = 0.0;
            for (const auto& [Joint, Bone] : Followed)
            {
                const FQuat Driven = kivamot::capture::BvhToEngine(Bvh.Component(Bone, Frame).first);
                Worst = std::max(Worst, AngleDegrees(Driven, Clip.GetFrame(ClipFrame).Rotations[Joint] * Reference(Bone)));
            }
            if (Worst < Best)
            {
                Best = Worst;
                BestClipFrame = ClipFrame;
            }
        }
        // The wire carries single-precision rotations and the BVH file six decimals of degrees.
        EXPECT_LT(Best, 0.5) << "frame " << Frame;
        Matched.push_back(BestClipFrame);
    }
    // The clip frames advance as the run does (120 Hz both), not stuck on one pose.
    ASSERT_GE(Matched.size(), 2u);
    const int Advance = (Matched.back() - Matched.front() + Clip.GetFrameCount()) % Clip.GetFrameCount();
    EXPECT_NEAR(Advance, 110, 30);
}

// The control panel drawn by the host: connected to a real capture application on a free port it shows
// the connected status and the stream's rate; with nothing connected, the disconnected status.
TEST(KivamotHostCommand, PanelPageShowsTheLiveConnectionState)
{
    FScratchDir Scratch;
    const fs::path Disconnected = Scratch.Path / "disconnected.html";
    const FRun Idle = RunHost({"panel", "--html", Disconnected.string()});
    ASSERT_EQ(Idle.ExitCode, 0) << Idle.Output;
    const std::string IdlePage = ReadFile(Disconnected.string());
    EXPECT_NE(IdlePage.find("Kivamot Mocap Control Center"), std::string::npos);
    EXPECT_NE(IdlePage.find(">○ Disconnected<"), std::string::npos) << IdlePage;
    EXPECT_NE(IdlePage.find(">0.0 Hz (disconnected)<"), std::string::npos);
    EXPECT_NE(IdlePage.find(">Connect<"), std::string::npos);

    uint16_t Port = 0;
    auto App = StartWalk(Port); // 120 Hz
    const fs::path Connected = Scratch.Path / "connected.html";
    const FRun Live = RunHost({"panel", "--html", Connected.string(), "--port", std::to_string(Port), "--connect"});
    ASSERT_EQ(Live.ExitCode, 0) << Live.Output;
    const std::string Page = ReadFile(Connected.string());
    EXPECT_NE(Page.find(">● Connected<"), std::string::npos) << Page;
    EXPECT_NE(Page.find(">Disconnect<"), std::string::npos);
    EXPECT_NE(Page.find("value=\"" + std::to_string(Port) + "\""), std::string::npos) << "the typed port";
    EXPECT_EQ(Page.find("(disconnected)"), std::string::npos);
    // The rate as the panel prints it, "%.1f Hz", measured on the live stream.
    const size_t Hz = Page.find(" Hz<");
    ASSERT_NE(Hz, std::string::npos) << Page;
    const size_t Start = Page.rfind('>', Hz) + 1;
    const double Rate = std::strtod(Page.substr(Start, Hz - Start).c_str(), nullptr);
    EXPECT_GT(Rate, 90.0) << Page.substr(Start, Hz - Start);
    EXPECT_LT(Rate, 150.0) << Page.substr(Start, Hz - Start);
}

// The capture application dies mid-run: the node holds the last pose, then drops out; the run still
// completes with every frame written.
TEST(KivamotHostCommand, CaptureAppDyingMidRunShowsHoldThenDropoutAndTheRunCompletes)
{
    uint16_t Port = 0;
    auto App = StartWalk(Port);
    auto Host = FTestProcess::Start(KIVAMOT_HOST, {"drive", "--port", std::to_string(Port), "--fps", "60", "--seconds", "5"});
    ASSERT_TRUE(Host);
    ASSERT_TRUE(Host->WaitForLine("node LIVE")) << Host->Output();
    App->Signal(SIGKILL);
    App->Wait();
    ASSERT_EQ(Host->Wait(), 0) << Host->Output();
    ASSERT_TRUE(Host->WaitForOutputEnd());
    std::string States;
    for (const std::string& Line : Host->Lines())
    {
        if (const size_t At = Line.find("| node "); At != std::string::npos)
        {
            States += Line.substr(At + 7, Line.find(' ', At + 7) - At - 7) + ">";
        }
    }
    const size_t Hold = States.find("HOLD");
    ASSERT_NE(Hold, std::string::npos) << States;
    EXPECT_NE(States.find("DROPOUT", Hold), std::string::npos) << States;
    EXPECT_NE(Host->Output().find("frames 300"), std::string::npos) << Host->Output();
}

// What a soak script does through --control: the Connect Blueprint function moves the running host to
// another application, each new connection's first live tick is announced with its port, and "quit"
// ends the run early with a summary whose frames add up to the ticks run.
TEST(KivamotHostCommand, ControlMovesTheHostToAnotherPortAndSummarisesTheRun)
{
    uint16_t First = 0;
    uint16_t Second = 0;
    auto FirstApp = StartWalk(First);
    auto SecondApp = StartWalk(Second);
    auto Host = FTestProcess::Start(KIVAMOT_HOST, {"drive", "--control", "--port", std::to_string(First), "--fps", "60", "--seconds", "60",
                                                   "--character", "mannequin", "--character", "mannequin"});
    ASSERT_TRUE(Host);
    ASSERT_TRUE(Host->WaitForLine("live port=" + std::to_string(First) + " connection=1")) << Host->Output();
    Host->WriteLine("connect " + std::to_string(Second));
    ASSERT_TRUE(Host->WaitForLine("live port=" + std::to_string(Second) + " connection=2")) << Host->Output();
    EXPECT_TRUE(SecondApp->WaitForLine("connected: app 'tovrik_app'")) << SecondApp->Output();
    Host->WriteLine("quit");
    ASSERT_EQ(Host->Wait(), 0) << Host->Output();
    ASSERT_TRUE(Host->WaitForOutputEnd());

    const std::optional<std::string> Summary = Host->WaitForLine("summary: ");
    ASSERT_TRUE(Summary) << Host->Output();
    std::map<std::string, uint64_t> Fields;
    std::istringstream Words(Summary->substr(Summary->find(": ") + 2));
    for (std::string Word; Words >> Word;)
    {
        const size_t Equals = Word.find('=');
        ASSERT_NE(Equals, std::string::npos) << *Summary;
        Fields[Word.substr(0, Equals)] = std::stoull(Word.substr(Equals + 1));
    }
    EXPECT_EQ(Fields["characters"], 2u) << *Summary;
    EXPECT_LT(Fields["ticks"], 60u * 60u) << "quit did not end the run";
    EXPECT_EQ(Fields["frames_LIVE"] + Fields["frames_HOLD"] + Fields["frames_DROPOUT"] + Fields["frames_NO_SUBJECT"], 2 * Fields["ticks"]) << *Summary;
    EXPECT_GT(Fields["frames_LIVE"], 0u) << *Summary;
    EXPECT_GT(Fields["records_received"], 0u) << *Summary;
}

namespace
{
bool IsListening(uint16_t Port)
{
    const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = htons(Port);
    const bool bConnected = ::connect(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0;
    ::close(Socket);
    return bConnected;
}
}

// The editor started with -KivamotTest, on the test clock, against the capture application on 7690:
// the driver's actions come at their times, and the application sees the link drop at the disconnect,
// come back at the reconnect, drop for the bad port and come back by the fall-back to 7690, and the
// restore to the port already in use opens nothing new.
TEST(KivamotHostCommand, EditorRunsTheScriptedTimelineAgainstTheCaptureApplication)
{
    ASSERT_FALSE(IsListening(7777)) << "the timeline's bad port must have nobody listening";
    auto App = FTestProcess::Start(kivamot::test::CaptureAppPath(), {"--port", "7690", "--motion", "walk"});
    ASSERT_TRUE(App && App->WaitForPort() == std::optional<uint16_t>(7690)) << (App ? App->Output() : "cannot start the capture application");

    constexpr int Fps = 60;
    const FRun Run = RunHost({"editor", "--kivamot-test", "--test-clock", "--fps", std::to_string(Fps)});
    ASSERT_EQ(Run.ExitCode, 0) << Run.Output;

    // The driver's lines: the start, then one per action, each on the first half-second tick after its
    // threshold.
    const std::regex DriverLine(R"(^\[RTrace\] t=([0-9]+\.[0-9]{3}) (ui_driver_start|action=.*)$)");
    std::vector<std::pair<double, std::string>> Driver;
    for (const std::string& Line : Run.Lines)
    {
        std::smatch Match;
        if (std::regex_match(Line, Match, DriverLine))
        {
            Driver.emplace_back(std::stod(Match[1].str()), Match[2].str());
        }
    }
    const std::vector<std::pair<double, std::string>> Expected = {
        {0.0, "ui_driver_start"},
        {8.0, "action=spawn_actor world=1 mesh=1 anim=1 actor=1"},
        {15.0, "action=start_pie"},
        {35.0, "action=disconnect"},
        {50.0, "action=connect_7690"},
        {65.0, "action=connect_7777_badport"},
        {85.0, "action=connect_7690_restore"},
    };
    ASSERT_EQ(Driver.size(), Expected.size()) << Run.Output;
    for (size_t Index = 0; Index < Expected.size(); ++Index)
    {
        SCOPED_TRACE(Expected[Index].second);
        EXPECT_EQ(Driver[Index].second, Expected[Index].second);
        if (Index > 0)
        {
            const double Elapsed = Driver[Index].first - Driver[0].first;
            EXPECT_GT(Elapsed, Expected[Index].first - 0.0005);
            EXPECT_LE(Elapsed, Expected[Index].first + 0.5 + 1.0 / Fps + 0.0005);
        }
    }
    // The runtime module's trace reads on the same clock: the reconnect opened 7690 again.
    const auto At = [&](const std::string& Text) {
        return std::find_if(Run.Lines.begin(), Run.Lines.end(), [&](const std::string& L) { return L.find(Text) != std::string::npos; });
    };
    EXPECT_NE(std::find_if(At("action=connect_7690"), Run.Lines.end(), [](const std::string& L) { return L.find("open_ok port=7690") != std::string::npos; }),
              Run.Lines.end())
        << Run.Output;

    App->Signal(SIGTERM);
    App->Wait();
    ASSERT_TRUE(App->WaitForOutputEnd());
    std::vector<std::string> Link;
    for (const std::string& Line : App->Lines())
    {
        if (Line.find(" connected: ") != std::string::npos)
        {
            Link.push_back("connected");
        }
        else if (Line.find(" disconnected") != std::string::npos)
        {
            Link.push_back("disconnected");
        }
    }
    const std::vector<std::string> ExpectedLink = {
        "connected",    // the level's Body Pose node connects on 7690
        "disconnected", // disconnect
        "connected",    // connect_7690
        "disconnected", // connect_7777_badport closes the link ...
        "connected",    // ... and, refused on 7777, falls back to 7690
        "disconnected", // the editor exits; connect_7690_restore kept the open link
    };
    EXPECT_EQ(Link, ExpectedLink) << App->Output();
}
