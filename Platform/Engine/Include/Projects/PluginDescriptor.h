// Stand-in for the engine's PluginDescriptor.h: what a .uplugin file says about its plugin.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "ModuleDescriptor.h"

struct FPluginReferenceDescriptor
{
    FString Name;
    bool bEnabled = false;
};

struct ENGINE_API FPluginDescriptor
{
    int32 FileVersion = 0; // the descriptor format's version, the first integer of the file
    int32 Version = 0;
    FString VersionName;
    FString FriendlyName;
    FString Description;
    FString Category;
    FString CreatedBy;
    FString EngineVersion;
    bool bCanContainContent = false;
    TArray<FModuleDescriptor> Modules;
    TArray<FPluginReferenceDescriptor> Plugins;

    // Reads a descriptor's JSON text; false (with a reason) when it is not a valid descriptor.
    bool Read(const FString& Text, FString& OutFailReason);
};
