// Stand-in for the engine's Rendering/SkeletalMeshRenderData.h: every LOD's cooked geometry.
#pragma once

#include "Containers/IndirectArray.h"
#include "CoreMinimal.h"
#include "Rendering/SkeletalMeshLODRenderData.h"

class ENGINE_API FSkeletalMeshRenderData
{
public:
    // LOD 0 first; each LOD is owned here.
    TIndirectArray<FSkeletalMeshLODRenderData> LODRenderData;

    int32 GetFirstValidLODIdx(int32 MinLODIdx) const { return LODRenderData.IsValidIndex(MinLODIdx) ? MinLODIdx : INDEX_NONE; }
};
