// Stand-in for the engine's Engine/SkeletalMesh.h: USkeletalMesh, geometry skinned to a bone
// hierarchy.
#pragma once

#include "CoreMinimal.h"
#include "ReferenceSkeleton.h"
#include "Templates/UniquePtr.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "SkeletalMesh.generated.h"

class FSkeletalMeshModel;
class FSkeletalMeshRenderData;
class USkeleton;

// As in 4.26, Skeleton and RefSkeleton are public members (the accessor functions came later).
// The imported model exists only with editor-only data; the render data in every build once the
// mesh was built (AllocateResourceForRendering) and is what a packaged game reads.
UCLASS(hidecategories = Object, BlueprintType)
class ENGINE_API USkeletalMesh : public UObject
{
    GENERATED_BODY()

public:
    USkeletalMesh();
    ~USkeletalMesh();

#if WITH_EDITORONLY_DATA
    // The imported geometry (not used at runtime); never null on an editor mesh.
    FSkeletalMeshModel* GetImportedModel() const { return ImportedModel.Get(); }
#endif

    // Null until AllocateResourceForRendering.
    FSkeletalMeshRenderData* GetResourceForRendering() const { return SkeletalMeshRenderData.Get(); }
    // Replaces the render data with an empty one, which the caller fills.
    void AllocateResourceForRendering();

    UPROPERTY(Category = Mesh, AssetRegistrySearchable, VisibleAnywhere)
    USkeleton* Skeleton = nullptr;

    // The mesh's own bones; a subset of its skeleton's, in its own order.
    FReferenceSkeleton RefSkeleton;

private:
#if WITH_EDITORONLY_DATA
    TUniquePtr<FSkeletalMeshModel> ImportedModel;
#endif
    TUniquePtr<FSkeletalMeshRenderData> SkeletalMeshRenderData;
};
