// Stand-in for the engine's Components/SceneComponent.h: a component with a place in the world.
#pragma once

#include "Components/ActorComponent.h"
#include "CoreMinimal.h"

#include "SceneComponent.generated.h"

UCLASS()
class ENGINE_API USceneComponent : public UActorComponent
{
    GENERATED_BODY()

public:
    // Component space to world space (centimetres).
    const FTransform& GetComponentTransform() const { return ComponentToWorld; }
    FVector GetComponentLocation() const { return ComponentToWorld.GetLocation(); }
    FRotator GetComponentRotation() const { return ComponentToWorld.Rotator(); }
    FQuat GetComponentQuat() const { return ComponentToWorld.GetRotation(); }
    FVector GetComponentScale() const { return ComponentToWorld.GetScale3D(); }
    FVector GetForwardVector() const { return ComponentToWorld.GetRotation().GetForwardVector(); }
    void SetComponentToWorld(const FTransform& NewComponentToWorld) { ComponentToWorld = NewComponentToWorld; }

private:
    FTransform ComponentToWorld;
};
