// Stand-in for the engine's HAL/PlatformMisc.h: the current platform's FPlatformMisc.
#pragma once

#include "GenericPlatform/GenericPlatformMisc.h"

typedef FGenericPlatformMisc FPlatformMisc;
