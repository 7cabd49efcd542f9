// Stand-in for the engine's Components/ActorComponent.h: the base of components.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "ActorComponent.generated.h"

// Game thread only, as in the engine.
UCLASS(Abstract)
class ENGINE_API UActorComponent : public UObject
{
    GENERATED_BODY()
};
