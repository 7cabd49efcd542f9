#include "KivamotBvhRetarget.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>

namespace kivamot::capture
{
namespace
{
// Capture joint <- clip joint, wire order, for the two namings the CMU database is published in: the
// 3ds Max friendly conversion (the clips in Data/) and the MotionBuilder friendly one. Several CMU
// joints sit on top of each other (LHipJoint on Hips, lowerback on Hips, lhand on LeftWrist); the
// ones chosen here are those whose rotation turns the limb the capture joint stands for.
constexpr std::array<std::array<std::string_view, 2>, JointCount> CmuNamings = {{
    {"Hips", "Hips"},                   // pelvis
    {"LeftHip", "LeftUpLeg"},           // l_hip: the thigh
    {"RightHip", "RightUpLeg"},         // r_hip
    {"lowerback", "LowerBack"},         // spine1
    {"LeftKnee", "LeftLeg"},            // l_knee: the shin
    {"RightKnee", "RightLeg"},          // r_knee
    {"Chest", "Spine"},                 // spine2
    {"LeftAnkle", "LeftFoot"},          // l_ankle
    {"RightAnkle", "RightFoot"},        // r_ankle
    {"Chest2", "Spine1"},               // spine3
    {"LeftToe", "LeftToeBase"},         // l_foot
    {"RightToe", "RightToeBase"},       // r_foot
    {"Neck", "Neck1"},                  // neck (lowerneck and Neck sit on the chest)
    {"LeftCollar", "LeftShoulder"},     // l_collar
    {"RightCollar", "RightShoulder"},   // r_collar
    {"Head", "Head"},                   // head
    {"LeftShoulder", "LeftArm"},        // l_shoulder: the upper arm
    {"RightShoulder", "RightArm"},      // r_shoulder
    {"LeftElbow", "LeftForeArm"},       // l_elbow: the forearm
    {"RightElbow", "RightForeArm"},     // r_elbow
    {"LeftWrist", "LeftHand"},          // l_wrist
    {"RightWrist", "RightHand"},        // r_wrist
    {"lhand", "LeftFingerBase"},        // l_hand
    {"rhand", "RightFingerBase"},       // r_hand
}};

// Limbs shorter than this (file units) have no usable direction.
constexpr double MinLimbLength = 1e-6;

// A map file is a few hundred bytes; anything far larger is not one.
constexpr size_t MaxMapFileBytes = 64 * 1024;

// The clip joint a capture joint's limb points at in the rest pose. The capture skeleton says where the
// limb goes (the joint its bone aims at); that joint's clip joint may sit on top of the source (CMU's
// lowerback on Hips), in which case the next one down the capture chain is taken. A bone that ends in a
// tip (feet, head, hands) points at the first joint below its clip joint that lies apart from it: the
// End Site or the fingers.
int FindAimJoint(const FBvhClip& Clip, const std::vector<FVec3>& RestPositions, const std::array<int, JointCount>& Sources,
                 int Joint)
{
    const int Source = Sources[Joint];
    const auto Apart = [&](int Index) { return (RestPositions[Index] - RestPositions[Source]).Length() >= MinLimbLength; };
    int Tip = Source;
    for (int Capture = CaptureJoints[Joint].AimChild; Capture >= 0; Capture = CaptureJoints[Capture].AimChild)
    {
        if (Apart(Sources[Capture]))
        {
            return Sources[Capture];
        }
        Tip = Sources[Capture];
    }
    const auto IsBelow = [&](int Index, int Ancestor) {
        for (int Parent = Clip.Joints[Index].Parent; Parent >= 0; Parent = Clip.Joints[Parent].Parent)
        {
            if (Parent == Ancestor)
            {
                return true;
            }
        }
        return false;
    };
    // Parents come before children, so a joint's descendants follow it, depth first, in file order.
    for (int Index = Tip + 1; Index < static_cast<int>(Clip.Joints.size()) && IsBelow(Index, Tip); ++Index)
    {
        if (Apart(Index))
        {
            return Index;
        }
    }
    return -1;
}

std::string QuoteMapText(std::string_view Text)
{
    constexpr size_t MaxShown = 40;
    std::string Shown(Text.substr(0, MaxShown));
    // The text goes to a terminal: never pass control characters through.
    std::replace_if(Shown.begin(), Shown.end(), [](char C) { return static_cast<unsigned char>(C) < 0x20 || C == 0x7f; }, '?');
    return "'" + Shown + (Text.size() > MaxShown ? "...'" : "'");
}
} // namespace

const std::vector<FBvhJointMap>& BuiltInBvhNamings()
{
    static const std::vector<FBvhJointMap> Namings = [] {
        std::vector<FBvhJointMap> Result(2);
        Result[0].Description = "CMU naming, 3ds Max conversion";
        Result[1].Description = "CMU naming, MotionBuilder conversion";
        for (size_t Naming = 0; Naming < Result.size(); ++Naming)
        {
            for (int Joint = 0; Joint < JointCount; ++Joint)
            {
                Result[Naming].Sources[Joint] = std::string(CmuNamings[Joint][Naming]);
            }
        }
        return Result;
    }();
    return Namings;
}

const FBvhJointMap& DetectBvhNaming(const FBvhClip& Clip)
{
    const FBvhJointMap* Best = nullptr;
    int BestFound = -1;
    for (const FBvhJointMap& Naming : BuiltInBvhNamings())
    {
        const int Found = static_cast<int>(std::count_if(Naming.Sources.begin(), Naming.Sources.end(),
                                                         [&](const std::string& Name) { return Clip.FindJoint(Name) >= 0; }));
        if (Found > BestFound)
        {
            Best = &Naming;
            BestFound = Found;
        }
    }
    return *Best;
}

std::string FBvhJointMapResult::ErrorText(std::string_view Source) const
{
    std::string Text(Source);
    if (Error.Line > 0)
    {
        Text += ":" + std::to_string(Error.Line);
    }
    return Text + ": " + Error.Message;
}

FBvhJointMapResult ParseBvhJointMap(std::string_view Text, std::string Source)
{
    FBvhJointMapResult Result;
    const auto Fail = [&](int Line, std::string Message) {
        Result.Error = {Line, std::move(Message)};
        return Result;
    };
    if (Text.size() > MaxMapFileBytes)
    {
        return Fail(0, "larger than " + std::to_string(MaxMapFileBytes / 1024) + " KiB: not a joint map");
    }
    // Binary garbage is told apart from a mistyped map before any line is read as one.
    int ControlLine = 1;
    for (const char C : Text)
    {
        const unsigned char Byte = static_cast<unsigned char>(C);
        if (Byte == '\n')
        {
            ++ControlLine;
        }
        else if ((Byte < 0x20 && Byte != '\t' && Byte != '\r') || Byte == 0x7f)
        {
            return Fail(ControlLine, "not a joint map: control character in the text");
        }
    }
    FBvhJointMap Map;
    Map.Description = std::move(Source);
    std::array<int, JointCount> SeenOnLine{};
    int ScaleLine = 0;
    int LineNumber = 0;
    size_t Start = 0;
    while (Start < Text.size())
    {
        size_t End = Text.find('\n', Start);
        if (End == std::string_view::npos)
        {
            End = Text.size();
        }
        std::string_view Line = Text.substr(Start, End - Start);
        Start = End + 1;
        ++LineNumber;
        if (const size_t Comment = Line.find('#'); Comment != std::string_view::npos)
        {
            Line = Line.substr(0, Comment);
        }
        std::vector<std::string_view> Words;
        size_t Column = 0;
        while (Column < Line.size())
        {
            const unsigned char C = static_cast<unsigned char>(Line[Column]);
            if (C == ' ' || C == '\t' || C == '\r')
            {
                ++Column;
                continue;
            }
            const size_t WordStart = Column;
            while (Column < Line.size() && Line[Column] != ' ' && Line[Column] != '\t' && Line[Column] != '\r')
            {
                ++Column;
            }
            Words.push_back(Line.substr(WordStart, Column - WordStart));
        }
        if (Words.empty())
        {
            continue;
        }
        if (Words.size() != 2)
        {
            return Fail(LineNumber, "expected a capture joint and a clip joint, found " + std::to_string(Words.size()) +
                                        (Words.size() == 1 ? " word: " : " words starting with ") + QuoteMapText(Words[0]));
        }
        if (Words[0] == "scale")
        {
            double Scale = 0.0;
            const auto [Parsed, Errc] = std::from_chars(Words[1].data(), Words[1].data() + Words[1].size(), Scale);
            if (Errc != std::errc() || Parsed != Words[1].data() + Words[1].size() || !std::isfinite(Scale) || Scale <= 0.0)
            {
                return Fail(LineNumber, "scale expects a positive number of metres per clip unit, found " +
                                            QuoteMapText(Words[1]));
            }
            if (ScaleLine != 0)
            {
                return Fail(LineNumber, "scale is given twice (first on line " + std::to_string(ScaleLine) + ")");
            }
            ScaleLine = LineNumber;
            Map.MetresPerUnit = Scale;
            continue;
        }
        const auto Found = std::find_if(CaptureJoints.begin(), CaptureJoints.end(),
                                        [&](const FCaptureJoint& Joint) { return Joint.Name == Words[0]; });
        if (Found == CaptureJoints.end())
        {
            return Fail(LineNumber, "unknown capture joint " + QuoteMapText(Words[0]) +
                                        " (the 24 names are listed in kivamot-capture-app --help)");
        }
        const size_t Joint = static_cast<size_t>(Found - CaptureJoints.begin());
        if (SeenOnLine[Joint] != 0)
        {
            return Fail(LineNumber, "capture joint " + std::string(Found->Name) + " is mapped twice (first on line " +
                                        std::to_string(SeenOnLine[Joint]) + ")");
        }
        SeenOnLine[Joint] = LineNumber;
        Map.Sources[Joint] = std::string(Words[1]);
    }
    for (int Joint = 0; Joint < JointCount; ++Joint)
    {
        if (SeenOnLine[Joint] == 0)
        {
            return Fail(0, "no clip joint given for capture joint " + std::string(CaptureJoints[Joint].Name));
        }
    }
    Result.Map = std::move(Map);
    return Result;
}

FBvhJointMapResult ReadBvhJointMapFile(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    if (!File)
    {
        FBvhJointMapResult Result;
        Result.Error = {0, "cannot open the file"};
        return Result;
    }
    std::string Contents(MaxMapFileBytes + 1, '\0');
    File.read(Contents.data(), static_cast<std::streamsize>(Contents.size()));
    Contents.resize(static_cast<size_t>(File.gcount()));
    return ParseBvhJointMap(Contents, Path);
}

FVec3 BvhToEngine(const FVec3& V)
{
    return {V.Z, -V.X, V.Y};
}

FQuat BvhToEngine(const FQuat& Q)
{
    // Conjugating by the reflection: the axis maps like a vector and flips sign, the angle stays.
    const FVec3 Axis = BvhToEngine(FVec3{Q.X, Q.Y, Q.Z});
    return {-Axis.X, -Axis.Y, -Axis.Z, Q.W};
}

std::unique_ptr<FBvhMotion> FBvhMotion::Create(const FBvhClip& Clip, std::string Name, std::string& Error)
{
    return Create(Clip, DetectBvhNaming(Clip), std::move(Name), Error);
}

std::unique_ptr<FBvhMotion> FBvhMotion::Create(const FBvhClip& Clip, const FBvhJointMap& Map, std::string Name,
                                               std::string& Error)
{
    std::array<int, JointCount> Sources{};
    for (int Joint = 0; Joint < JointCount; ++Joint)
    {
        Sources[Joint] = Clip.FindJoint(Map.Sources[Joint]);
        if (Sources[Joint] < 0)
        {
            Error = "the clip has no joint " + QuoteMapText(Map.Sources[Joint]) + ", needed for capture joint " +
                    std::string(CaptureJoints[Joint].Name) + " (" + Map.Description +
                    "; another skeleton needs a joint map, see --bvh-map)";
            return nullptr;
        }
    }
    std::vector<FVec3> RestPositions(Clip.Joints.size());
    for (size_t Index = 0; Index < Clip.Joints.size(); ++Index)
    {
        const FBvhJoint& Joint = Clip.Joints[Index];
        RestPositions[Index] = Joint.Parent < 0 ? Joint.Offset : RestPositions[Joint.Parent] + Joint.Offset;
    }
    std::array<FQuat, JointCount> Corrections{};
    for (int Joint = 0; Joint < JointCount; ++Joint)
    {
        const int AimTo = FindAimJoint(Clip, RestPositions, Sources, Joint);
        if (AimTo < 0)
        {
            Error = "the limb of capture joint " + std::string(CaptureJoints[Joint].Name) + " (clip joint " +
                    QuoteMapText(Clip.Joints[Sources[Joint]].Name) + ") has no length in the rest pose";
            return nullptr;
        }
        Corrections[Joint] = FQuat::FromTo(TPoseBoneDirection(Joint), BvhToEngine(RestPositions[AimTo] - RestPositions[Sources[Joint]]));
    }

    auto Motion = std::unique_ptr<FBvhMotion>(new FBvhMotion());
    Motion->Name = std::move(Name);
    Motion->Naming = Map.Description;
    Motion->FrameSeconds = Clip.FrameSeconds;
    Motion->Frames.resize(Clip.FrameCount);
    std::vector<FQuat> Globals(Clip.Joints.size());
    std::vector<FVec3> Positions(Clip.Joints.size());
    FVec3 Start;
    for (int Frame = 0; Frame < Clip.FrameCount; ++Frame)
    {
        const std::span<const double> Values = Clip.Frame(Frame);
        for (size_t Index = 0; Index < Clip.Joints.size(); ++Index)
        {
            const FBvhJoint& Joint = Clip.Joints[Index];
            const FQuat Local = JointLocalRotation(Joint, Values);
            const FVec3 Translation = JointLocalTranslation(Joint, Values);
            Globals[Index] = (Joint.Parent < 0 ? Local : Globals[Joint.Parent] * Local).Normalized();
            Positions[Index] = Joint.Parent < 0 ? Translation : Positions[Joint.Parent] + Globals[Joint.Parent].Rotate(Translation);
        }
        FCapturePose& Pose = Motion->Frames[Frame];
        for (int Joint = 0; Joint < JointCount; ++Joint)
        {
            Pose.Rotations[Joint] = (BvhToEngine(Globals[Sources[Joint]]) * Corrections[Joint]).Normalized();
        }
        // Where the pelvis joint is, which need not be the clip's root (some files carry a reference
        // joint on the floor above the hips).
        const FVec3 Root = BvhToEngine(Positions[Sources[Pelvis]]) * Map.MetresPerUnit;
        if (Frame == 0)
        {
            Start = {Root.X, Root.Y, 0.0};
        }
        Pose.PelvisPosition = Root - Start;
    }
    return Motion;
}

void FBvhMotion::Sample(double Seconds, FCapturePose& Out) const
{
    const double Duration = FrameSeconds * static_cast<double>(Frames.size());
    double Wrapped = std::fmod(Seconds, Duration);
    if (Wrapped < 0.0)
    {
        Wrapped += Duration;
    }
    const double Position = Wrapped / FrameSeconds;
    const size_t Index = std::min(static_cast<size_t>(Position), Frames.size() - 1);
    if (Index + 1 >= Frames.size())
    {
        Out = Frames[Index]; // the last frame holds until the clip starts over
        return;
    }
    const double T = Position - static_cast<double>(Index);
    const FCapturePose& A = Frames[Index];
    const FCapturePose& B = Frames[Index + 1];
    Out.PelvisPosition = A.PelvisPosition + (B.PelvisPosition - A.PelvisPosition) * T;
    for (int Joint = 0; Joint < JointCount; ++Joint)
    {
        Out.Rotations[Joint] = Nlerp(A.Rotations[Joint], B.Rotations[Joint], T);
    }
}

std::string FBvhMotion::Describe() const
{
    char Text[64];
    std::snprintf(Text, sizeof(Text), ", %zu frames at %.1f Hz, looping)", Frames.size(), 1.0 / FrameSeconds);
    return "BVH " + Name + " (" + Naming + Text;
}
} // namespace kivamot::capture
