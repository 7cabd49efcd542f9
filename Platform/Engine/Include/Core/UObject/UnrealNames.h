// Stand-in for the engine's UObject/UnrealNames.h: the hard-coded names.
#pragma once

#include "CoreTypes.h"

enum EName : uint32
{
    NAME_None = 0,
};

// The number stored for a name written without a numeric suffix.
#define NAME_NO_NUMBER_INTERNAL 0
#define NAME_INTERNAL_TO_EXTERNAL(x) ((x) - 1)
#define NAME_EXTERNAL_TO_INTERNAL(x) ((x) + 1)
