/*
 * Provides the actor's world, location and rotation, spawns actors into a world, and tracks world
 * contexts for the engine. SpawnActor turns away bad requests in a fixed order. It then creates
 * the actor with the world as its outer, moves the actor's root component to the requested place
 * and appends the actor to the world's actor list. Actors report their location and rotation
 * through that root component.
 */
#include "Engine/World.h"

#include "Animation/SkeletalMeshActor.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/Engine.h"
#include "GameFramework/Actor.h"
#include "Logging/LogMacros.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"

DEFINE_LOG_CATEGORY_STATIC(LogSpawn, Warning, All);

// The class default object has no world; any other actor returns its outer cast to UWorld, so an
// actor whose outer is not a world also gets null.
UWorld* AActor::GetWorld() const { return HasAnyFlags(RF_ClassDefaultObject) ? nullptr : Cast<UWorld>(GetOuter()); }

FVector AActor::GetActorLocation() const { return RootComponent ? RootComponent->GetComponentLocation() : FVector::ZeroVector; }

FRotator AActor::GetActorRotation() const { return RootComponent ? RootComponent->GetComponentRotation() : FRotator::ZeroRotator; }

ASkeletalMeshActor::ASkeletalMeshActor()
{
    // The engine makes it as a default subobject; this stand-in has none, so every instance (the
    // class default object too) makes its own.
    SkeletalMeshComponent = NewObject<USkeletalMeshComponent>(this, FName(TEXT("SkeletalMeshComponent0")));
    // Making the mesh component the root lets SpawnActor place this actor and lets
    // GetActorLocation read that place.
    RootComponent = SkeletalMeshComponent;
}

AActor* UWorld::SpawnActor(UClass* Class, FVector const* Location, FRotator const* Rotation, const FActorSpawnParameters& SpawnParameters)
{
    check(IsInGameThread());
    if (!Class)
    {
        UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed because no class was specified"));
        return nullptr;
    }
    if (Class->HasAnyClassFlags(CLASS_Abstract))
    {
        UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed because class %s is abstract"), *Class->GetName());
        return nullptr;
    }
    if (!Class->IsChildOf(AActor::StaticClass()))
    {
        UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed because %s is not an actor class"), *Class->GetName());
        return nullptr;
    }
    if (IsPendingKill())
    {
        UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed because we are in the process of tearing down the world"));
        return nullptr;
    }
    // If the requested name already belongs to an object in this world, the spawn fails, or with
    // bNoFail it gets a unique name built from the request; a none name skips the check.
    FName Name = SpawnParameters.Name;
    if (!Name.IsNone() && StaticFindObjectFast(nullptr, this, Name))
    {
        if (SpawnParameters.bNoFail)
        {
            Name = MakeUniqueObjectName(this, Class, Name);
        }
        else
        {
            UE_LOG(LogSpawn, Warning, TEXT("SpawnActor failed because an object named %s already exists"), *Name.ToString());
            return nullptr;
        }
    }
    AActor* Actor = NewObject<AActor>(this, Class, Name, SpawnParameters.ObjectFlags, SpawnParameters.Template);
    if (!Actor)
    {
        return nullptr;
    }
    if (USceneComponent* Root = Actor->GetRootComponent())
    {
        // A null location or rotation pointer means the origin or zero rotation; an actor without
        // a root component is not moved at all.
        const FRotator SpawnRotation = Rotation ? *Rotation : FRotator::ZeroRotator;
        const FVector SpawnLocation = Location ? *Location : FVector::ZeroVector;
        Root->SetComponentToWorld(FTransform(SpawnRotation, SpawnLocation));
    }
    Actors.Add(Actor);
    return Actor;
}

FWorldContext& UEngine::CreateNewWorldContext(EWorldType::Type WorldType)
{
    FWorldContext* Context = new FWorldContext();
    Context->WorldType = WorldType;
    // One counter serves every call and is never reset, so handles run Context_0, Context_1 and on
    // in creation order.
    static int32 ContextCount = 0;
    Context->ContextHandle = FName(*FString::Printf(TEXT("Context_%d"), ContextCount++));
    WorldList.Add(Context);
    return *Context;
}

void UEngine::DestroyWorldContext(UWorld* InWorld)
{
    // Only the first context holding the world is removed; an unknown world leaves the list as it
    // was.
    for (int32 Index = 0; Index < WorldList.Num(); ++Index)
    {
        if (WorldList[Index].World() == InWorld)
        {
            WorldList.RemoveAt(Index);
            return;
        }
    }
}
