// The runtime module: finds and loads the vendor SDK library at start-up, and at shut-down stops the
// current Live Link source before it frees the library. Other modules reach it by name through the
// module manager and read the library handle to learn whether mocap is available.
#pragma once

#include "CoreMinimal.h"
#include "Modules/ModuleInterface.h"

class KIVAMOT_RUNTIME_API FKivamotRuntimeModule : public IModuleInterface
{
public:
    void StartupModule() override;
    void ShutdownModule() override;

    // The places searched for the SDK library, in order; the first existing file wins.
    static TArray<FString> BuildSdkSearchList();

    // The loaded SDK library; null when the SDK is not available.
    void* sdk_dll_handle_ = nullptr;
    // Where it was loaded from, so that each SDK wrapper can hold the library loaded for itself.
    FString sdk_dll_path_;
};
