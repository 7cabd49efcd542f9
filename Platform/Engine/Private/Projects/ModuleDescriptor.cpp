/*
 * Reads module entries from a JSON descriptor into a name, host type, loading phase and platform
 * lists. It also decides, from the build configuration and run mode, whether each module is
 * compiled in and whether it should load. Host types and loading phases are looked up by
 * case-insensitive name. An unknown name maps to the enum's Max value, which Read treats as an
 * error. LoadModulesForPhase walks the descriptors, hands the eligible ones for one phase to the
 * module manager, and collects failures by module name.
 */
#include "ModuleDescriptor.h"

#include "CoreGlobals.h"
#include "Dom/JsonObject.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/Text.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CString.h"
#include "Modules/ModuleManager.h"

#define LOCTEXT_NAMESPACE "ModuleDescriptor"

namespace
{
// A packaged game runs on cooked content; the editor (and the editor started as a game) does not.
constexpr bool bRequiresCookedData = !WITH_EDITOR;

// Tries each value below Max in turn, comparing names without regard to case. With no match the
// loop ends at Max, which is returned, so "default" finds Default while "Bogus" gives Max.
template <typename EnumType>
EnumType EnumFromString(const TCHAR* Text, EnumType Max, const TCHAR* (*ToString)(EnumType))
{
    int32 Value = 0;
    for (; Value < static_cast<int32>(Max); ++Value)
    {
        if (FCString::Stricmp(Text, ToString(static_cast<EnumType>(Value))) == 0)
        {
            break;
        }
    }
    return static_cast<EnumType>(Value);
}

// A string field of exactly the string kind: the engine refuses a number where a name belongs.
bool TryGetExactStringField(const FJsonObject& Object, const TCHAR* Field, FString& OutValue)
{
    // A missing field and one holding a number, bool, array or object fail alike, and OutValue is
    // left unchanged.
    const TSharedPtr<FJsonValue> Value = Object.TryGetField(Field);
    if (!Value.IsValid() || Value->Type != EJson::String)
    {
        return false;
    }
    OutValue = Value->AsString();
    return true;
}

void ReadStringArray(const FJsonObject& Object, const TCHAR* Field, TArray<FString>& OutValues)
{
    const TArray<TSharedPtr<FJsonValue>>* Values = nullptr;
    // A missing or non-array field adds nothing, and non-string elements are skipped. Values are
    // appended to whatever OutValues already holds.
    if (!Object.TryGetArrayField(Field, Values) || !Values)
    {
        return;
    }
    for (const TSharedPtr<FJsonValue>& Value : *Values)
    {
        if (Value.IsValid() && Value->Type == EJson::String)
        {
            OutValues.Add(Value->AsString());
        }
    }
}
}

ELoadingPhase::Type ELoadingPhase::FromString(const TCHAR* Text) { return EnumFromString(Text, Max, &ToString); }

const TCHAR* ELoadingPhase::ToString(const Type Value)
{
    switch (Value)
    {
    case EarliestPossible: return TEXT("EarliestPossible");
    case PostConfigInit: return TEXT("PostConfigInit");
    case PostSplashScreen: return TEXT("PostSplashScreen");
    case PreEarlyLoadingScreen: return TEXT("PreEarlyLoadingScreen");
    case PreLoadingScreen: return TEXT("PreLoadingScreen");
    case PreDefault: return TEXT("PreDefault");
    case Default: return TEXT("Default");
    case PostDefault: return TEXT("PostDefault");
    case PostEngineInit: return TEXT("PostEngineInit");
    case None: return TEXT("None");
    case Max: break;
    }
    // Max, and any value outside the listed cases, reaches this empty name.
    return TEXT("");
}

EHostType::Type EHostType::FromString(const TCHAR* Text) { return EnumFromString(Text, Max, &ToString); }

