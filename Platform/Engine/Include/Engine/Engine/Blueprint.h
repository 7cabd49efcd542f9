// Stand-in for the engine's Engine/Blueprint.h: UBlueprint, the asset a Blueprint class is compiled
// from (its graphs and its compile state).
#pragma once

#include "CoreMinimal.h"
#include "Templates/SubclassOf.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "Blueprint.generated.h"

class UEdGraph;

enum EBlueprintStatus
{
    BS_Unknown,
    // Changed since the last compile.
    BS_Dirty,
    BS_Error,
    BS_UpToDate,
    BS_BeingCreated,
    BS_UpToDateWithWarnings,
    BS_MAX,
};

// An asset (its outer is its package). Editor game thread.
UCLASS()
class ENGINE_API UBlueprint : public UObject
{
    GENERATED_BODY()

public:
    UPROPERTY()
    TSubclassOf<UObject> ParentClass;

    // The class the last compile made; null before the first.
    UPROPERTY()
    UClass* GeneratedClass = nullptr;

    // The state of the last compile.
    EBlueprintStatus Status = BS_Unknown;

    // The event graphs and the function graphs (an Animation Blueprint's AnimGraph is one of them).
    TArray<UEdGraph*> UbergraphPages;
    TArray<UEdGraph*> FunctionGraphs;

    void GetAllGraphs(TArray<UEdGraph*>& Graphs) const;
};
