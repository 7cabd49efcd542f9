// Stand-in for the engine's HAL/PlatformMemory.h: the current platform's FPlatformMemory.
#pragma once

#include "GenericPlatform/GenericPlatformMemory.h"

struct FPlatformMemoryStats : public FGenericPlatformMemoryStats
{
};

typedef FGenericPlatformMemory FPlatformMemory;
