// Stand-in for the engine's HAL/PlatformTime.h. Seconds() is the monotonic clock plus 16777216, as
// the engine's performance-counter time is.
#pragma once

#include "CoreTypes.h"

struct ENGINE_API FPlatformTime
{
    static double Seconds();
    static uint32 Cycles();
    static uint64 Cycles64();
    static double GetSecondsPerCycle();
    static double GetSecondsPerCycle64();
    static double ToMilliseconds(uint32 Cycles) { return Cycles * GetSecondsPerCycle() * 1000.0; }
    static double ToSeconds(uint32 Cycles) { return Cycles * GetSecondsPerCycle(); }
    static double ToSeconds64(uint64 Cycles) { return Cycles * GetSecondsPerCycle64(); }
};

typedef FPlatformTime FGenericPlatformTime;
