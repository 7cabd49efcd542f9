// Stand-in for the engine's Animation/AnimTypes.h: blend weight thresholds.
#pragma once

#include "CoreMinimal.h"

// Weights at or below this count as zero: a node or pose with it is skipped.
#define ZERO_ANIMWEIGHT_THRESH (0.00001f)

struct FAnimWeight
{
    static FORCEINLINE bool IsRelevant(float InWeight) { return InWeight > ZERO_ANIMWEIGHT_THRESH; }
    static FORCEINLINE bool IsFullWeight(float InWeight) { return InWeight >= (1.f - ZERO_ANIMWEIGHT_THRESH); }
    static FORCEINLINE float GetSmallestRelevantWeight() { return 2.f * ZERO_ANIMWEIGHT_THRESH; }
};
