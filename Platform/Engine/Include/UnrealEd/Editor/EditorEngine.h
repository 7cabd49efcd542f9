// Stand-in for the engine's Editor/EditorEngine.h: UEditorEngine, the engine of the editor, with its
// editor world and the Play-In-Editor session.
#pragma once

#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "PlayInEditorDataTypes.h"

#include "EditorEngine.generated.h"

class UWorld;

// Game (editor main) thread only.
UCLASS(config = Engine, transient)
class UNREALED_API UEditorEngine : public UEngine
{
    GENERATED_BODY()

public:
    // The world being edited. The editor always has exactly one; asking without one is a failed check.
    FWorldContext& GetEditorWorldContext(bool bEnsureIsGWorld = false);

    // Queues a play session; it starts on the next editor tick or at StartQueuedPlaySessionRequest.
    // A request made while one is queued replaces it.
    void RequestPlaySession(const FRequestPlaySessionParams& InParams);
    void CancelRequestPlaySession();
    // Starts the queued request now and clears it; without one, a warning and nothing else. Only a
    // Play-In-Editor or Simulate run in this process is started here: a PIE world is made from the
    // editor world (its skeletal mesh actors copied with their meshes and animation classes).
    void StartQueuedPlaySessionRequest();
    // Ends the running session and removes its world.
    virtual void EndPlayMap();

    bool IsPlayingSessionInEditor() const { return PlayInEditorSessionInfo.IsSet(); }
    bool IsPlaySessionRequestQueued() const { return PlaySessionRequest.IsSet(); }
    bool IsPlaySessionInProgress() const { return IsPlayingSessionInEditor() || IsPlaySessionRequestQueued(); }
    const TOptional<FRequestPlaySessionParams> GetPlaySessionRequest() const { return PlaySessionRequest; }
    const TOptional<FPlayInEditorSessionInfo> GetPlayInEditorSessionInfo() const { return PlayInEditorSessionInfo; }

    // The world of the running play session; null when none runs.
    UWorld* PlayWorld = nullptr;

protected:
    TOptional<FRequestPlaySessionParams> PlaySessionRequest;
    TOptional<FPlayInEditorSessionInfo> PlayInEditorSessionInfo;
};
