// Stand-in for the engine's Components/PrimitiveComponent.h: a scene component that renders or
// collides.
#pragma once

#include "Components/SceneComponent.h"
#include "CoreMinimal.h"

#include "PrimitiveComponent.generated.h"

UCLASS(Abstract)
class ENGINE_API UPrimitiveComponent : public USceneComponent
{
    GENERATED_BODY()
};
