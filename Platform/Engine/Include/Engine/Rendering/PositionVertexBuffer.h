// Stand-in for the engine's Rendering/PositionVertexBuffer.h: vertex positions of a mesh LOD.
#pragma once

#include "CoreMinimal.h"

// Positions in the mesh's component space, centimetres. Readable on the CPU only when the data was
// kept for CPU access (in a packaged game, a mesh marked "Allow CPU Access"); reading it otherwise
// fails, as the engine would crash on the discarded data.
class ENGINE_API FPositionVertexBuffer
{
public:
    void Init(uint32 InNumVertices, bool bInNeedsCPUAccess = true);
    void Init(const TArray<FVector>& InPositions, bool bInNeedsCPUAccess = true);

    FVector& VertexPosition(uint32 VertexIndex);
    const FVector& VertexPosition(uint32 VertexIndex) const;
    uint32 GetNumVertices() const { return NumVertices; }
    bool GetAllowCPUAccess() const { return bNeedsCPUAccess; }

private:
    TArray<FVector> Positions;
    uint32 NumVertices = 0;
    bool bNeedsCPUAccess = true;
};
