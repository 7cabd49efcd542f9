/*
 * Finds plugins by scanning the project's and the engine's Plugins folders for .uplugin files. It
 * parses each file's JSON into an FPluginDescriptor and keeps the results as FPlugin records
 * behind the IPluginManager singleton. Each query takes the manager's mutex and calls
 * DiscoverIfNeeded, which rescans only when the root folders differ from the last scan's roots or
 * after RefreshPluginsList has cleared that record. LoadModulesForEnabledPlugins copies the plugin
 * list under the lock and registers each plugin's Binaries folder with the module manager once. It
 * then loads one phase's modules outside the lock and stops at the first plugin that fails, after
 * showing a single dialog.
 */
#include "Interfaces/IPluginManager.h"

#include "CoreGlobals.h"
#include "Dom/JsonObject.h"
#include "HAL/PlatformMisc.h"
#include "Internationalization/Internationalization.h"
#include "Internationalization/Text.h"
#include "Misc/FileHelper.h"
#include "Misc/MessageDialog.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"
#include "Modules/ModuleManager.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <filesystem>
#include <system_error>

// Fills this descriptor from JSON text. It fails, with a reason in OutFailReason, in three cases:
// the text is not a JSON object, neither FileVersion nor PluginFileVersion is a number, or the
// Modules array cannot be read. The results of the optional TryGet calls below are ignored, so a
// missing optional field never fails the read.
bool FPluginDescriptor::Read(const FString& Text, FString& OutFailReason)
{
    TSharedPtr<FJsonObject> Root;
    if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Root) || !Root.IsValid())
    {
        OutFailReason = TEXT("the descriptor is not a JSON object");
        return false;
    }
    // PluginFileVersion is consulted only when FileVersion is absent or not a number.
    if (!Root->TryGetNumberField(TEXT("FileVersion"), FileVersion) && !Root->TryGetNumberField(TEXT("PluginFileVersion"), FileVersion))
    {
        OutFailReason = TEXT("the descriptor has no file version");
        return false;
    }
    Root->TryGetNumberField(TEXT("Version"), Version);
    Root->TryGetStringField(TEXT("VersionName"), VersionName);
    Root->TryGetStringField(TEXT("FriendlyName"), FriendlyName);
    Root->TryGetStringField(TEXT("Description"), Description);
    Root->TryGetStringField(TEXT("Category"), Category);
    Root->TryGetStringField(TEXT("CreatedBy"), CreatedBy);
    Root->TryGetStringField(TEXT("EngineVersion"), EngineVersion);
    Root->TryGetBoolField(TEXT("CanContainContent"), bCanContainContent);
    // Modules and Plugins are reset before they are filled, so reading twice into the same
    // descriptor does not append duplicates.
    Modules.Reset();
    FText ModulesFailReason;
    // ReadArray reports its reason as FText, so the reason is converted to the FString this method
    // returns.
    if (!FModuleDescriptor::ReadArray(*Root, TEXT("Modules"), Modules, ModulesFailReason))
    {
        OutFailReason = ModulesFailReason.ToString();
        return false;
    }
    Plugins.Reset();
    const TArray<TSharedPtr<FJsonValue>>* PluginValues = nullptr;
    if (Root->TryGetArrayField(TEXT("Plugins"), PluginValues))
    {
        for (const TSharedPtr<FJsonValue>& Value : *PluginValues)
        {
            const TSharedPtr<FJsonObject>* Object = nullptr;
            // Entries that are not objects are skipped instead of failing the read. An object
            // without a Name still adds a reference that keeps the default name.
            if (Value.IsValid() && Value->TryGetObject(Object) && Object && Object->IsValid())
            {
                FPluginReferenceDescriptor& Reference = Plugins.AddDefaulted_GetRef();
                (*Object)->TryGetStringField(TEXT("Name"), Reference.Name);
                (*Object)->TryGetBoolField(TEXT("Enabled"), Reference.bEnabled);
            }
        }
    }
    // A missing Plugins array is not an error; the reference list then stays empty.
    return true;
}

#define LOCTEXT_NAMESPACE "PluginManager"

