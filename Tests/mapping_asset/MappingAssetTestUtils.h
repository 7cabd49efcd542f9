// Helpers shared by the mapping asset tests and its fuzz target.
#pragma once

#include "kivamot_body_remap_asset.h"

#include "CoreMinimal.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

#include <atomic>

namespace KivamotMappingTest
{
// Every reflected value of the asset as text, plus its package's dirty flag: two equal snapshots
// mean nothing a user could see or save has changed.
inline FString Snapshot(const UKivamotMapData* Asset)
{
    FString State;
    for (TFieldIterator<FProperty> It(Asset->GetClass()); It; ++It)
    {
        State += It->GetName() + TEXT("=");
        It->ExportText_InContainer(0, State, Asset, nullptr, const_cast<UKivamotMapData*>(Asset), PPF_Delimited);
        State += TEXT("\n");
    }
    State += Asset->GetOutermost()->IsDirty() ? TEXT("dirty") : TEXT("clean");
    return State;
}

// A new asset alone in a package of its own, as a saved asset is, so that its dirty flag is its own.
inline UKivamotMapData* NewSavedAsset(const TCHAR* BaseName = TEXT("MapAsset"))
{
    static std::atomic<int32> Counter{0};
    const FString Name = FString::Printf(TEXT("%s_%d"), BaseName, Counter.fetch_add(1));
    UPackage* Package = CreatePackage(*(FString(TEXT("/Game/MappingTests/")) + Name));
    return NewObject<UKivamotMapData>(Package, FName(*Name));
}

// The value of the asset's name field FieldName ("l_elbow_").
inline FName FieldValue(const UKivamotMapData* Asset, const TCHAR* FieldName)
{
    const FProperty* Property = UKivamotMapData::StaticClass()->FindPropertyByName(FName(FieldName));
    check(Property && Property->IsA<FNameProperty>());
    return *Property->ContainerPtrToValuePtr<FName>(Asset);
}
}
