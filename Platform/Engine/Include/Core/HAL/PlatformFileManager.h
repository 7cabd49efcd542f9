// Stand-in for the engine's HAL/PlatformFileManager.h: access to the process's platform file layer.
#pragma once

#include "CoreTypes.h"
#include "GenericPlatform/GenericPlatformFile.h"

class ENGINE_API FPlatformFileManager
{
public:
    static FPlatformFileManager& Get();

    // The one physical file layer of the process; lives as long as the process.
    IPlatformFile& GetPlatformFile();
};
