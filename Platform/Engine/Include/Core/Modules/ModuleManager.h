// Stand-in for the engine's Modules/ModuleManager.h: finds a module's library by name, calls its
// InitializeModule entry point and keeps the module object until shut-down.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Modules/ModuleInterface.h"
#include "UObject/NameTypes.h"

typedef IModuleInterface* (*FInitializeModuleFunctionPtr)();

enum class EModuleLoadResult
{
    Success,
    FileNotFound,
    FileIncompatible,
    CouldNotBeLoadedByOS,
    FailedToInitialize,
};

class ENGINE_API FModuleManager
{
public:
    static FModuleManager& Get();

    // Loads (once) and starts the module; null when it cannot be found or loaded.
    IModuleInterface* LoadModule(const FName InModuleName);
    IModuleInterface* LoadModuleWithFailureReason(const FName InModuleName, EModuleLoadResult& OutFailureReason);
    IModuleInterface& LoadModuleChecked(const FName InModuleName);
    bool IsModuleLoaded(const FName InModuleName) const;
    IModuleInterface* GetModule(const FName InModuleName) const;
    // Shuts the module down and frees its library. False when it was not loaded.
    bool UnloadModule(const FName InModuleName, bool bIsShutdown = false);
    // Shuts every module down in the reverse order of loading.
    void UnloadModulesAtShutdown();
    void GetLoadedModuleNames(TArray<FName>& OutNames) const;

    template <typename TModuleInterface>
    static TModuleInterface& LoadModuleChecked(const FName InModuleName)
    {
        return static_cast<TModuleInterface&>(Get().LoadModuleChecked(InModuleName));
    }
    template <typename TModuleInterface>
    static TModuleInterface* LoadModulePtr(const FName InModuleName)
    {
        return static_cast<TModuleInterface*>(Get().LoadModule(InModuleName));
    }
    template <typename TModuleInterface>
    static TModuleInterface& GetModuleChecked(const FName InModuleName)
    {
        IModuleInterface* Module = Get().GetModule(InModuleName);
        check(Module);
        return static_cast<TModuleInterface&>(*Module);
    }
    template <typename TModuleInterface>
    static TModuleInterface* GetModulePtr(const FName InModuleName)
    {
        return static_cast<TModuleInterface*>(Get().GetModule(InModuleName));
    }

    // Folders searched for module libraries named "libUE4Editor-<Module>.so" (the engine adds each
    // enabled plugin's Binaries folder; the stand-in host and tests add theirs).
    void AddBinariesDirectory(const TCHAR* InDirectory, bool bIsGameDirectory = false);
    // Modules linked into the process rather than loaded from a library register their entry point
    // here, as the engine's monolithic builds do.
    void RegisterStaticallyLinkedModule(const FName InModuleName, FInitializeModuleFunctionPtr InInitializer);

    struct FState;

private:
    FModuleManager();
    FState* State;
};

// Every module library exports InitializeModule; linking a module into a test executable also
// registers it, so LoadModule finds it without a library search.
#define IMPLEMENT_MODULE(ModuleImplClass, ModuleName)                                                               \
    extern "C" DLLEXPORT IModuleInterface* InitializeModule() { return new ModuleImplClass(); }                     \
    namespace                                                                                                       \
    {                                                                                                               \
    struct FStaticallyLinkedModuleRegistrant_##ModuleName                                                           \
    {                                                                                                               \
        FStaticallyLinkedModuleRegistrant_##ModuleName()                                                            \
        {                                                                                                           \
            FModuleManager::Get().RegisterStaticallyLinkedModule(                                                   \
                FName(TEXT(#ModuleName)), []() -> IModuleInterface* { return new ModuleImplClass(); });             \
        }                                                                                                           \
    } StaticallyLinkedModuleRegistrant_##ModuleName;                                                                \
    }

#define IMPLEMENT_GAME_MODULE(ModuleImplClass, ModuleName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)
#define IMPLEMENT_PRIMARY_GAME_MODULE(ModuleImplClass, ModuleName, GameName) IMPLEMENT_MODULE(ModuleImplClass, ModuleName)
