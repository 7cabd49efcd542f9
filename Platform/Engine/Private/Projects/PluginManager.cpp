#include "Interfaces/IPluginManager.h"

#include "CoreGlobals.h"
#include "Dom/JsonObject.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"

#include <filesystem>
#include <system_error>

bool FPluginDescriptor::Read(const FString& Text, FString& OutFailReason)
{
    TSharedPtr<FJsonObject> Root;
    if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Root) || !Root.IsValid())
    {
        OutFailReason = TEXT("the descriptor is not a JSON object");
        return false;
    }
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
    Modules.Reset();
    const TArray<TSharedPtr<FJsonValue>>* ModuleValues = nullptr;
    if (Root->TryGetArrayField(TEXT("Modules"), ModuleValues))
    {
        for (const TSharedPtr<FJsonValue>& Value : *ModuleValues)
        {
            const TSharedPtr<FJsonObject>* Object = nullptr;
            if (Value.IsValid() && Value->TryGetObject(Object) && Object && Object->IsValid())
            {
                FModuleDescriptor& Module = Modules.AddDefaulted_GetRef();
                (*Object)->TryGetStringField(TEXT("Name"), Module.Name);
                (*Object)->TryGetStringField(TEXT("Type"), Module.Type);
                (*Object)->TryGetStringField(TEXT("LoadingPhase"), Module.LoadingPhase);
            }
        }
    }
    Plugins.Reset();
    const TArray<TSharedPtr<FJsonValue>>* PluginValues = nullptr;
    if (Root->TryGetArrayField(TEXT("Plugins"), PluginValues))
    {
        for (const TSharedPtr<FJsonValue>& Value : *PluginValues)
        {
            const TSharedPtr<FJsonObject>* Object = nullptr;
            if (Value.IsValid() && Value->TryGetObject(Object) && Object && Object->IsValid())
            {
                FPluginReferenceDescriptor& Reference = Plugins.AddDefaulted_GetRef();
                (*Object)->TryGetStringField(TEXT("Name"), Reference.Name);
                (*Object)->TryGetBoolField(TEXT("Enabled"), Reference.bEnabled);
            }
        }
    }
    return true;
}

namespace
{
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

    TArray<TSharedRef<IPlugin>> GetDiscoveredPlugins() override
    {
        FScopeLock Lock(&Mutex);
        DiscoverIfNeeded();
        return Plugins;
    }

    TArray<TSharedRef<IPlugin>> GetEnabledPlugins() override { return GetDiscoveredPlugins(); }

    void RefreshPluginsList() override
    {
        FScopeLock Lock(&Mutex);
        ScannedRoots.Reset();
        DiscoverIfNeeded();
    }

private:
    void DiscoverIfNeeded()
    {
        const TArray<FString> Roots{FPaths::ProjectPluginsDir(), FPaths::EnginePluginsDir()};
        if (Roots == ScannedRoots)
        {
            return;
        }
        ScannedRoots = Roots;
        Plugins.Reset();
        for (const FString& Root : Roots)
        {
            Scan(std::filesystem::path(TCHAR_TO_UTF8(*Root)), 0);
        }
    }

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
        for (const std::filesystem::path& Sub : SubDirs)
        {
            Scan(Sub, Depth + 1);
        }
    }

    void AddPlugin(const std::filesystem::path& File)
    {
        const FString FileName(UTF8_TO_TCHAR(File.string().c_str()));
        FString Text;
        FPluginDescriptor Descriptor;
        FString FailReason;
        if (!FFileHelper::LoadFileToString(Text, *FileName) || !Descriptor.Read(Text, FailReason))
        {
            UE_LOG(LogTemp, Warning, TEXT("Plugin descriptor %s could not be read: %s"), *FileName,
                   FailReason.IsEmpty() ? TEXT("unreadable file") : *FailReason);
            return;
        }
        Plugins.Add(MakeShared<FPlugin>(FPaths::GetBaseFilename(FileName), FileName, Descriptor));
    }

    FCriticalSection Mutex;
    TArray<FString> ScannedRoots;
    TArray<TSharedRef<IPlugin>> Plugins;
};
}

IPluginManager& IPluginManager::Get()
{
    static FPluginManager* Manager = new FPluginManager();
    return *Manager;
}
