// Stand-in for the engine's Rendering/SkeletalMeshLODRenderData.h: the cooked geometry of one LOD
// of a skeletal mesh, as a packaged game has it.
#pragma once

#include "BoneIndices.h"
#include "CoreMinimal.h"
#include "Rendering/SkinWeightVertexBuffer.h"
#include "StaticMeshResources.h"

// A run of vertices drawn with one material and skinned by at most BoneMap.Num() bones: a
// vertex's bone indices index BoneMap, whose entries are mesh (reference skeleton) bone indices.
struct FSkelMeshRenderSection
{
    uint16 MaterialIndex = 0;
    uint32 BaseIndex = 0;
    uint32 NumTriangles = 0;
    // Section-local bone index -> mesh bone index.
    TArray<FBoneIndexType> BoneMap;
    // First vertex of the section in the LOD's vertex buffers, and how many follow.
    uint32 BaseVertexIndex = 0;
    uint32 NumVertices = 0;
    int32 MaxBoneInfluences = 4;
    bool bDisabled = false;

    int32 GetNumVertices() const { return static_cast<int32>(NumVertices); }
    int32 GetVertexBufferIndex() const { return static_cast<int32>(BaseVertexIndex); }
    int32 GetMaxBoneInfluences() const { return MaxBoneInfluences; }
};

class ENGINE_API FSkeletalMeshLODRenderData
{
public:
    TArray<FSkelMeshRenderSection> RenderSections;
    // Positions, tangents and texture coordinates of every vertex of the LOD.
    FStaticMeshVertexBuffers StaticVertexBuffers;
    FSkinWeightVertexBuffer SkinWeightVertexBuffer;
    // Mesh bones this LOD's vertices are skinned to, and the bones its poses need (sorted).
    TArray<FBoneIndexType> ActiveBoneIndices;
    TArray<FBoneIndexType> RequiredBones;

    uint32 GetNumVertices() const { return StaticVertexBuffers.PositionVertexBuffer.GetNumVertices(); }
    int32 GetNumNonClothingSections() const { return RenderSections.Num(); }
    // Which section the vertex lies in, and its index inside that section.
    void GetSectionFromVertexIndex(int32 InVertIndex, int32& OutSectionIndex, int32& OutVertIndex) const;
};
