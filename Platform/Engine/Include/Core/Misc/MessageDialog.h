// Stand-in for the engine's Misc/MessageDialog.h: the modal message box.
#pragma once

#include "CoreTypes.h"
#include "GenericPlatform/GenericPlatformMisc.h"
#include "Internationalization/Text.h"

struct ENGINE_API FMessageDialog
{
    // Shows Message with the buttons of MessageType and blocks until one is pressed. Without
    // OptTitle the box has the platform's default title. Game thread.
    static EAppReturnType::Type Open(EAppMsgType::Type MessageType, const FText& Message, const FText* OptTitle = nullptr);
};