namespace
{
// Loads the plugin's modules of LoadingPhase; on the first failure tells the user, in the engine's
// words, which module of which plugin failed and why.
bool TryLoadModulesForPlugin(const IPlugin& Plugin, const ELoadingPhase::Type LoadingPhase)
{
    // Filled by LoadModulesForPhase with one result per module name.
    TMap<FName, EModuleLoadResult> ModuleLoadFailures;
    FModuleDescriptor::LoadModulesForPhase(LoadingPhase, Plugin.GetDescriptor().Modules, ModuleLoadFailures);

    FText FailureMessage;
    // When several modules fail, the map's iteration order decides which failure is reported.
    for (const TPair<FName, EModuleLoadResult>& Failure : ModuleLoadFailures)
    {
        // Success entries are skipped, so only a real failure produces a message.
        if (Failure.Value == EModuleLoadResult::Success)
        {
            continue;
        }
        const FText PluginNameText = FText::FromString(Plugin.GetName());
        const FText ModuleNameText = FText::FromName(Failure.Key);
        // Each failure kind gets its own localized text that names the plugin and the module. The
        // Success case exists only so the switch covers the enum.
        switch (Failure.Value)
        {
        case EModuleLoadResult::FileNotFound:
            FailureMessage = FText::Format(LOCTEXT("PluginModuleNotFound", "Plugin '{0}' failed to load because module '{1}' could not be found.  Please ensure the plugin is properly installed, otherwise consider disabling the plugin for this project."),
                                           PluginNameText, ModuleNameText);
            break;
        case EModuleLoadResult::FileIncompatible:
            FailureMessage = FText::Format(LOCTEXT("PluginModuleIncompatible", "Plugin '{0}' failed to load because module '{1}' does not appear to be compatible with the current version of the engine.  The plugin may need to be recompiled."),
                                           PluginNameText, ModuleNameText);
            break;
        case EModuleLoadResult::CouldNotBeLoadedByOS:
            FailureMessage = FText::Format(LOCTEXT("PluginModuleCouldntBeLoaded", "Plugin '{0}' failed to load because module '{1}' could not be loaded.  There may be an operating system error or the module may not be properly set up."),
                                           PluginNameText, ModuleNameText);
            break;
        case EModuleLoadResult::FailedToInitialize:
            FailureMessage = FText::Format(LOCTEXT("PluginModuleFailedToInitialize", "Plugin '{0}' failed to load because module '{1}' could not be initialized successfully after it was loaded."),
                                           PluginNameText, ModuleNameText);
            break;
        case EModuleLoadResult::Success:
            break;
        }
        // One message per plugin is enough.
        break;
    }
    // An empty message means no module failed, so the plugin counts as loaded. Otherwise the user
    // is shown the message with an OK button and the caller stops loading.
    if (!FailureMessage.IsEmpty())
    {
        FMessageDialog::Open(EAppMsgType::Ok, FailureMessage);
        return false;
    }
    return true;
}

// Record of one discovered plugin. Its base folder is the folder that holds the descriptor, and
// its content folder sits inside that. For example, /P/Plugins/Foo/Foo.uplugin gives the base
// /P/Plugins/Foo and the content folder /P/Plugins/Foo/Content.
class FPlugin final : public IPlugin
{
public:
    FPlugin(const FString& InName, const FString& InDescriptorFile, const FPluginDescriptor& InDescriptor)
        : Name(InName), DescriptorFile(InDescriptorFile), Descriptor(InDescriptor)
    {
    }
    const FString& GetName() const override { return Name; }
    const FString& GetDescriptorFileName() const override { return DescriptorFile; }
    FString GetBaseDir() const override { return FPaths::GetPath(DescriptorFile); }
    FString GetContentDir() const override { return FPaths::Combine(GetBaseDir(), TEXT("Content")); }
    const FPluginDescriptor& GetDescriptor() const override { return Descriptor; }
    // Returns true for every plugin, which is why GetEnabledPlugins can return the whole
    // discovered list.
    bool IsEnabled() const override { return true; }

private:
    FString Name;
    FString DescriptorFile;
    FPluginDescriptor Descriptor;
};

// Plugins are discovered under the project's and the engine's Plugins folders, again whenever those
// folders change. A folder holding a descriptor is a plugin; its subfolders are not searched.
class FPluginManager final : public IPluginManager
{
public:
    // Case-insensitive linear search. When two roots hold the same name, the first one scanned
    // wins, and the project's folder is scanned before the engine's.
    TSharedPtr<IPlugin> FindPlugin(const FString& Name) override
    {
        FScopeLock Lock(&Mutex);
        DiscoverIfNeeded();
        for (const TSharedRef<IPlugin>& Plugin : Plugins)
        {
            if (Plugin->GetName().Equals(Name, ESearchCase::IgnoreCase))
            {
                return Plugin;
            }
        }
        return nullptr;
    }

    // Returns a copy of the list, so callers can iterate it after the lock is released.
    TArray<TSharedRef<IPlugin>> GetDiscoveredPlugins() override
    {
        FScopeLock Lock(&Mutex);
        DiscoverIfNeeded();
        return Plugins;
    }

    TArray<TSharedRef<IPlugin>> GetEnabledPlugins() override { return GetDiscoveredPlugins(); }

    // Clearing ScannedRoots makes the comparison in DiscoverIfNeeded fail, which forces a full
    // rescan even when the roots are unchanged.
    void RefreshPluginsList() override
    {
        FScopeLock Lock(&Mutex);
        ScannedRoots.Reset();
        DiscoverIfNeeded();
    }