const TCHAR* EHostType::ToString(const Type Value)
{
    switch (Value)
    {
    case Runtime: return TEXT("Runtime");
    case RuntimeNoCommandlet: return TEXT("RuntimeNoCommandlet");
    case RuntimeAndProgram: return TEXT("RuntimeAndProgram");
    case CookedOnly: return TEXT("CookedOnly");
    case UncookedOnly: return TEXT("UncookedOnly");
    case Developer: return TEXT("Developer");
    case DeveloperTool: return TEXT("DeveloperTool");
    case Editor: return TEXT("Editor");
    case EditorNoCommandlet: return TEXT("EditorNoCommandlet");
    case EditorAndProgram: return TEXT("EditorAndProgram");
    case Program: return TEXT("Program");
    case ServerOnly: return TEXT("ServerOnly");
    case ClientOnly: return TEXT("ClientOnly");
    case ClientOnlyNoCommandlet: return TEXT("ClientOnlyNoCommandlet");
    case Max: break;
    }
    return TEXT("");
}

FModuleDescriptor::FModuleDescriptor(const FName InName, EHostType::Type InType, ELoadingPhase::Type InLoadingPhase)
    : Name(InName), Type(InType), LoadingPhase(InLoadingPhase)
{
}

bool FModuleDescriptor::Read(const FJsonObject& Object, FText& OutFailReason)
{
    FString NameValue;
    if (!TryGetExactStringField(Object, TEXT("Name"), NameValue))
    {
        OutFailReason = LOCTEXT("ModuleWithoutAName", "Found a 'Module' entry with a missing 'Name' field");
        return false;
    }
    // The name is stored before the other checks so their messages can cite it; after a later
    // failure the descriptor keeps this name.
    Name = FName(*NameValue);

    FString TypeValue;
    if (!TryGetExactStringField(Object, TEXT("Type"), TypeValue))
    {
        OutFailReason = FText::Format(LOCTEXT("ModuleWithoutAType", "Found Module entry '{0}' with a missing 'Type' field"),
                                      FText::FromName(Name));
        return false;
    }
    // An unrecognized type such as "Runtimes" comes back as Max, while "editor" in any letter case
    // is accepted.
    Type = EHostType::FromString(*TypeValue);
    if (Type == EHostType::Max)
    {
        OutFailReason = FText::Format(LOCTEXT("ModuleWithInvalidType", "Module entry '{0}' specified an unrecognized module Type '{1}'"),
                                      FText::FromName(Name), FText::FromString(TypeValue));
        return false;
    }

    // Without a phase the module loads at Default.
    FString PhaseValue;
    if (TryGetExactStringField(Object, TEXT("LoadingPhase"), PhaseValue))
    {
        // A phase that is present must name a real phase. An absent or non-string phase leaves
        // LoadingPhase as it was.
        LoadingPhase = ELoadingPhase::FromString(*PhaseValue);
        if (LoadingPhase == ELoadingPhase::Max)
        {
            OutFailReason = FText::Format(
                LOCTEXT("ModuleWithInvalidLoadingPhase", "Module entry '{0}' specified an unrecognized module LoadingPhase '{1}'"),
                FText::FromName(Name), FText::FromString(PhaseValue));
            return false;
        }
    }

    // Both lists are optional and appended to, so reading into a descriptor that already has
    // entries keeps them.
    ReadStringArray(Object, TEXT("WhitelistPlatforms"), WhitelistPlatforms);
    ReadStringArray(Object, TEXT("BlacklistPlatforms"), BlacklistPlatforms);
    return true;
}

bool FModuleDescriptor::ReadArray(const FJsonObject& Object, const TCHAR* Name, TArray<FModuleDescriptor>& OutModules, FText& OutFailReason)
{
    // A missing field, or one that is not an array, counts as success with no modules added.
    const TSharedPtr<FJsonValue> ArrayValue = Object.TryGetField(Name);
    if (!ArrayValue.IsValid() || ArrayValue->Type != EJson::Array)
    {
        return true;
    }
    // Bad entries do not stop the loop: every valid entry is still added, and the result is false
    // if any entry failed. OutFailReason holds the last failure's message.
    bool bResult = true;
    for (const TSharedPtr<FJsonValue>& Value : ArrayValue->AsArray())
    {
        if (!Value.IsValid() || Value->Type != EJson::Object)
        {
            OutFailReason = LOCTEXT("ModuleWithInvalidModulesArray", "The 'Modules' array has invalid contents and was not able to be loaded.");
            bResult = false;
            continue;
        }
        // A fresh descriptor per entry keeps fields and platform lists from carrying over between
        // entries.
        FModuleDescriptor Descriptor;
        if (Descriptor.Read(*Value->AsObject(), OutFailReason))
        {
            OutModules.Add(Descriptor);
        }
        else
        {
            bResult = false;
        }
    }
    return bResult;
}

