// Stand-in for the engine's BoneContainer.h: the bones a pose holds at the current LOD
// (FBoneContainer) and the named bone references animation nodes resolve against it.
#pragma once

#include "BoneIndices.h"
#include "CoreMinimal.h"
#include "ReferenceSkeleton.h"
#include "UObject/ObjectMacros.h"

#include "BoneContainer.generated.h"

class UObject;
class USkeletalMesh;
class USkeleton;

struct FCurveEvaluationOption
{
    bool bAllowCurveEvaluation;
    const TArray<FName>* DisallowedList;
    int32 LODIndex;

    FCurveEvaluationOption(bool bInAllowCurveEvaluation = true, const TArray<FName>* InDisallowedList = nullptr, int32 InLODIndex = 0)
        : bAllowCurveEvaluation(bInAllowCurveEvaluation), DisallowedList(InDisallowedList), LODIndex(InLODIndex)
    {
    }
};

// The required bones of an asset (normally a skeletal mesh at one LOD): mesh bone indices in
// increasing order, each with its parents present. A compact pose index is a position in that list.
// Built on the game thread when the required bones change; read by evaluation on any thread.
struct ENGINE_API FBoneContainer
{
public:
    FBoneContainer();
    FBoneContainer(const TArray<FBoneIndexType>& InRequiredBoneIndexArray, const FCurveEvaluationOption& CurveEvalOption, UObject& InAsset);

    // InAsset is a USkeletalMesh (whose Skeleton gives the skeleton indices) or a USkeleton.
    void InitializeTo(const TArray<FBoneIndexType>& InRequiredBoneIndexArray, const FCurveEvaluationOption& CurveEvalOption, UObject& InAsset);

    // An asset, its reference skeleton and at least one required bone.
    bool IsValid() const { return Asset != nullptr && RefSkeleton != nullptr && BoneIndicesArray.Num() > 0; }

    UObject* GetAsset() const { return Asset; }
    USkeletalMesh* GetSkeletalMeshAsset() const { return AssetSkeletalMesh; }
    USkeleton* GetSkeletonAsset() const { return AssetSkeleton; }

    // Compact pose index -> mesh bone index.
    const TArray<FBoneIndexType>& GetBoneIndicesArray() const { return BoneIndicesArray; }
    const TArray<FTransform>& GetRefPoseArray() const { return RefSkeleton->GetRefBonePose(); }
    const FTransform& GetRefPoseTransform(const FCompactPoseBoneIndex& BoneIndex) const
    {
        return RefSkeleton->GetRefBonePose()[BoneIndicesArray[BoneIndex.GetInt()]];
    }
    const TArray<FCompactPoseBoneIndex>& GetCompactPoseParentBoneArray() const { return CompactPoseParentBones; }
    const FReferenceSkeleton& GetReferenceSkeleton() const { return *RefSkeleton; }

    // Bones of the asset's reference skeleton (not only the required ones).
    int32 GetNumBones() const { return RefSkeleton->GetNum(); }
    int32 GetCompactPoseNumBones() const { return BoneIndicesArray.Num(); }

    // Mesh bone index of the bone of that name, INDEX_NONE when the asset has none.
    int32 GetPoseBoneIndexForBoneName(const FName& BoneName) const;
    int32 GetParentBoneIndex(const int32 BoneIndex) const;
    FCompactPoseBoneIndex GetParentBoneIndex(const FCompactPoseBoneIndex& BoneIndex) const;
    int32 GetDepthBetweenBones(const int32 BoneIndex, const int32 ParentBoneIndex) const;
    bool BoneIsChildOf(const int32 BoneIndex, const int32 ParentBoneIndex) const;
    bool BoneIsChildOf(const FCompactPoseBoneIndex& BoneIndex, const FCompactPoseBoneIndex& ParentBoneIndex) const;

    // Whether the mesh bone index is one of the required bones.
    bool Contains(FBoneIndexType NewIndex) const { return BoneSwitchArray.IsValidIndex(NewIndex) && BoneSwitchArray[NewIndex] != 0; }

    const TArray<int32>& GetSkeletonToPoseBoneIndexArray() const { return SkeletonToPoseBoneIndexArray; }
    const TArray<int32>& GetPoseToSkeletonBoneIndexArray() const { return PoseToSkeletonBoneIndexArray; }

