// Stand-in for the engine's GenericPlatform/GenericPlatformMemory.h: the machine's memory sizes.
#pragma once

#include "CoreTypes.h"

// What does not change while the process runs.
struct FGenericPlatformMemoryConstants
{
    uint64 TotalPhysical = 0; // bytes
    uint64 TotalVirtual = 0;  // bytes
    SIZE_T PageSize = 0;      // bytes
    // Physical memory rounded up to whole gigabytes; 1 when unknown.
    uint32 TotalPhysicalGB = 1;
};

typedef FGenericPlatformMemoryConstants FPlatformMemoryConstants;

// A snapshot of the machine's and the process's memory use, bytes; 0 where nothing could be read.
struct FGenericPlatformMemoryStats : public FPlatformMemoryConstants
{
    uint64 AvailablePhysical = 0;
    uint64 AvailableVirtual = 0;
    uint64 UsedPhysical = 0;
    uint64 PeakUsedPhysical = 0;
    uint64 UsedVirtual = 0;
    uint64 PeakUsedVirtual = 0;
};

struct FPlatformMemoryStats;

struct CORE_API FGenericPlatformMemory
{
    // Read from the system on every call.
    static FPlatformMemoryStats GetStats();
};
