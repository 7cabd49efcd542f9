// Stand-in for the engine's Interfaces/IPluginManager.h: the plugins found under the project's and
// the engine's Plugins folders, each read from its .uplugin descriptor, and the loading of their
// modules at each start-up phase.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "PluginDescriptor.h"
#include "Templates/SharedPointer.h"

class IPlugin
{
public:
    virtual ~IPlugin() = default;
    virtual const FString& GetName() const = 0;
    virtual const FString& GetDescriptorFileName() const = 0;
    // The plugin's folder (where its .uplugin is), without a trailing '/'.
    virtual FString GetBaseDir() const = 0;
    virtual FString GetContentDir() const = 0;
    virtual const FPluginDescriptor& GetDescriptor() const = 0;
    virtual bool IsEnabled() const = 0;
};

class ENGINE_API IPluginManager
{
public:
    virtual ~IPluginManager() = default;
    static IPluginManager& Get();

    // Null when no plugin of that name (ignoring case) was found.
    virtual TSharedPtr<IPlugin> FindPlugin(const FString& Name) = 0;
    virtual TArray<TSharedRef<IPlugin>> GetDiscoveredPlugins() = 0;
    virtual TArray<TSharedRef<IPlugin>> GetEnabledPlugins() = 0;
    // Looks again for descriptors, e.g. after the project folder changed.
    virtual void RefreshPluginsList() = 0;
    // Loads the modules of every enabled plugin that belong to LoadingPhase and to this kind of
    // process, each plugin's from its Binaries/<Platform> folder. On the first module that fails,
    // shows the engine's message box naming the plugin and the module, and returns false.
    virtual bool LoadModulesForEnabledPlugins(const ELoadingPhase::Type LoadingPhase) = 0;
};
