// Stand-in for the engine's Misc/Parse.h: command-line style parsing.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

struct ENGINE_API FParse
{
    // True when Stream holds -Param or /Param as a whole token (case-insensitive).
    static bool Param(const TCHAR* Stream, const TCHAR* Param);
    // Reads the value after Match ("Port=") up to the next space or the end; quotes are removed.
    static bool Value(const TCHAR* Stream, const TCHAR* Match, FString& Value, bool bShouldStopOnSeparator = true);
    static bool Value(const TCHAR* Stream, const TCHAR* Match, int32& Value);
    static bool Value(const TCHAR* Stream, const TCHAR* Match, uint16& Value);
    static bool Value(const TCHAR* Stream, const TCHAR* Match, float& Value);
    static bool Value(const TCHAR* Stream, const TCHAR* Match, double& Value);
    static bool Bool(const TCHAR* Stream, const TCHAR* Match, bool& OnOff);
};
