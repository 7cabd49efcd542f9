// Stand-in for the engine's Features/IModularFeatures.h: named feature implementations that modules
// register and others look up (the Live Link client is one).
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Features/IModularFeature.h"
#include "UObject/NameTypes.h"

class ENGINE_API IModularFeatures
{
public:
    // The single registry that every module registers with and looks up in.
    static IModularFeatures& Get();

    void RegisterModularFeature(const FName Type, IModularFeature* ModularFeature);
    void UnregisterModularFeature(const FName Type, IModularFeature* ModularFeature);
    int32 GetModularFeatureImplementationCount(const FName Type);
    IModularFeature* GetModularFeatureImplementation(const FName Type, const int32 Index);
    bool IsModularFeatureAvailable(const FName Type) { return GetModularFeatureImplementationCount(Type) > 0; }

    template <typename TModularFeature>
    TModularFeature& GetModularFeature(const FName Type)
    {
        // Takes the first implementation registered under Type. If there is none, the check fails.
        IModularFeature* Feature = GetModularFeatureImplementation(Type, 0);
        check(Feature);
        // The cast is unchecked, so TModularFeature must be the type that was registered under
        // Type.
        return *static_cast<TModularFeature*>(Feature);
    }
    template <typename TModularFeature>
    TArray<TModularFeature*> GetModularFeatureImplementations(const FName Type)
    {
        TArray<TModularFeature*> Out;
        // The count is read again on every iteration of the loop.
        for (int32 i = 0; i < GetModularFeatureImplementationCount(Type); ++i)
        {
            Out.Add(static_cast<TModularFeature*>(GetModularFeatureImplementation(Type, i)));
        }
        return Out;
    }
};
