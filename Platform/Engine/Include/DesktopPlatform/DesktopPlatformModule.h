// Stand-in for the engine's DesktopPlatformModule.h: the way to the "DesktopPlatform" service.
#pragma once

#include "CoreTypes.h"
#include "IDesktopPlatform.h"

class ENGINE_API FDesktopPlatformModule
{
public:
    // The process's desktop platform, or null where there is none. The stand-in answers its dialogs
    // from StandIn/DialogHooks.h, which can also take it away to exercise a caller's null path.
    static IDesktopPlatform* Get();
};
