// Stand-in for the engine's Rendering/SkeletalMeshModel.h: all imported LODs of a skeletal mesh
// (editor-only source data).
#pragma once

#include "CoreMinimal.h"

#if WITH_EDITOR

#include "Containers/IndirectArray.h"
#include "Rendering/SkeletalMeshLODModel.h"

class ENGINE_API FSkeletalMeshModel
{
public:
    // LOD 0 first; each LOD is owned here.
    TIndirectArray<FSkeletalMeshLODModel> LODModels;
};

#endif // WITH_EDITOR
