/*
 * Loads the mocap SDK shared library when the module starts and frees it when the module shuts
 * down. BuildSdkSearchList lists candidate paths in priority order. StartupModule loads the first
 * candidate that exists and keeps its handle and path in the module. The source code checks that
 * handle before it creates an SDK wrapper. ShutdownModule first stops and drops the shared source
 * instance, then releases the library handle.
 */
#include "kivamot_runtime.h"

#include "kivamot_source.h"

#include "HAL/PlatformProcess.h"
#include "Interfaces/IPluginManager.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"

namespace
{
#if PLATFORM_WINDOWS
// The platform folder and file name feed every candidate path built below; the code tells apart
// only Windows and every other platform.
const TCHAR* const SdkPlatformFolder = TEXT("Win64");
const TCHAR* const SdkFileName = TEXT("kivamot_ws_sdk.dll");
#else
const TCHAR* const SdkPlatformFolder = TEXT("Linux");
const TCHAR* const SdkFileName = TEXT("libkivamot_ws_sdk.so");
#endif

// Where the runtime (MSVC on Windows) that the SDK library needs can be installed from.
const TCHAR* const SdkRuntimeDownloadLink = TEXT("https://aka.ms/vs/17/release/vc_redist.x64.exe");
}

// Candidates run from the executable's folder, through the plugin's own folder, to the project and
// engine plugin folders. The order is the priority, since StartupModule takes the first path that
// exists. A path may appear twice, for instance when the plugin is not found and PluginDir falls
// back to the project plugin folder; a repeat only costs one more file check.
TArray<FString> FKivamotRuntimeModule::BuildSdkSearchList()
{
    const FString ThirdParty = FString::Printf(TEXT("Binaries/ThirdParty/KivamotWsSdk/%s/%s"), SdkPlatformFolder, SdkFileName);
    const FString BinariesPlatform = FString::Printf(TEXT("Binaries/%s/%s"), SdkPlatformFolder, SdkFileName);
    const FString BuildOutput = FString::Printf(TEXT("x64/Release/%s"), SdkFileName);

    TArray<FString> Candidates;
    const FString ExeDir = FPlatformProcess::BaseDir();
    if (!ExeDir.IsEmpty())
    {
        Candidates.Add(FPaths::Combine(ExeDir, SdkFileName));
        Candidates.Add(FPaths::Combine(ExeDir, TEXT("kivamot"), ThirdParty));
        Candidates.Add(FPaths::Combine(ExeDir, TEXT("../Plugins/kivamot"), ThirdParty));
        Candidates.Add(FPaths::Combine(ExeDir, TEXT("../../Plugins/kivamot"), ThirdParty));
    }

    const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(TEXT("kivamot"));
    const FString PluginDir = Plugin.IsValid() ? Plugin->GetBaseDir() : FPaths::Combine(FPaths::ProjectPluginsDir(), TEXT("kivamot"));
    if (!PluginDir.IsEmpty())
    {
        Candidates.Add(FPaths::Combine(PluginDir, ThirdParty));
        Candidates.Add(FPaths::Combine(PluginDir, BuildOutput));
        Candidates.Add(FPaths::Combine(PluginDir, BinariesPlatform));
        Candidates.Add(FPaths::Combine(PluginDir, SdkFileName));
    }

    Candidates.Add(FPaths::Combine(FPaths::ProjectPluginsDir(), TEXT("kivamot"), ThirdParty));
    Candidates.Add(FPaths::Combine(FPaths::ProjectPluginsDir(), TEXT("kivamot"), BuildOutput));
    Candidates.Add(FPaths::Combine(FPaths::ProjectDir(), BinariesPlatform));
    Candidates.Add(FPaths::Combine(FPaths::EnginePluginsDir(), TEXT("Marketplace/kivamot"), ThirdParty));
    return Candidates;
}

void FKivamotRuntimeModule::StartupModule()
{
    const TArray<FString> Candidates = BuildSdkSearchList();
    // Only existence is tested here, so a file that exists but fails to load is not followed by a
    // try of the next candidate.
    const FString* Found = Candidates.FindByPredicate([](const FString& Path) { return FPaths::FileExists(Path); });
    if (Found)
    {
        // The SDK's own dependencies are looked up next to it.
        FPlatformProcess::AddDllDirectory(*FPaths::GetPath(*Found));
        sdk_dll_handle_ = FPlatformProcess::GetDllHandle(**Found);
    }
    if (sdk_dll_handle_)
    {
        sdk_dll_path_ = *Found;
        UE_LOG(LogTemp, Log, TEXT("[Kivamot] Kivamot SDK DLL loaded successfully from %s"), **Found);
        return;
    }
    UE_LOG(LogTemp, Warning,
           TEXT("[Kivamot] Mocap SDK not loaded (kivamot_ws_sdk.dll). Missing Microsoft Visual C++ runtime (vc_redist.x64) is the usual cause; install it to enable mocap: %s"),
           SdkRuntimeDownloadLink);
    // Logs the chosen path when loading failed, or every searched path when none existed, so the
    // two cases can be told apart.
    UE_LOG(LogTemp, Log, TEXT("[Kivamot] %s: %s"), Found ? TEXT("The mocap SDK library could not be loaded from") : TEXT("No mocap SDK library in any of"),
           Found ? **Found : *FString::Join(Candidates, TEXT(", ")));
}

void FKivamotRuntimeModule::ShutdownModule()
{
    // The source is stopped without marking it as a user stop, and the shared holder is cleared
    // before the library is freed.
    if (FKivamotSourcePtr Source = FKivamotSource::GetInstance())
    {
        Source->ManualStop(false);
        FKivamotSource::SetInstance(nullptr);
    }
    // A source still held elsewhere (the Live Link client) keeps its SDK wrapper, and the wrapper
    // keeps its own reference to the library, so freeing ours cannot pull the code from under it.
    if (sdk_dll_handle_)
    {
        FPlatformProcess::FreeDllHandle(sdk_dll_handle_);
        sdk_dll_handle_ = nullptr;
        sdk_dll_path_.Empty();
    }
}

IMPLEMENT_MODULE(FKivamotRuntimeModule, kivamot_runtime)
