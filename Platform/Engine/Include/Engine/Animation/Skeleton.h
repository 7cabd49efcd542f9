// Stand-in for the engine's Animation/Skeleton.h: USkeleton, the bone hierarchy animations and
// meshes share.
#pragma once

#include "CoreMinimal.h"
#include "ReferenceSkeleton.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "Skeleton.generated.h"

class USkeletalMesh;

// Holds the union of the bones of the meshes merged into it, in parent-first order. A mesh may
// lack some of the skeleton's bones, so skeleton and mesh bone indices differ in general.
UCLASS(hidecategories = Object, BlueprintType)
class ENGINE_API USkeleton : public UObject
{
    GENERATED_BODY()

public:
    const FReferenceSkeleton& GetReferenceSkeleton() const { return ReferenceSkeleton; }

    // Adds the mesh's bones that the skeleton lacks, under the same parents; false when the mesh's
    // hierarchy does not fit the skeleton's (a bone under another parent than here).
    bool MergeAllBonesToBoneTree(const USkeletalMesh* InSkelMesh, bool bShowProgress = true);

    // INDEX_NONE when the other side has no bone of that name.
    int32 GetSkeletonBoneIndexFromMeshBoneIndex(const USkeletalMesh* InSkelMesh, const int32 MeshBoneIndex) const;
    int32 GetMeshBoneIndexFromSkeletonBoneIndex(const USkeletalMesh* InSkelMesh, const int32 SkeletonBoneIndex) const;

private:
    FReferenceSkeleton ReferenceSkeleton;
};
