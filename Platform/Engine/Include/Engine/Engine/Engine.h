// Stand-in for the engine's Engine/Engine.h: UEngine and the global GEngine, here for the
// on-screen debug messages and the list of worlds the engine runs.
#pragma once

#include "Containers/IndirectArray.h"
#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "Engine.generated.h"

// One line of on-screen text, shown until its time runs out.
struct FScreenMessageString
{
    // INDEX_NONE for a message that never replaces another.
    uint64 Key = 0;
    FString ScreenMessage;
    FColor DisplayColor;
    // Seconds the message stays, counted from when it was added.
    float TimeToDisplay = 0.f;
    float CurrentTimeDisplayed = 0.f;
    FVector2D TextScale;
};

class UWorld;

// One world the engine runs and what kind it is (the editor's level, a Play-In-Editor copy, ...).
struct ENGINE_API FWorldContext
{
    EWorldType::Type WorldType = EWorldType::None;
    FName ContextHandle;
    // For a Play-In-Editor world: its instance number; -1 otherwise.
    int32 PIEInstance = -1;

    UWorld* World() const { return ThisCurrentWorld; }
    void SetCurrentWorld(UWorld* World) { ThisCurrentWorld = World; }

private:
    UWorld* ThisCurrentWorld = nullptr;
};

// The running engine. Null in a commandlet or a program without one. Game thread only: nothing
// here is safe to call from another thread.
UCLASS(config = Engine, transient)
class ENGINE_API UEngine : public UObject
{
    GENERATED_BODY()

public:
    // A message with the key of an earlier one replaces it; a key of -1 (INDEX_NONE) adds a new
    // line every call. TimeToDisplay in seconds.
    void AddOnScreenDebugMessage(uint64 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage, bool bNewerOnTop = true,
                                 const FVector2D& TextScale = FVector2D::UnitVector);
    void AddOnScreenDebugMessage(int32 Key, float TimeToDisplay, FColor DisplayColor, const FString& DebugMessage, bool bNewerOnTop = true,
                                 const FVector2D& TextScale = FVector2D::UnitVector);
    bool OnScreenDebugMessageExists(uint64 Key);
    void RemoveOnScreenDebugMessage(uint64 Key);
    void ClearOnScreenDebugMessages();

    const TIndirectArray<FWorldContext>& GetWorldContexts() const { return WorldList; }
    // Adds an empty context of that type; the engine owns it until DestroyWorldContext.
    FWorldContext& CreateNewWorldContext(EWorldType::Type WorldType);
    void DestroyWorldContext(UWorld* InWorld);

protected:
    TIndirectArray<FWorldContext> WorldList;

private:
    friend struct FEngineStandInAccess;

    // Keyed messages, by key.
    TMap<int32, FScreenMessageString> ScreenMessages;
    // Messages added with key -1, in the order drawn.
    TArray<FScreenMessageString> PriorityScreenMessages;
};

extern ENGINE_API UEngine* GEngine;
