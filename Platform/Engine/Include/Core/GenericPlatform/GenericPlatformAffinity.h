// Stand-in for the engine's GenericPlatform/GenericPlatformAffinity.h: thread priorities.
#pragma once

#include "CoreTypes.h"

// TPri_Num is the number of priorities, not a priority that can be used.
enum EThreadPriority
{
    TPri_Normal,
    TPri_AboveNormal,
    TPri_BelowNormal,
    TPri_Highest,
    TPri_Lowest,
    TPri_SlightlyBelowNormal,
    TPri_TimeCritical,
    TPri_Num,
};

struct FPlatformAffinity
{
    // Every bit is set, so any processor is allowed.
    static uint64 GetNoAffinityMask() { return ~static_cast<uint64>(0); }
};
