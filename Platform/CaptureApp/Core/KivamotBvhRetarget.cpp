#include "KivamotBvhRetarget.h"

#include <cstdio>

namespace kivamot::capture
{
namespace
{
// Capture joint <- CMU joint. Source is the joint whose rotation the capture joint takes; the limb
// direction that defines the rest-pose correction runs from AimFrom to AimTo in the clip (several
// CMU joints sit on top of each other, so the limb is not always Source to its first child).
struct FJointMapping
{
    std::string_view Source;
    std::string_view AimFrom;
    std::string_view AimTo;
};

constexpr std::array<FJointMapping, JointCount> CmuMapping = {{
    {"Hips", "Hips", "Chest"},                      // pelvis (lowerback sits on Hips)
    {"LeftHip", "LeftHip", "LeftKnee"},             // l_hip
    {"RightHip", "RightHip", "RightKnee"},          // r_hip
    {"lowerback", "lowerback", "Chest"},            // spine1
    {"LeftKnee", "LeftKnee", "LeftAnkle"},          // l_knee
    {"RightKnee", "RightKnee", "RightAnkle"},       // r_knee
    {"Chest", "Chest", "Chest2"},                   // spine2
    {"LeftAnkle", "LeftAnkle", "LeftToe"},          // l_ankle
    {"RightAnkle", "RightAnkle", "RightToe"},       // r_ankle
    {"Chest2", "Chest2", "Neck"},                   // spine3 (lowerneck sits on Chest2)
    {"LeftToe", "LeftToe", "LeftToe/End"},          // l_foot
    {"RightToe", "RightToe", "RightToe/End"},       // r_foot
    {"Neck", "Neck", "Head"},                       // neck
    {"LeftCollar", "LeftCollar", "LeftShoulder"},   // l_collar
    {"RightCollar", "RightCollar", "RightShoulder"},// r_collar
    {"Head", "Head", "Head/End"},                   // head
    {"LeftShoulder", "LeftShoulder", "LeftElbow"},  // l_shoulder: the upper arm
    {"RightShoulder", "RightShoulder", "RightElbow"},
    {"LeftElbow", "LeftElbow", "LeftWrist"},        // l_elbow: the forearm
    {"RightElbow", "RightElbow", "RightWrist"},
    {"LeftWrist", "LeftWrist", "LFingers"},         // l_wrist (lhand sits on LeftWrist)
    {"RightWrist", "RightWrist", "RFingers"},
    {"lhand", "lhand", "LFingers"},                 // l_hand
    {"rhand", "rhand", "RFingers"},
}};

// Limbs shorter than this (file units) have no usable direction.
constexpr double MinLimbLength = 1e-6;
} // namespace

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
    std::array<int, JointCount> Sources{};
    std::array<FQuat, JointCount> Corrections{};
    std::vector<FVec3> RestPositions(Clip.Joints.size());
    for (size_t Index = 0; Index < Clip.Joints.size(); ++Index)
    {
        const FBvhJoint& Joint = Clip.Joints[Index];
        RestPositions[Index] = Joint.Parent < 0 ? Joint.Offset : RestPositions[Joint.Parent] + Joint.Offset;
    }
    for (int Joint = 0; Joint < JointCount; ++Joint)
    {
        const FJointMapping& Mapping = CmuMapping[Joint];
        const int Source = Clip.FindJoint(Mapping.Source);
        const int AimFrom = Clip.FindJoint(Mapping.AimFrom);
        const int AimTo = Clip.FindJoint(Mapping.AimTo);
        for (const auto& [Index, JointName] : {std::pair{Source, Mapping.Source}, std::pair{AimFrom, Mapping.AimFrom},
                                               std::pair{AimTo, Mapping.AimTo}})
        {
            if (Index < 0)
            {
                Error = "the clip has no joint '" + std::string(JointName) + "', needed for capture joint " +
                        std::string(CaptureJoints[Joint].Name) + " (only the CMU skeleton is mapped)";
                return nullptr;
            }
        }
        const FVec3 RestDirection = RestPositions[AimTo] - RestPositions[AimFrom];
        if (RestDirection.Length() < MinLimbLength)
        {
            Error = "the limb from '" + std::string(Mapping.AimFrom) + "' to '" + std::string(Mapping.AimTo) +
                    "' has no length in the rest pose";
            return nullptr;
        }
        Sources[Joint] = Source;
        Corrections[Joint] = FQuat::FromTo(TPoseBoneDirection(Joint), BvhToEngine(RestDirection));
    }

    auto Motion = std::unique_ptr<FBvhMotion>(new FBvhMotion());
    Motion->Name = std::move(Name);
    Motion->FrameSeconds = Clip.FrameSeconds;
    Motion->Frames.resize(Clip.FrameCount);
    std::vector<FQuat> Globals(Clip.Joints.size());
    FVec3 Start;
    for (int Frame = 0; Frame < Clip.FrameCount; ++Frame)
    {
        const std::span<const double> Values = Clip.Frame(Frame);
        for (size_t Index = 0; Index < Clip.Joints.size(); ++Index)
        {
            const FBvhJoint& Joint = Clip.Joints[Index];
            const FQuat Local = JointLocalRotation(Joint, Values);
            Globals[Index] = (Joint.Parent < 0 ? Local : Globals[Joint.Parent] * Local).Normalized();
        }
        FCapturePose& Pose = Motion->Frames[Frame];
        for (int Joint = 0; Joint < JointCount; ++Joint)
        {
            Pose.Rotations[Joint] = (BvhToEngine(Globals[Sources[Joint]]) * Corrections[Joint]).Normalized();
        }
        const FVec3 Root = BvhToEngine(JointLocalTranslation(Clip.Joints[0], Values)) * CmuUnitMetres;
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
    std::snprintf(Text, sizeof(Text), " (%zu frames at %.1f Hz, looping)", Frames.size(), 1.0 / FrameSeconds);
    return "BVH " + Name + Text;
}
} // namespace kivamot::capture
