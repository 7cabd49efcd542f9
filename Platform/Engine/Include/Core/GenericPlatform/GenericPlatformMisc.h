// Stand-in for the engine's GenericPlatform/GenericPlatformMisc.h: the message-box kinds and answers.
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
