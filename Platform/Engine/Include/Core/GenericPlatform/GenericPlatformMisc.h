// Stand-in for the engine's GenericPlatform/GenericPlatformMisc.h: the message-box kinds and answers,
// and the platform queries the stand-in needs.
#pragma once

#include "CoreTypes.h"

namespace EAppMsgType
{
// Which buttons a message box offers.
enum Type
{
    Ok,
    YesNo,
    OkCancel,
    YesNoCancel,
    CancelRetryContinue,
    YesNoYesAllNoAll,
    YesNoYesAllNoAllCancel,
    YesNoYesAll,
};
}

namespace EAppReturnType
{
// The button the user pressed.
enum Type
{
    No,
    Yes,
    YesAll,
    NoAll,
    Cancel,
    Ok,
    Retry,
    Continue,
};
}

struct CORE_API FGenericPlatformMisc
{
    // The platform as the build tool names it ("Win64", "Linux"): the name in descriptors' platform
    // lists and of the folder under Binaries that holds a module's libraries.
    static const TCHAR* GetUBTPlatform();
};