bool FModuleDescriptor::IsCompiledInCurrentConfiguration() const
{
    // An empty whitelist allows every platform; a non-empty one must contain the current platform
    // name.
    if (WhitelistPlatforms.Num() > 0 && !WhitelistPlatforms.Contains(FPlatformMisc::GetUBTPlatform()))
    {
        return false;
    }
    // The blacklist is applied after the whitelist, so a platform in both lists is excluded.
    if (BlacklistPlatforms.Contains(FPlatformMisc::GetUBTPlatform()))
    {
        return false;
    }
    // The stand-in builds two targets: the editor (WITH_EDITOR) and a game; never a program.
    switch (Type)
    {
    case EHostType::Runtime:
    case EHostType::RuntimeNoCommandlet:
    case EHostType::RuntimeAndProgram:
    case EHostType::ServerOnly:
    case EHostType::ClientOnly:
    case EHostType::ClientOnlyNoCommandlet:
        return true;
    case EHostType::CookedOnly:
        // Following bRequiresCookedData, CookedOnly builds only in the game target and
        // UncookedOnly only in the editor target.
        return bRequiresCookedData;
    case EHostType::UncookedOnly:
        return !bRequiresCookedData;
    case EHostType::Developer:
    case EHostType::DeveloperTool:
    case EHostType::Editor:
    case EHostType::EditorNoCommandlet:
    case EHostType::EditorAndProgram:
        // Developer and editor types build only when WITH_EDITOR is set.
        return WITH_EDITOR != 0;
    case EHostType::Program:
    // Program and Max fall through to the final false.
    case EHostType::Max:
        break;
    }
    return false;
}

bool FModuleDescriptor::IsLoadedInCurrentConfiguration() const
{
    // Loading needs compilation first, so a type rejected there is never loaded.
    if (!IsCompiledInCurrentConfiguration())
    {
        return false;
    }
    switch (Type)
    {
    case EHostType::Runtime:
    case EHostType::RuntimeAndProgram:
    case EHostType::ServerOnly:
    case EHostType::ClientOnly:
    case EHostType::CookedOnly:
    case EHostType::UncookedOnly:
    // Developer types load whenever they are compiled, including in the editor run as a game.
    case EHostType::Developer:
    case EHostType::DeveloperTool:
        return true;
    case EHostType::RuntimeNoCommandlet:
    case EHostType::ClientOnlyNoCommandlet:
        // These load wherever they compile, except while a commandlet runs.
        return !IsRunningCommandlet();
    // Compiled into the editor binary, but not loaded when that binary runs as a game (-game).
    case EHostType::Editor:
    case EHostType::EditorAndProgram:
#if WITH_EDITOR
        return GIsEditor;
#else
        return false;
#endif
    // EditorNoCommandlet needs both editor mode and no running commandlet.
    case EHostType::EditorNoCommandlet:
#if WITH_EDITOR
        return GIsEditor && !IsRunningCommandlet();
#else
        return false;
#endif
    case EHostType::Program:
    case EHostType::Max:
        break;
    }
    return false;
}

void FModuleDescriptor::LoadModulesForPhase(ELoadingPhase::Type LoadingPhase, const TArray<FModuleDescriptor>& Modules,
                                            TMap<FName, EModuleLoadResult>& ModuleLoadErrors)
{
    FModuleManager& Manager = FModuleManager::Get();
    for (const FModuleDescriptor& Descriptor : Modules)
    {
        // Skips descriptors for other phases, modules already loaded, and modules not meant for
        // this configuration; the order of Modules is the load order.
        if (Descriptor.LoadingPhase != LoadingPhase || Manager.IsModuleLoaded(Descriptor.Name) || !Descriptor.IsLoadedInCurrentConfiguration())
        {
            continue;
        }
        // A module's start-up may load other modules, of this plugin or others: that is fine.
        EModuleLoadResult FailureReason = EModuleLoadResult::Success;
        if (!Manager.LoadModuleWithFailureReason(Descriptor.Name, FailureReason))
        {
            // Failures are recorded per module name; a later failure for the same name replaces
            // the earlier reason, and successful loads add nothing.
            ModuleLoadErrors.Add(Descriptor.Name, FailureReason);
        }
    }
}

#undef LOCTEXT_NAMESPACE
