// Stand-in for the engine's ModuleDescriptor.h (Projects module): one module entry of a .uplugin, and
// whether and when the running process loads it.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

class FJsonObject;
class FText;
enum class EModuleLoadResult;

// The start-up phases, in the order the engine goes through them.
namespace ELoadingPhase
{
enum Type
{
    EarliestPossible,
    PostConfigInit,
    PostSplashScreen,
    PreEarlyLoadingScreen,
    PreLoadingScreen,
    PreDefault,
    Default,
    PostDefault,
    PostEngineInit,
    None, // never loaded automatically
    Max,
};

// Max when Text names no phase (compared ignoring case).
ENGINE_API Type FromString(const TCHAR* Text);
ENGINE_API const TCHAR* ToString(const Type Value);
}

// The kinds of process a module is meant for.
namespace EHostType
{
enum Type
{
    Runtime,
    RuntimeNoCommandlet,
    RuntimeAndProgram,
    CookedOnly,
    UncookedOnly,
    Developer,
    DeveloperTool,
    Editor,
    EditorNoCommandlet,
    EditorAndProgram,
    Program,
    ServerOnly,
    ClientOnly,
    ClientOnlyNoCommandlet,
    Max,
};

// Max when Text names no host type (compared ignoring case).
ENGINE_API Type FromString(const TCHAR* Text);
ENGINE_API const TCHAR* ToString(const Type Value);
}

struct ENGINE_API FModuleDescriptor
{
    FName Name;
    EHostType::Type Type;
    ELoadingPhase::Type LoadingPhase;
    // Platform names as the build tool spells them ("Win64", "Linux"); an empty whitelist allows all.
    TArray<FString> WhitelistPlatforms;
    TArray<FString> BlacklistPlatforms;

    FModuleDescriptor(const FName InName = NAME_None, EHostType::Type InType = EHostType::Runtime,
                      ELoadingPhase::Type InLoadingPhase = ELoadingPhase::Default);

    // False, with the reason, for an entry without a name or type, or with a type or phase the engine
    // does not know.
    bool Read(const FJsonObject& Object, FText& OutFailReason);
    static bool ReadArray(const FJsonObject& Object, const TCHAR* Name, TArray<FModuleDescriptor>& OutModules, FText& OutFailReason);

    // Whether the build this process runs would have compiled the module (platform lists, target).
    bool IsCompiledInCurrentConfiguration() const;
    // Whether this process loads it: an editor module only in the editor (WITH_EDITOR and GIsEditor),
    // not in a game, nor in the editor started as a game.
    bool IsLoadedInCurrentConfiguration() const;

    // Loads, through the module manager, each module of LoadingPhase that this process loads and that
    // is not loaded yet; each one that fails is added to ModuleLoadErrors with the reason.
    static void LoadModulesForPhase(ELoadingPhase::Type LoadingPhase, const TArray<FModuleDescriptor>& Modules,
                                    TMap<FName, EModuleLoadResult>& ModuleLoadErrors);
};
