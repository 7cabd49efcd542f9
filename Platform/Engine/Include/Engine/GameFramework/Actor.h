// Stand-in for the engine's GameFramework/Actor.h: AActor, an object placed in a world.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "Actor.generated.h"

class USceneComponent;
class UWorld;

// Made only by UWorld::SpawnActor, which places its root component. Game thread only.
UCLASS()
class ENGINE_API AActor : public UObject
{
    GENERATED_BODY()

public:
    // The world that spawned it; null for the class default object.
    UWorld* GetWorld() const;
    USceneComponent* GetRootComponent() const { return RootComponent; }
    FVector GetActorLocation() const;
    FRotator GetActorRotation() const;

protected:
    // Set by the constructor of a subclass that has components.
    UPROPERTY()
    USceneComponent* RootComponent = nullptr;
};
