// Stand-in for the engine's Engine/World.h: UWorld, the place actors are spawned into.
#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "Templates/Casts.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "World.generated.h"

class AActor;

// How SpawnActor names and places the new actor. The defaults are what the engine's are.
struct ENGINE_API FActorSpawnParameters
{
    // NAME_None picks a unique name.
    FName Name;
    // An actor to copy the properties of; null: the class default object.
    AActor* Template = nullptr;
    AActor* Owner = nullptr;
    // Fail, rather than make the name unique, when Name is taken.
    bool bNoFail = false;
    EObjectFlags ObjectFlags = RF_Transactional;
};

// Game thread only.
UCLASS()
class ENGINE_API UWorld : public UObject
{
    GENERATED_BODY()

public:
    EWorldType::Type WorldType = EWorldType::None;

    // Spawns an actor of Class with its root component at Location and Rotation (the origin and no
    // rotation when null). Null, with a warning on LogSpawn, when Class is null, abstract or not an
    // actor, when the world is pending destruction, or when the name is taken.
    AActor* SpawnActor(UClass* Class, FVector const* Location = nullptr, FRotator const* Rotation = nullptr,
                       const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters());

    template <class T>
    T* SpawnActor(const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return Cast<T>(SpawnActor(T::StaticClass(), nullptr, nullptr, SpawnParameters));
    }
    template <class T>
    T* SpawnActor(FVector const& Location, FRotator const& Rotation, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return Cast<T>(SpawnActor(T::StaticClass(), &Location, &Rotation, SpawnParameters));
    }
    template <class T>
    T* SpawnActor(UClass* Class, FVector const& Location, FRotator const& Rotation, const FActorSpawnParameters& SpawnParameters = FActorSpawnParameters())
    {
        return Cast<T>(SpawnActor(Class, &Location, &Rotation, SpawnParameters));
    }

    // The actors spawned here, in spawn order (the engine keeps them in the world's levels).
    const TArray<AActor*>& GetActors() const { return Actors; }

private:
    TArray<AActor*> Actors;
};
