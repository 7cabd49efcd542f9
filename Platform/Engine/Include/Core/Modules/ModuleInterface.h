// Stand-in for the engine's Modules/ModuleInterface.h.
#pragma once

#include "CoreTypes.h"

class ENGINE_API IModuleInterface
{
public:
    virtual ~IModuleInterface() = default;
    virtual void StartupModule() {}
    virtual void PreUnloadCallback() {}
    virtual void PostLoadCallback() {}
    virtual void ShutdownModule() {}
    // By default a module reports support for both dynamic reloading and automatic shutdown, and a
    // subclass returns false to opt out.
    virtual bool SupportsDynamicReloading() { return true; }
    virtual bool SupportsAutomaticShutdown() { return true; }
    virtual bool IsGameModule() const { return false; }
};

// This adds nothing to the interface, for modules that need no startup or shutdown work, as in
// IMPLEMENT_MODULE(FDefaultModuleImpl, Name).
class FDefaultModuleImpl : public IModuleInterface
{
};
