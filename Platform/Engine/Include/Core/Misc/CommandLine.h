// Stand-in for the engine's Misc/CommandLine.h.
#pragma once

#include "CoreTypes.h"

// The command line is kept for the whole process and is reached only through static members, with
// no instance.
struct ENGINE_API FCommandLine
{
    static const TCHAR* Get();
    static bool Set(const TCHAR* NewCommandLine);
    static void Append(const TCHAR* AppendString);
    static bool IsInitialized();
};
