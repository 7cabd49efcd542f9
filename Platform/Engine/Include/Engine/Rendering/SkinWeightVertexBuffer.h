// Stand-in for the engine's Rendering/SkinWeightVertexBuffer.h: per-vertex bone influences of a
// skeletal mesh LOD.
#pragma once

#include "BoneIndices.h"
#include "CoreMinimal.h"
#include "GPUSkinPublicDefs.h"

// One vertex's influences: bone indices into its render section's BoneMap, and weights out of 255.
struct FSkinWeightInfo
{
    FBoneIndexType InfluenceBones[MAX_TOTAL_INFLUENCES];
    uint8 InfluenceWeights[MAX_TOTAL_INFLUENCES];
};

// CPU access as for FPositionVertexBuffer.
class ENGINE_API FSkinWeightVertexBuffer
{
public:
    FSkinWeightVertexBuffer& operator=(const TArray<FSkinWeightInfo>& InWeights);

    void SetNeedsCPUAccess(bool bInNeedsCPUAccess) { bNeedsCPUAccess = bInNeedsCPUAccess; }
    bool GetNeedsCPUAccess() const { return bNeedsCPUAccess; }
    // Influences stored per vertex (4, or 8 with the extra stream).
    void SetMaxBoneInfluences(uint32 InMaxBoneInfluences);
    uint32 GetMaxBoneInfluences() const { return MaxBoneInfluences; }
    uint32 GetNumVertices() const { return static_cast<uint32>(Weights.Num()); }

    // InfluenceIndex below GetMaxBoneInfluences().
    uint32 GetBoneIndex(uint32 VertexIndex, uint32 InfluenceIndex) const;
    uint8 GetBoneWeight(uint32 VertexIndex, uint32 InfluenceIndex) const;
    FSkinWeightInfo GetVertexSkinWeights(uint32 VertexIndex) const;
    void GetSkinWeights(TArray<FSkinWeightInfo>& OutVertices) const;

private:
    void CheckReadable(uint32 VertexIndex, uint32 InfluenceIndex) const;

    TArray<FSkinWeightInfo> Weights;
    uint32 MaxBoneInfluences = MAX_INFLUENCES_PER_STREAM;
    bool bNeedsCPUAccess = true;
};
