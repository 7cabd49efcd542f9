// Stand-in for the engine's Animation/AnimBlueprint.h: the Blueprint of an animation instance class.
#pragma once

#include "CoreMinimal.h"
#include "Engine/Blueprint.h"
#include "UObject/ObjectMacros.h"

#include "AnimBlueprint.generated.h"

class USkeleton;

UCLASS()
class ENGINE_API UAnimBlueprint : public UBlueprint
{
    GENERATED_BODY()

public:
    // The skeleton the Blueprint's graphs animate; null for a template that fits any.
    UPROPERTY()
    USkeleton* TargetSkeleton = nullptr;
};
