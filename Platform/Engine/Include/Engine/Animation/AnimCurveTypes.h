// Stand-in for the engine's Animation/AnimCurveTypes.h: the curve values an evaluation carries
// beside its pose. The stand-in evaluates no curves; the type only travels with the pose.
#pragma once

#include "CoreMinimal.h"

struct FBoneContainer;

struct FBlendedCurve
{
    void InitFrom(const FBoneContainer& RequiredBones) {}
    void Empty() {}
};
