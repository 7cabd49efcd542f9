#include "kivamot_pose_message.h"

#include "kivamot_bones.h"
#include "kivamot_trace.h"

#include <atomic>
#include <cmath>

static_assert(sizeof(QuatMsg) == 396, "the pose record is 396 bytes");
static_assert(KIVAMOT_WS_SDK_JOINT_COUNT == KivamotJointCount, "the SDK and the plugin agree on the joint count");

namespace kivamot
{
namespace
{
std::atomic<int32> UnusableRotationCount{0};

// Written as "not (usable)" so that a component that is not a number, which fails every comparison,
// lands on the unusable side. An infinite component, or one of about 1.9e19 and up, makes the squared
// length infinite, which passes the lower bound yet would normalise to zeros or NaN: unusable too.
bool IsUsableRotation(float X, float Y, float Z, float W)
{
    constexpr float IdentityTolerance = 1e-8f;
    const bool bNearIdentity = std::fabs(X) <= IdentityTolerance && std::fabs(Y) <= IdentityTolerance &&
                               std::fabs(Z) <= IdentityTolerance &&
                               (std::fabs(W - 1.f) <= IdentityTolerance || std::fabs(W + 1.f) <= IdentityTolerance);
    const float SizeSquared = X * X + Y * Y + Z * Z + W * W;
    return !bNearIdentity && std::isfinite(SizeSquared) && SizeSquared >= 1e-4f;
}

void CountUnusableRotation(int32 JointIndex, double ArrivalSeconds)
{
    const int32 Total = UnusableRotationCount.fetch_add(1, std::memory_order_relaxed) + 1;
    if (Total <= 5 || Total % 60 == 0)
    {
        TraceEvent(TEXT("t=%.3f badquat bone=%d total=%d"), ArrivalSeconds, JointIndex, Total);
    }
}
}

void ApplyJointTransformRule(const QuatMsg& Msg, double ArrivalSeconds, TArray<FTransform>& OutTransforms)
{
    OutTransforms.Reset(KivamotJointCount);
    for (int32 JointIndex = 0; JointIndex < KivamotJointCount; ++JointIndex)
    {
        const float* Q = Msg.quat[JointIndex];
        FQuat Rotation = FQuat::Identity;
        if (IsUsableRotation(Q[0], Q[1], Q[2], Q[3]))
        {
            Rotation = FQuat(Q[0], Q[1], Q[2], Q[3]);
            const float InvLength = 1.f / std::sqrt(Rotation.SizeSquared());
            Rotation = FQuat(Rotation.X * InvLength, Rotation.Y * InvLength, Rotation.Z * InvLength, Rotation.W * InvLength);
        }
        else
        {
            CountUnusableRotation(JointIndex, ArrivalSeconds);
        }
        const FVector Translation = JointIndex == 0 ? FVector(Msg.trans[0], Msg.trans[1], Msg.trans[2]) : FVector::ZeroVector;
        OutTransforms.Emplace(Rotation, Translation, FVector::OneVector);
    }
}

int32 GetUnusableRotationCount() { return UnusableRotationCount.load(std::memory_order_relaxed); }
}
