// Stand-in for the engine's Kismet/BlueprintFunctionLibrary.h: the base of classes that only hold
// static Blueprint functions.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "BlueprintFunctionLibrary.generated.h"

UCLASS(Abstract, MinimalAPI)
class UBlueprintFunctionLibrary : public UObject
{
    GENERATED_BODY()
};
