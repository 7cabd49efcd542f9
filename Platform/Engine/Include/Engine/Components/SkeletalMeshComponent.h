// Stand-in for the engine's Components/SkeletalMeshComponent.h: a skinned mesh component driven
// by an animation instance.
#pragma once

#include "BoneIndices.h"
#include "Components/SkinnedMeshComponent.h"
#include "CoreMinimal.h"

#include "SkeletalMeshComponent.generated.h"

class UAnimInstance;

UCLASS(Blueprintable)
class ENGINE_API USkeletalMeshComponent : public USkinnedMeshComponent
{
    GENERATED_BODY()

    friend struct FAnimInstanceProxyStandInAccess;

public:
    // Created by the component for its mesh; the component is its outer.
    UPROPERTY(transient)
    UAnimInstance* AnimScriptInstance = nullptr;

    // Mesh bone indices the animation evaluates at the current LOD (sorted, parents included).
    TArray<FBoneIndexType> RequiredBones;
    // False when the mesh or the LOD changed since RequiredBones was computed.
    bool bRequiredBonesUpToDate = false;

    // The animation Blueprint class an instance is made of once the component has a mesh.
    UPROPERTY(EditAnywhere, Category = "Animation")
    UClass* AnimClass = nullptr;

    UAnimInstance* GetAnimInstance() const { return AnimScriptInstance; }
    // With bReinitPose, an animation class already set gets a new instance for the new mesh.
    void SetSkeletalMesh(USkeletalMesh* NewMesh, bool bReinitPose = true) override;
    // Replaces the animation instance with one of NewClass (a UAnimInstance subclass), made now when
    // the component has a mesh, else when it gets one. Null removes the instance and the class.
    void SetAnimInstanceClass(UClass* NewClass);
    // Computes RequiredBones for the LOD and hands them to the animation instance, whose graph then
    // caches bones at its next update.
    void RecalcRequiredBones(int32 LODIndex);

private:
    void InitAnimScriptInstance();
    void ClearAnimScriptInstance();
};
