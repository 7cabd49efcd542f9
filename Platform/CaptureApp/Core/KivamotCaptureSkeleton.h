// The capture application's 24-joint body: joint table, T-pose geometry, and the pose it streams.
// Engine axes throughout: X forward, Y right, Z up, metres. The character faces +X, so its left is -Y.
#pragma once

#include "KivamotCaptureMath.h"
#include "kivamot_ws_sdk.h"

#include <array>
#include <string_view>

namespace kivamot::capture
{
inline constexpr int JointCount = KIVAMOT_WS_SDK_JOINT_COUNT;

enum EJoint : int
{
    Pelvis, LHip, RHip, Spine1, LKnee, RKnee, Spine2, LAnkle, RAnkle, Spine3, LFoot, RFoot,
    Neck, LCollar, RCollar, Head, LShoulder, RShoulder, LElbow, RElbow, LWrist, RWrist, LHand, RHand
};

struct FCaptureJoint
{
    std::string_view Name;
    int Parent;         // -1 for the root; always smaller than the joint's own index
    FVec3 TPoseOffset;  // from the parent joint in the T-pose, metres
    int AimChild;       // the joint this joint's bone points at, -1 for a bone that ends in a tip
    FVec3 TipDirection; // for AimChild -1: where the bone points in the T-pose
};

// In wire order.
extern const std::array<FCaptureJoint, JointCount> CaptureJoints;

// Pelvis height of the T-pose, metres.
inline constexpr double TPosePelvisHeight = 0.95;

// One streamed sample.
struct FCapturePose
{
    FVec3 PelvisPosition{0.0, 0.0, TPosePelvisHeight}; // metres
    // Component-space rotation offsets from the T-pose: the identity everywhere means the T-pose.
    std::array<FQuat, JointCount> Rotations{};
};

// Unit direction of Joint's bone in the T-pose.
FVec3 TPoseBoneDirection(int Joint);

// Joint positions of Pose on the T-pose skeleton (forward kinematics), metres.
std::array<FVec3, JointCount> ComputeJointPositions(const FCapturePose& Pose);

// Builds a pose from per-joint rotations, each relative to its parent's frame in the T-pose (which is
// also the component frame, since every T-pose rotation is the identity).
FCapturePose FromLocalRotations(const FVec3& PelvisPosition, const std::array<FQuat, JointCount>& Local);

// The wire record: rounds to float, rotations as x, y, z, w.
void WriteQuatMsg(const FCapturePose& Pose, QuatMsg& Out);
} // namespace kivamot::capture
