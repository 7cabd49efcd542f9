// Stand-in for the engine's Rendering/StaticMeshVertexBuffer.h: tangent frames and texture
// coordinates of a mesh LOD's vertices.
#pragma once

#include "CoreMinimal.h"

// TangentZ is the vertex normal; its W holds the sign of the binormal. CPU access as for
// FPositionVertexBuffer.
class ENGINE_API FStaticMeshVertexBuffer
{
public:
    void Init(uint32 InNumVertices, uint32 InNumTexCoords, bool bNeedsCPUAccess = true);

    FVector4 VertexTangentX(uint32 VertexIndex) const;
    FVector VertexTangentY(uint32 VertexIndex) const;
    FVector4 VertexTangentZ(uint32 VertexIndex) const;
    void SetVertexTangents(uint32 VertexIndex, FVector X, FVector Y, FVector Z);

    FVector2D GetVertexUV(uint32 VertexIndex, uint32 UVIndex) const;
    void SetVertexUV(uint32 VertexIndex, uint32 UVIndex, const FVector2D& Vec2D);

    uint32 GetNumVertices() const { return NumVertices; }
    uint32 GetNumTexCoords() const { return NumTexCoords; }
    bool GetAllowCPUAccess() const { return bNeedsCPUAccess; }

private:
    void CheckReadable(uint32 VertexIndex) const;

    TArray<FVector4> TangentX;
    TArray<FVector4> TangentZ;
    TArray<FVector2D> UVs;
    uint32 NumVertices = 0;
    uint32 NumTexCoords = 0;
    bool bNeedsCPUAccess = true;
};
