/*
 * Runs a minimal play-in-editor flow on top of one editor world. CreateEditorEngine makes the
 * engine with an editor world context and publishes it through GEditor and GEngine.
 * RequestPlaySession queues at most one request. StartQueuedPlaySessionRequest consumes it, copies
 * the editor world's skeletal mesh actors into a fresh PIE world and records the session.
 * EndPlayMap tears that world down and clears both PlayWorld and the session info, which a start
 * sets. The create, request, start and end calls check they run on the game thread.
 */
#include "Editor/EditorEngine.h"

#include "Animation/SkeletalMeshActor.h"
#include "Components/SkeletalMeshComponent.h"
#include "Editor.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Logging/LogMacros.h"
#include "StandIn/EditorHooks.h"
#include "UObject/Package.h"

DEFINE_LOG_CATEGORY_STATIC(LogPlayLevel, Log, All);

UEditorEngine* GEditor = nullptr;

namespace
{
// Each world gets its own package under /Temp/ named after the world. The suffix always goes on
// the base name, so with X and X_1 taken the loop tries X_1 and then settles on X_2.
UWorld* NewWorld(FString Name, EWorldType::Type WorldType)
{
    // Ended play worlds stay in memory (nothing is ever freed here), so a later one takes a new name.
    const FString BaseName = Name;
    for (int32 Suffix = 1; FindObject<UPackage>(nullptr, *(TEXT("/Temp/") + Name)); ++Suffix)
    {
        Name = FString::Printf(TEXT("%s_%d"), *BaseName, Suffix);
    }
    UPackage* Package = CreatePackage(*(TEXT("/Temp/") + Name));
    UWorld* World = NewObject<UWorld>(Package, FName(*Name));
    World->WorldType = WorldType;
    return World;
}
}

FWorldContext& UEditorEngine::GetEditorWorldContext(bool bEnsureIsGWorld)
{
    // Returns the first context of type Editor, which CreateEditorEngine adds when it makes the
    // engine.
    for (int32 Index = 0; Index < WorldList.Num(); ++Index)
    {
        if (WorldList[Index].WorldType == EWorldType::Editor)
        {
            return WorldList[Index];
        }
    }
    // The editor cannot run without its world.
    check(false);
    return WorldList[0];
}

void UEditorEngine::RequestPlaySession(const FRequestPlaySessionParams& InParams)
{
    check(IsInGameThread());
    // Replaces any request still queued, and nothing starts until StartQueuedPlaySessionRequest
    // runs.
    PlaySessionRequest = InParams;
}

void UEditorEngine::CancelRequestPlaySession() { PlaySessionRequest.Reset(); }

void UEditorEngine::StartQueuedPlaySessionRequest()
{
    check(IsInGameThread());
    if (!PlaySessionRequest.IsSet())
    {
        UE_LOG(LogPlayLevel, Warning, TEXT("StartQueuedPlaySessionRequest() called with no request queued. Ignoring..."));
        return;
    }
    // Copied out before the reset, which destroys the optional's value.
    const FRequestPlaySessionParams Params = PlaySessionRequest.GetValue();
    // Whatever happens next, the request is used up, so that a failing one is not retried forever.
    PlaySessionRequest.Reset();
    if (Params.SessionDestination != EPlaySessionDestinationType::InProcess)
    {
        UE_LOG(LogPlayLevel, Warning, TEXT("Only in-process play sessions can be started here"));
        return;
    }
    // A running session is ended first, so PlayWorld only ever names one live session.
    if (PlayInEditorSessionInfo.IsSet())
    {
        EndPlayMap();
    }

    UWorld* EditorWorld = GetEditorWorldContext().World();
    FWorldContext& PieContext = CreateNewWorldContext(EWorldType::PIE);
    PieContext.PIEInstance = 0;
    // Named after the editor world, e.g. UEDPIE_0_Untitled_1; NewWorld adds a suffix when an ended
    // session already used that name.
    PlayWorld = NewWorld(TEXT("UEDPIE_0_") + EditorWorld->GetName(), EWorldType::PIE);
    PieContext.SetCurrentWorld(PlayWorld);
    // Only skeletal mesh actors are carried over, each with its location, rotation, mesh and anim
    // class; actors already pending kill are left out.
    for (AActor* Actor : EditorWorld->GetActors())
    {
        const ASkeletalMeshActor* Source = Cast<ASkeletalMeshActor>(Actor);
        if (!Source || Source->IsPendingKill())
        {
            continue;
        }
        const FVector Location = Source->GetActorLocation();
        const FRotator Rotation = Source->GetActorRotation();
        ASkeletalMeshActor* Copy = PlayWorld->SpawnActor<ASkeletalMeshActor>(Location, Rotation);
        USkeletalMeshComponent* From = Source->GetSkeletalMeshComponent();
        Copy->GetSkeletalMeshComponent()->SetSkeletalMesh(From->SkeletalMesh);
        Copy->GetSkeletalMeshComponent()->SetAnimInstanceClass(From->AnimClass);
    }

    // Recorded last, after the world is filled, and EndPlayMap resets it together with the world.
    FPlayInEditorSessionInfo Info;
    Info.OriginalRequestParams = Params;
    Info.PIEStartTime = FPlatformTime::Seconds();
    PlayInEditorSessionInfo = Info;
    UE_LOG(LogPlayLevel, Log, TEXT("PIE: play in editor start time for %s %.3f"), *PlayWorld->GetName(), Info.PIEStartTime);
}

void UEditorEngine::EndPlayMap()
{
    check(IsInGameThread());
    // With no play world there is no session to end, so repeated calls do nothing.
    if (!PlayWorld)
    {
        return;
    }
    // Actors are marked first, then the world context is dropped and the world marked. Clearing
    // PlayWorld and the session info lets the next start see no running session.
    for (AActor* Actor : PlayWorld->GetActors())
    {
        Actor->MarkPendingKill();
    }
    DestroyWorldContext(PlayWorld);
    PlayWorld->MarkPendingKill();
    PlayWorld = nullptr;
    PlayInEditorSessionInfo.Reset();
}

namespace UE::StandIn
{
void CreateEditorEngine()
{
    check(IsInGameThread());
    // Only one engine may exist at a time. The static count keeps numbering across calls, so
    // successive editor worlds are Untitled_1, Untitled_2 and so on.
    check(!GEngine);
    UEditorEngine* Editor = NewObject<UEditorEngine>();
    static int32 WorldCount = 0;
    FWorldContext& Context = Editor->CreateNewWorldContext(EWorldType::Editor);
    Context.SetCurrentWorld(NewWorld(FString::Printf(TEXT("Untitled_%d"), ++WorldCount), EWorldType::Editor));
    // GEditor and GEngine point to the same object.
    GEditor = Editor;
    GEngine = Editor;
}
}
