// Stand-in for the engine's StaticMeshResources.h: the vertex buffers every mesh LOD carries.
#pragma once

#include "CoreMinimal.h"
#include "Rendering/PositionVertexBuffer.h"
#include "Rendering/StaticMeshVertexBuffer.h"

struct FStaticMeshVertexBuffers
{
    FStaticMeshVertexBuffer StaticMeshVertexBuffer;
    FPositionVertexBuffer PositionVertexBuffer;
};
