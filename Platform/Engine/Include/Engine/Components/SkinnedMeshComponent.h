// Stand-in for the engine's Components/SkinnedMeshComponent.h: a component drawing a skeletal mesh
// in a pose.
#pragma once

#include "Components/MeshComponent.h"
#include "CoreMinimal.h"

#include "SkinnedMeshComponent.generated.h"

class USkeletalMesh;

namespace EBoneSpaces
{
enum Type
{
    WorldSpace,
    ComponentSpace,
};
}

// Game thread. As in 4.26, SkeletalMesh and PredictedLODLevel are public members.
UCLASS(Abstract)
class ENGINE_API USkinnedMeshComponent : public UMeshComponent
{
    GENERATED_BODY()

public:
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "Mesh")
    USkeletalMesh* SkeletalMesh = nullptr;

    // The LOD the component draws (and animates) this frame; 0 is the most detailed.
    int32 PredictedLODLevel = 0;

    virtual void SetSkeletalMesh(USkeletalMesh* NewMesh, bool bReinitPose = true);

    // Mesh bone index of the bone of that name; INDEX_NONE without a mesh or such a bone.
    int32 GetBoneIndex(FName BoneName) const;
    FName GetBoneName(int32 BoneIndex) const;
    FName GetParentBone(FName BoneName) const;
    // Bones of the mesh's reference skeleton; 0 without a mesh.
    int32 GetNumBones() const;
    int32 GetPredictedLODLevel() const { return PredictedLODLevel; }

    // The pose last finished by the animation, per mesh bone, in component space.
    const TArray<FTransform>& GetComponentSpaceTransforms() const { return ComponentSpaceTransformsArray; }
    // A bone's world transform in the last finished pose.
    FTransform GetBoneTransform(int32 BoneIndex) const;
    // The location of the bone of that name in the last finished pose; the component's location
    // (world) or the origin (component space) when there is no such bone.
    FVector GetBoneLocation(FName BoneName, EBoneSpaces::Type Space = EBoneSpaces::WorldSpace) const;

protected:
    TArray<FTransform> ComponentSpaceTransformsArray;
};
