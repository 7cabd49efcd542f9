/*
 * Defines the 24-entry joint table and the forward kinematics that turn a pose into joint
 * positions, plus the conversion of a pose to the float wire record. Every entry's Parent is an
 * earlier index, and every AimChild's Parent is the aiming joint itself. Loops running from index
 * 1 upwards therefore always find their parent's result already computed, and an AimChild's
 * TPoseOffset is the bone leaving this joint. Rotations are component-space offsets from the
 * T-pose, so the identity everywhere reproduces the table's offsets.
 */
#include "KivamotCaptureSkeleton.h"

namespace kivamot::capture
{
// Proportions of a 1.75 m adult. Collar bones rise slightly towards the shoulders, as they do on most
// rigs and on the CMU skeleton, so that retargeting does not read a shrug into the rest pose.
const std::array<FCaptureJoint, JointCount> CaptureJoints = {{
    {"pelvis", -1, {0.0, 0.0, 0.0}, Spine1, {}},
    {"l_hip", Pelvis, {0.0, -0.09, -0.05}, LKnee, {}},
    {"r_hip", Pelvis, {0.0, 0.09, -0.05}, RKnee, {}},
    {"spine1", Pelvis, {0.0, 0.0, 0.10}, Spine2, {}},
    {"l_knee", LHip, {0.0, 0.0, -0.42}, LAnkle, {}},
    {"r_knee", RHip, {0.0, 0.0, -0.42}, RAnkle, {}},
    {"spine2", Spine1, {0.0, 0.0, 0.12}, Spine3, {}},
    {"l_ankle", LKnee, {0.0, 0.0, -0.41}, LFoot, {}},
    {"r_ankle", RKnee, {0.0, 0.0, -0.41}, RFoot, {}},
    {"spine3", Spine2, {0.0, 0.0, 0.12}, Neck, {}},
    {"l_foot", LAnkle, {0.14, 0.0, -0.06}, -1, {1.0, 0.0, 0.0}},
    {"r_foot", RAnkle, {0.14, 0.0, -0.06}, -1, {1.0, 0.0, 0.0}},
    {"neck", Spine3, {0.0, 0.0, 0.15}, Head, {}},
    {"l_collar", Spine3, {0.0, -0.03, 0.10}, LShoulder, {}},
    {"r_collar", Spine3, {0.0, 0.03, 0.10}, RShoulder, {}},
    {"head", Neck, {0.0, 0.0, 0.10}, -1, {0.0, 0.0, 1.0}},
    {"l_shoulder", LCollar, {0.0, -0.13, 0.04}, LElbow, {}},
    {"r_shoulder", RCollar, {0.0, 0.13, 0.04}, RElbow, {}},
    {"l_elbow", LShoulder, {0.0, -0.27, 0.0}, LWrist, {}},
    {"r_elbow", RShoulder, {0.0, 0.27, 0.0}, RWrist, {}},
    {"l_wrist", LElbow, {0.0, -0.25, 0.0}, LHand, {}},
    {"r_wrist", RElbow, {0.0, 0.25, 0.0}, RHand, {}},
    {"l_hand", LWrist, {0.0, -0.08, 0.0}, -1, {0.0, -1.0, 0.0}},
    {"r_hand", RWrist, {0.0, 0.08, 0.0}, -1, {0.0, 1.0, 0.0}},
}};

// Aiming joints point along their child's T-pose offset and tips along TipDirection: l_shoulder
// aims at l_elbow's (0, -0.27, 0), giving (0, -1, 0), while l_foot has no child and gives (1, 0,
// 0).
FVec3 TPoseBoneDirection(int Joint)
{
    const FCaptureJoint& Entry = CaptureJoints[Joint];
    return Entry.AimChild < 0 ? Entry.TipDirection.Normalized()
                              : CaptureJoints[Entry.AimChild].TPoseOffset.Normalized();
}

// Each child is its parent's position plus the child's T-pose offset turned by the parent's
// rotation, so a joint's rotation moves the joints below it, not the joint itself. With identities
// everywhere, the left leg lands at l_hip (0, -0.09, 0.90), l_knee (0, -0.09, 0.48), l_ankle (0,
// -0.09, 0.07) and l_foot (0.14, -0.09, 0.01).
std::array<FVec3, JointCount> ComputeJointPositions(const FCapturePose& Pose)
{
    std::array<FVec3, JointCount> Positions{};
    Positions[Pelvis] = Pose.PelvisPosition;
    for (int Joint = 1; Joint < JointCount; ++Joint)
    {
        const int Parent = CaptureJoints[Joint].Parent;
        Positions[Joint] = Positions[Parent] + Pose.Rotations[Parent].Rotate(CaptureJoints[Joint].TPoseOffset);
    }
    return Positions;
}

// Accumulates from the root: each joint's component rotation is its parent's accumulated rotation
// times its own local one. Each is renormalised at every step, so rounding does not compound down
// long chains such as pelvis to hand.
FCapturePose FromLocalRotations(const FVec3& PelvisPosition, const std::array<FQuat, JointCount>& Local)
{
    FCapturePose Pose;
    Pose.PelvisPosition = PelvisPosition;
    Pose.Rotations[Pelvis] = Local[Pelvis].Normalized();
    for (int Joint = 1; Joint < JointCount; ++Joint)
    {
        Pose.Rotations[Joint] = (Pose.Rotations[CaptureJoints[Joint].Parent] * Local[Joint]).Normalized();
    }
    return Pose;
}

// Only the pelvis carries a translation; every joint, pelvis included, contributes its rotation,
// narrowed to float.
void WriteQuatMsg(const FCapturePose& Pose, QuatMsg& Out)
{
    Out.trans[0] = static_cast<float>(Pose.PelvisPosition.X);
    Out.trans[1] = static_cast<float>(Pose.PelvisPosition.Y);
    Out.trans[2] = static_cast<float>(Pose.PelvisPosition.Z);
    for (int Joint = 0; Joint < JointCount; ++Joint)
    {
        const FQuat& Q = Pose.Rotations[Joint];
        Out.quat[Joint][0] = static_cast<float>(Q.X);
        Out.quat[Joint][1] = static_cast<float>(Q.Y);
        Out.quat[Joint][2] = static_cast<float>(Q.Z);
        Out.quat[Joint][3] = static_cast<float>(Q.W);
    }
}
} // namespace kivamot::capture
