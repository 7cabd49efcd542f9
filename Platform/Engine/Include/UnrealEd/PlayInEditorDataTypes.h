// Stand-in for the engine's PlayInEditorDataTypes.h: what a Play-In-Editor request asks for.
#pragma once

#include "CoreMinimal.h"
#include "Misc/Optional.h"
#include "Templates/SharedPointer.h"

class IAssetViewport;
class ULevelEditorPlaySettings;

enum class EPlaySessionDestinationType : uint8
{
    // A window of the editor's own process.
    InProcess,
    NewProcess,
    Launcher,
};

enum class EPlaySessionWorldType : uint8
{
    // Spawns a player controller: the game as it would run.
    PlayInEditor,
    // Runs the world without a player.
    SimulateInEditor,
};

enum class EPlaySessionPreviewType : uint8
{
    NoPreview,
    MobilePreview,
    VulkanPreview,
    VRPreview,
};

// The defaults are a Play-In-Editor run in this process, in a new window, from the level's player start.
struct FRequestPlaySessionParams
{
    EPlaySessionDestinationType SessionDestination = EPlaySessionDestinationType::InProcess;
    EPlaySessionWorldType WorldType = EPlaySessionWorldType::PlayInEditor;
    // Unset: a new window rather than an existing viewport.
    TWeakPtr<IAssetViewport> DestinationSlateViewport;
    // Unset: the player start (or the camera's place when the level has none).
    TOptional<FVector> StartLocation;
    TOptional<FRotator> StartRotation;
    TOptional<EPlaySessionPreviewType> SessionPreviewTypeOverride;
    // Null: the user's current settings.
    ULevelEditorPlaySettings* EditorPlaySettings = nullptr;
    bool bAllowOnlineSubsystem = true;
};

// The session that runs: what was asked for and when it started (platform seconds).
struct FPlayInEditorSessionInfo
{
    FRequestPlaySessionParams OriginalRequestParams;
    double PIEStartTime = 0.0;
};
