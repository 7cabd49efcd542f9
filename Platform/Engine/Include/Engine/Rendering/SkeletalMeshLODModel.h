// Stand-in for the engine's Rendering/SkeletalMeshLODModel.h: the imported (editor-only) geometry of
// one LOD of a skeletal mesh, from which the render data is built. A game has none of it.
#pragma once

#include "CoreMinimal.h"

#if WITH_EDITOR

#include "BoneIndices.h"
#include "GPUSkinPublicDefs.h"

// A vertex as imported: InfluenceBones index the section's BoneMap; InfluenceWeights are out of 255
// and only the first MaxBoneInfluences of the section are meaningful.
struct FSoftSkinVertex
{
    FVector Position;
    FVector TangentX;
    FVector TangentY;
    // The normal; W holds the sign of the binormal.
    FVector4 TangentZ;
    FVector2D UVs[MAX_TEXCOORDS];
    FColor Color;
    FBoneIndexType InfluenceBones[MAX_TOTAL_INFLUENCES];
    uint8 InfluenceWeights[MAX_TOTAL_INFLUENCES];
};

// One material's part of the LOD, skinned by the bones of BoneMap (section-local -> mesh bone index).
struct FSkelMeshSection
{
    uint16 MaterialIndex = 0;
    uint32 BaseIndex = 0;
    uint32 NumTriangles = 0;
    TArray<FBoneIndexType> BoneMap;
    // First vertex of the section in the LOD's whole vertex list.
    uint32 BaseVertexIndex = 0;
    TArray<FSoftSkinVertex> SoftVertices;
    int32 NumVertices = 0;
    int32 MaxBoneInfluences = 4;
    bool bDisabled = false;

    int32 GetNumVertices() const { return SoftVertices.Num(); }
};

class ENGINE_API FSkeletalMeshLODModel
{
public:
    TArray<FSkelMeshSection> Sections;
    uint32 NumVertices = 0;
    uint32 NumTexCoords = 1;
    TArray<uint32> IndexBuffer;
    // Mesh bones the vertices are skinned to, and the bones the LOD's poses need (sorted).
    TArray<FBoneIndexType> ActiveBoneIndices;
    TArray<FBoneIndexType> RequiredBones;

    // Every section's vertices, in section order.
    void GetVertices(TArray<FSoftSkinVertex>& Vertices) const;
    int32 GetMaxBoneInfluences() const;
};

#endif // WITH_EDITOR
