// Stand-in for the engine's Engine/EngineTypes.h: the small engine-wide enums animation code uses.
#pragma once

#include "CoreMinimal.h"

// How a movement that is not a normal step (a teleport) treats physics and dynamics.
enum class ETeleportType : uint8
{
    None,
    TeleportPhysics,
    ResetPhysics,
};

// What a world is for; the editor keeps one of each kind it runs in its world list.
namespace EWorldType
{
enum Type
{
    None,
    Game,
    Editor,
    PIE,
    EditorPreview,
    GamePreview,
    GameRPC,
    Inactive,
};
}

// The order primitives are drawn in: the foreground group draws over the world, unhidden by it.
enum ESceneDepthPriorityGroup
{
    SDPG_World,
    SDPG_Foreground,
    SDPG_MAX,
};
