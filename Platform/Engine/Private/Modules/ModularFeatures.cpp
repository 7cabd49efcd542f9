/*
 * Keeps a registry of feature implementations grouped by type name. One lock is shared by every
 * query and every change.
 */
#include "Features/IModularFeatures.h"

#include "Containers/Map.h"
#include "Misc/ScopeLock.h"

namespace
{
struct FFeatureState
{
    FCriticalSection Lock;
    TMap<FName, TArray<IModularFeature*>> Features;
};

FFeatureState& FeatureState()
{
    // Allocated and never freed, so the registry outlives static destruction and late callers
    // still find it.
    static FFeatureState* State = new FFeatureState();
    return *State;
}
}

IModularFeatures& IModularFeatures::Get()
{
    static IModularFeatures Instance;
    return Instance;
}

void IModularFeatures::RegisterModularFeature(const FName Type, IModularFeature* ModularFeature)
{
    FScopeLock Lock(&FeatureState().Lock);
    // AddUnique ignores a second registration of the same pointer, and indices follow registration
    // order.
    FeatureState().Features.FindOrAdd(Type).AddUnique(ModularFeature);
}

void IModularFeatures::UnregisterModularFeature(const FName Type, IModularFeature* ModularFeature)
{
    FScopeLock Lock(&FeatureState().Lock);
    if (TArray<IModularFeature*>* List = FeatureState().Features.Find(Type))
    {
        // Removes the pointer wherever it appears and shifts later implementations down one index;
        // the type's entry stays in the map, possibly empty.
        List->Remove(ModularFeature);
    }
}

int32 IModularFeatures::GetModularFeatureImplementationCount(const FName Type)
{
    FScopeLock Lock(&FeatureState().Lock);
    const TArray<IModularFeature*>* List = FeatureState().Features.Find(Type);
    return List ? List->Num() : 0;
}

IModularFeature* IModularFeatures::GetModularFeatureImplementation(const FName Type, const int32 Index)
{
    FScopeLock Lock(&FeatureState().Lock);
    const TArray<IModularFeature*>* List = FeatureState().Features.Find(Type);
    // An unknown type or an out-of-range index gives nullptr rather than asserting.
    return List && List->IsValidIndex(Index) ? (*List)[Index] : nullptr;
}
