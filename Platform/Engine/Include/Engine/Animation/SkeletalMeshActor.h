// Stand-in for the engine's Animation/SkeletalMeshActor.h: an actor that shows one skeletal mesh component.
#pragma once

#include "CoreMinimal.h"
#include "GameFramework/Actor.h"

#include "SkeletalMeshActor.generated.h"

class USkeletalMeshComponent;

UCLASS()
class ENGINE_API ASkeletalMeshActor : public AActor
{
    GENERATED_BODY()

public:
    ASkeletalMeshActor();

    // Its root component, made with the actor: no mesh and no animation until they are set.
    USkeletalMeshComponent* GetSkeletalMeshComponent() const { return SkeletalMeshComponent; }

private:
    UPROPERTY()
    USkeletalMeshComponent* SkeletalMeshComponent = nullptr;
};