    bool LoadModulesForEnabledPlugins(const ELoadingPhase::Type LoadingPhase) override
    {
        TArray<TSharedRef<IPlugin>> Enabled;
        {
            FScopeLock Lock(&Mutex);
            DiscoverIfNeeded();
            // Copied so the loading loop below can run without holding the mutex.
            Enabled = Plugins;
            // The module manager looks for a plugin's module libraries in the plugin's own binaries folder.
            for (const TSharedRef<IPlugin>& Plugin : Enabled)
            {
                // For example, the base /P/Plugins/Foo gives /P/Plugins/Foo/Binaries/<platform>.
                const FString BinariesDir = FPaths::Combine(Plugin->GetBaseDir(), TEXT("Binaries"), FPlatformMisc::GetUBTPlatform());
                // Only plugins that declare modules are registered. AddedBinariesDirs keeps a
                // folder from being added twice across phases or rescans.
                if (Plugin->GetDescriptor().Modules.Num() > 0 && !AddedBinariesDirs.Contains(BinariesDir))
                {
                    AddedBinariesDirs.Add(BinariesDir);
                    // The second argument is true when the plugin's base folder starts with the
                    // project's Plugins folder.
                    FModuleManager::Get().AddBinariesDirectory(*BinariesDir, Plugin->GetBaseDir().StartsWith(FPaths::ProjectPluginsDir()));
                }
            }
        }
        // Outside the lock: a module's start-up asks this manager for its own plugin.
        for (const TSharedRef<IPlugin>& Plugin : Enabled)
        {
            // Stops at the first failing plugin, so plugins later in the list do not get this
            // phase's modules loaded.
            if (Plugin->IsEnabled() && !TryLoadModulesForPlugin(*Plugin, LoadingPhase))
            {
                return false;
            }
        }
        return true;
    }

private:
    // Must be called with Mutex held. When the current roots equal those of the last scan it
    // returns at once, so repeated queries do not touch the disk.
    void DiscoverIfNeeded()
    {
        const TArray<FString> Roots{FPaths::ProjectPluginsDir(), FPaths::EnginePluginsDir()};
        if (Roots == ScannedRoots)
        {
            return;
        }
        ScannedRoots = Roots;
        // The list is rebuilt from scratch. FPlugin objects handed out earlier stay alive through
        // their shared references but are no longer in Plugins.
        Plugins.Reset();
        for (const FString& Root : Roots)
        {
            Scan(std::filesystem::path(TCHAR_TO_UTF8(*Root)), 0);
        }
    }

    // Depth-first walk in which the root is depth 0 and folders more than six levels below it are
    // ignored. The error_code overloads are used so that a missing root or an unreadable folder
    // yields nothing from these calls instead of an exception.
    void Scan(const std::filesystem::path& Dir, int32 Depth)
    {
        constexpr int32 MaxDepth = 6;
        std::error_code Error;
        if (Depth > MaxDepth || !std::filesystem::is_directory(Dir, Error))
        {
            return;
        }
        TArray<std::filesystem::path> SubDirs;
        for (const auto& Entry : std::filesystem::directory_iterator(Dir, Error))
        {
            // The first .uplugin file found ends this folder's scan. Subfolders already collected
            // are dropped and any other descriptor in the folder is not read. Which file counts as
            // first depends on directory iteration order.
            if (Entry.is_regular_file(Error) && Entry.path().extension() == ".uplugin")
            {
                AddPlugin(Entry.path());
                return;
            }
            if (Entry.is_directory(Error))
            {
                SubDirs.Add(Entry.path());
            }
        }
        // Subfolders are visited only after the whole folder has been listed, because a descriptor
        // that appears later in the listing must still stop the descent.
        for (const std::filesystem::path& Sub : SubDirs)
        {
            Scan(Sub, Depth + 1);
        }
    }

    // A descriptor that cannot be loaded or parsed is logged and skipped, and the scan carries on.
    void AddPlugin(const std::filesystem::path& File)
    {
        const FString FileName(UTF8_TO_TCHAR(File.string().c_str()));
        FString Text;
        FPluginDescriptor Descriptor;
        FString FailReason;
        if (!FFileHelper::LoadFileToString(Text, *FileName) || !Descriptor.Read(Text, FailReason))
        {
            // An empty FailReason means LoadFileToString failed, since Read sets a reason on every
            // path that fails.
            UE_LOG(LogTemp, Warning, TEXT("Plugin descriptor %s could not be read: %s"), *FileName,
                   FailReason.IsEmpty() ? TEXT("unreadable file") : *FailReason);
            return;
        }
        // The plugin's name is the file name without folder or extension; for example,
        // .../Foo/Foo.uplugin gives Foo.
        Plugins.Add(MakeShared<FPlugin>(FPaths::GetBaseFilename(FileName), FileName, Descriptor));
    }

    // Guards the three fields below. Every query holds it, directly or through
    // GetDiscoveredPlugins.
    FCriticalSection Mutex;
    // Roots of the last scan. Empty means that nothing has been scanned yet or that a refresh is
    // pending.
    TArray<FString> ScannedRoots;
    // Binaries folders already given to the module manager. A refresh never clears this list.
    TArray<FString> AddedBinariesDirs;
    TArray<TSharedRef<IPlugin>> Plugins;
};
}

#undef LOCTEXT_NAMESPACE

IPluginManager& IPluginManager::Get()
{
    // Allocated on the first call and never freed, so the reference stays valid even during static
    // teardown.
    static FPluginManager* Manager = new FPluginManager();
    return *Manager;
}
