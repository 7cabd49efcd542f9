// Stand-in for the engine's UObject/Script.h: function flags and the native entry point of a
// reflected function.
#pragma once

#include "CoreTypes.h"
#include "Misc/EnumClassFlags.h"

class UObject;

enum EFunctionFlags : uint32
{
    FUNC_None = 0,
    FUNC_Final = 1u << 0,
    FUNC_RequiredAPI = 1u << 1,
    FUNC_BlueprintAuthorityOnly = 1u << 2,
    FUNC_BlueprintCosmetic = 1u << 3,
    FUNC_Exec = 1u << 4,
    FUNC_Native = 1u << 5,
    FUNC_Event = 1u << 6,
    FUNC_Static = 1u << 7,
    FUNC_Public = 1u << 8,
    FUNC_Private = 1u << 9,
    FUNC_Protected = 1u << 10,
    FUNC_HasOutParms = 1u << 11,
    FUNC_HasDefaults = 1u << 12,
    FUNC_BlueprintCallable = 1u << 13,
    FUNC_BlueprintEvent = 1u << 14,
    FUNC_BlueprintPure = 1u << 15,
    FUNC_EditorOnly = 1u << 16,
    FUNC_Const = 1u << 17,

    FUNC_AccessSpecifiers = FUNC_Public | FUNC_Private | FUNC_Protected,
};
ENUM_CLASS_FLAGS(EFunctionFlags)

// The generated thunk behind a reflected function. The engine passes a script stack frame; this
// stand-in has no script VM, so the parameters arrive as one block laid out like the function's
// parameter properties (return value included).
typedef void (*FNativeFuncPtr)(UObject* Context, void* Parms);