    int32 GetSkeletonIndex(const FCompactPoseBoneIndex& BoneIndex) const { return CompactPoseToSkeletonIndex[BoneIndex.GetInt()]; }
    FCompactPoseBoneIndex GetCompactPoseIndexFromSkeletonIndex(const int32 SkeletonIndex) const { return SkeletonToCompactPose[SkeletonIndex]; }
    FCompactPoseBoneIndex GetCompactPoseIndexFromSkeletonPoseIndex(const FSkeletonPoseBoneIndex& SkeletonIndex) const
    {
        return SkeletonToCompactPose[SkeletonIndex.GetInt()];
    }
    FMeshPoseBoneIndex GetMeshPoseIndexFromSkeletonPoseIndex(const FSkeletonPoseBoneIndex& SkeletonIndex) const
    {
        return FMeshPoseBoneIndex(SkeletonToPoseBoneIndexArray[SkeletonIndex.GetInt()]);
    }
    FSkeletonPoseBoneIndex GetSkeletonPoseIndexFromMeshPoseIndex(const FMeshPoseBoneIndex& MeshIndex) const
    {
        return FSkeletonPoseBoneIndex(PoseToSkeletonBoneIndexArray[MeshIndex.GetInt()]);
    }
    // INDEX_NONE when the mesh bone is not required.
    FCompactPoseBoneIndex MakeCompactPoseIndex(const FMeshPoseBoneIndex& MeshIndex) const;
    FMeshPoseBoneIndex MakeMeshPoseIndex(const FCompactPoseBoneIndex& CompactIndex) const
    {
        return FMeshPoseBoneIndex(GetBoneIndicesArray()[CompactIndex.GetInt()]);
    }

private:
    void Initialize(const FCurveEvaluationOption& CurveEvalOption);

    TArray<FBoneIndexType> BoneIndicesArray;
    // Per mesh bone: 1 when required.
    TArray<uint8> BoneSwitchArray;
    UObject* Asset;
    USkeletalMesh* AssetSkeletalMesh;
    USkeleton* AssetSkeleton;
    const FReferenceSkeleton* RefSkeleton;
    TArray<int32> SkeletonToPoseBoneIndexArray;
    TArray<int32> PoseToSkeletonBoneIndexArray;
    TArray<int32> CompactPoseToSkeletonIndex;
    TArray<FCompactPoseBoneIndex> SkeletonToCompactPose;
    TArray<FCompactPoseBoneIndex> CompactPoseParentBones;
};

// A bone named in a node's settings, resolved against the required bones when they are cached.
USTRUCT()
struct FBoneReference
{
    GENERATED_BODY()

    // The bone to control.
    UPROPERTY(EditAnywhere, Category = BoneReference)
    FName BoneName;

    // Mesh bone index after Initialize(FBoneContainer); skeleton bone index after
    // Initialize(USkeleton), which sets bUseSkeletonIndex.
    int32 BoneIndex : 31;
    uint32 bUseSkeletonIndex : 1;

    // Set by Initialize(FBoneContainer): the bone's place in the compact pose, or INDEX_NONE.
    FCompactPoseBoneIndex CachedCompactPoseIndex;

    FBoneReference() : BoneName(NAME_None), BoneIndex(INDEX_NONE), bUseSkeletonIndex(false), CachedCompactPoseIndex(INDEX_NONE) {}
    FBoneReference(const FName& InBoneName) : BoneName(InBoneName), BoneIndex(INDEX_NONE), bUseSkeletonIndex(false), CachedCompactPoseIndex(INDEX_NONE) {}

    bool operator==(const FBoneReference& Other) const { return BoneName == Other.BoneName; }
    bool operator!=(const FBoneReference& Other) const { return BoneName != Other.BoneName; }

    // Resolves BoneName to a mesh bone index and its compact pose index; true when the mesh has it.
    ENGINE_API bool Initialize(const FBoneContainer& RequiredBones);
    // Resolves BoneName to a skeleton bone index; no compact pose index is cached.
    ENGINE_API bool Initialize(const USkeleton* Skeleton);

    bool HasValidSetup() const { return BoneIndex != INDEX_NONE; }
    // The bone was resolved and is among the required bones.
    ENGINE_API bool IsValidToEvaluate(const FBoneContainer& RequiredBones) const;
    // The cached compact pose index is set (never so after Initialize(USkeleton)).
    bool IsValidToEvaluate() const { return !bUseSkeletonIndex && CachedCompactPoseIndex != INDEX_NONE; }

    void InvalidateCachedBoneIndex()
    {
        BoneIndex = INDEX_NONE;
        CachedCompactPoseIndex = FCompactPoseBoneIndex(INDEX_NONE);
    }

    ENGINE_API FSkeletonPoseBoneIndex GetSkeletonPoseIndex(const FBoneContainer& RequiredBones) const;
    ENGINE_API FMeshPoseBoneIndex GetMeshPoseIndex(const FBoneContainer& RequiredBones) const;
    // Through the skeleton-to-compact table when the reference holds a skeleton index (INDEX_NONE
    // when it holds none), else the cached compact pose index.
    FCompactPoseBoneIndex GetCompactPoseIndex(const FBoneContainer& RequiredBones) const
    {
        if (bUseSkeletonIndex)
        {
            if (BoneIndex != INDEX_NONE)
            {
                return RequiredBones.GetCompactPoseIndexFromSkeletonPoseIndex(FSkeletonPoseBoneIndex(BoneIndex));
            }
            return FCompactPoseBoneIndex(INDEX_NONE);
        }
        return CachedCompactPoseIndex;
    }
};
