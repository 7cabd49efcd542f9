/*
 * Builds the index tables that convert between mesh pose, skeleton pose and compact pose bone
 * indices, for one skeletal mesh or skeleton asset and a list of required mesh bones. InitializeTo
 * stores the list and the asset, and Initialize derives every table from them, so the tables go
 * stale if either changes without another Initialize. The compact pose is the required bones in
 * list order, with parents taken from the mesh reference skeleton. FBoneReference resolves a bone
 * name against a container and caches its compact index, so the container must be initialized
 * first.
 */
#include "BoneContainer.h"

#include "Animation/Skeleton.h"
#include "Engine/SkeletalMesh.h"
#include "Templates/Casts.h"

// All pointers start null, so the container cannot be queried until InitializeTo has run.
FBoneContainer::FBoneContainer() : Asset(nullptr), AssetSkeletalMesh(nullptr), AssetSkeleton(nullptr), RefSkeleton(nullptr) {}

// Delegates to the default constructor so the pointers are null before InitializeTo fills them.
FBoneContainer::FBoneContainer(const TArray<FBoneIndexType>& InRequiredBoneIndexArray, const FCurveEvaluationOption& CurveEvalOption, UObject& InAsset)
    : FBoneContainer()
{
    InitializeTo(InRequiredBoneIndexArray, CurveEvalOption, InAsset);
}

void FBoneContainer::InitializeTo(const TArray<FBoneIndexType>& InRequiredBoneIndexArray, const FCurveEvaluationOption& CurveEvalOption, UObject& InAsset)
{
    // Order matters: Initialize asserts the list is strictly ascending.
    BoneIndicesArray = InRequiredBoneIndexArray;
    Asset = &InAsset;
    Initialize(CurveEvalOption);
}

void FBoneContainer::Initialize(const FCurveEvaluationOption& CurveEvalOption)
{
    RefSkeleton = nullptr;
    // For a mesh, its own reference skeleton gives the mesh indices and its Skeleton gives the
    // skeleton indices. For a bare skeleton, both come from one reference skeleton, so the two
    // index spaces coincide.
    AssetSkeletalMesh = Cast<USkeletalMesh>(Asset);
    if (AssetSkeletalMesh)
    {
        RefSkeleton = &AssetSkeletalMesh->RefSkeleton;
        AssetSkeleton = AssetSkeletalMesh->Skeleton;
    }
    else
    {
        AssetSkeleton = Cast<USkeleton>(Asset);
        if (AssetSkeleton)
        {
            RefSkeleton = &AssetSkeleton->GetReferenceSkeleton();
        }
    }
    // A container is made for a mesh with a skeleton, or for a skeleton.
    check(RefSkeleton && AssetSkeleton);

    const int32 NumMeshBones = RefSkeleton->GetNum();
    BoneSwitchArray.Reset();
    // Zeroed afresh, so flags from a previous initialization never survive; an entry is 1 only for
    // a listed bone.
    BoneSwitchArray.AddZeroed(NumMeshBones);
    for (int32 Index = 0; Index < BoneIndicesArray.Num(); ++Index)
    {
        const int32 MeshIndex = BoneIndicesArray[Index];
        // Sorted, within the mesh, and each bone's parent already listed.
        check(MeshIndex < NumMeshBones);
        // Strict ordering also rejects duplicates.
        check(Index == 0 || BoneIndicesArray[Index - 1] < MeshIndex);
        const int32 ParentIndex = RefSkeleton->GetParentIndex(MeshIndex);
        // Parents precede children in a reference skeleton, so with ascending order this requires
        // every listed bone's ancestors to be listed too; listing spine_02 without spine_01 trips
        // it.
        check(ParentIndex == INDEX_NONE || BoneSwitchArray[ParentIndex] != 0);
        BoneSwitchArray[MeshIndex] = 1;
    }

    const FReferenceSkeleton& SkeletonRef = AssetSkeleton->GetReferenceSkeleton();
    PoseToSkeletonBoneIndexArray.Reset();
    SkeletonToPoseBoneIndexArray.Reset();
    // Both maps match bones by name, and INDEX_NONE marks a bone the other side lacks.
    PoseToSkeletonBoneIndexArray.Init(INDEX_NONE, NumMeshBones);
    SkeletonToPoseBoneIndexArray.Init(INDEX_NONE, SkeletonRef.GetNum());
    for (int32 MeshIndex = 0; MeshIndex < NumMeshBones; ++MeshIndex)
    {
        const int32 SkeletonIndex = SkeletonRef.FindBoneIndex(RefSkeleton->GetBoneName(MeshIndex));
        PoseToSkeletonBoneIndexArray[MeshIndex] = SkeletonIndex;
        if (SkeletonIndex != INDEX_NONE)
        {
            SkeletonToPoseBoneIndexArray[SkeletonIndex] = MeshIndex;
        }
    }

    TArray<int32> MeshToCompact;
    // Holds each required mesh bone's position in BoneIndicesArray, and INDEX_NONE for bones that
    // are not required.
    MeshToCompact.Init(INDEX_NONE, NumMeshBones);
    CompactPoseToSkeletonIndex.Reset();
    CompactPoseParentBones.Reset();
    for (int32 Index = 0; Index < BoneIndicesArray.Num(); ++Index)
    {
        const int32 MeshIndex = BoneIndicesArray[Index];
        MeshToCompact[MeshIndex] = Index;
        CompactPoseToSkeletonIndex.Add(PoseToSkeletonBoneIndexArray[MeshIndex]);
        const int32 ParentMeshIndex = RefSkeleton->GetParentIndex(MeshIndex);
        // The parent has a lower mesh index, so it was listed earlier and MeshToCompact already
        // holds its slot; with list {0,1,5} and bone 5's parent 1, compact bone 2 gets parent 1.
        CompactPoseParentBones.Add(FCompactPoseBoneIndex(ParentMeshIndex == INDEX_NONE ? INDEX_NONE : MeshToCompact[ParentMeshIndex]));
    }
    SkeletonToCompactPose.Reset();
    for (int32 SkeletonIndex = 0; SkeletonIndex < SkeletonRef.GetNum(); ++SkeletonIndex)
    {
        const int32 MeshIndex = SkeletonToPoseBoneIndexArray[SkeletonIndex];
        // A skeleton bone that is in the mesh but not required also maps to INDEX_NONE.
        SkeletonToCompactPose.Add(FCompactPoseBoneIndex(MeshIndex == INDEX_NONE ? INDEX_NONE : MeshToCompact[MeshIndex]));
    }
}

// Returns a mesh pose index, not a compact one.
int32 FBoneContainer::GetPoseBoneIndexForBoneName(const FName& BoneName) const
{
    check(IsValid());
    return RefSkeleton->FindBoneIndex(BoneName);
}

int32 FBoneContainer::GetParentBoneIndex(const int32 BoneIndex) const
{
    check(IsValid());
    return RefSkeleton->GetParentIndex(BoneIndex);
}

FCompactPoseBoneIndex FBoneContainer::GetParentBoneIndex(const FCompactPoseBoneIndex& BoneIndex) const
{
    check(IsValid());
    // Takes a compact index from the current tables; a root bone yields INDEX_NONE.
    return CompactPoseParentBones[BoneIndex.GetInt()];
}

int32 FBoneContainer::GetDepthBetweenBones(const int32 BoneIndex, const int32 ParentBoneIndex) const
{
    check(IsValid());
    return RefSkeleton->GetDepthBetweenBones(BoneIndex, ParentBoneIndex);
}

bool FBoneContainer::BoneIsChildOf(const int32 BoneIndex, const int32 ParentBoneIndex) const
{
    check(IsValid());
    return RefSkeleton->BoneIsChildOf(BoneIndex, ParentBoneIndex);
}

bool FBoneContainer::BoneIsChildOf(const FCompactPoseBoneIndex& BoneIndex, const FCompactPoseBoneIndex& ParentBoneIndex) const
{
    check(IsValid());
    // The walk starts at the parent, so a bone is never its own child, and it ends after the root.
    for (FCompactPoseBoneIndex Current = GetParentBoneIndex(BoneIndex); Current != INDEX_NONE; Current = GetParentBoneIndex(Current))
    {
        if (Current == ParentBoneIndex)
        {
            return true;
        }
    }
    return false;
}

FCompactPoseBoneIndex FBoneContainer::MakeCompactPoseIndex(const FMeshPoseBoneIndex& MeshIndex) const
{
    if (MeshIndex == INDEX_NONE)
    {
        return FCompactPoseBoneIndex(INDEX_NONE);
    }
    // Linear search; a mesh bone that is not required yields INDEX_NONE.
    for (int32 Index = 0; Index < BoneIndicesArray.Num(); ++Index)
    {
        if (BoneIndicesArray[Index] == MeshIndex.GetInt())
        {
            return FCompactPoseBoneIndex(Index);
        }
    }
    return FCompactPoseBoneIndex(INDEX_NONE);
}

DEFINE_LOG_CATEGORY_STATIC(LogAnimation, Warning, All);

namespace
{
// Names typed into the editor may carry stray spaces; the editor trims them before looking up.
void TrimBoneName(FName& BoneName)
{
#if WITH_EDITOR
    // A None name is left unchanged, and outside editor builds the function does nothing.
    if (!BoneName.IsNone())
    {
        BoneName = FName(*BoneName.ToString().TrimStartAndEnd());
    }
#endif
}
}

bool FBoneReference::Initialize(const FBoneContainer& RequiredBones)
{
    TrimBoneName(BoneName);
    BoneIndex = RequiredBones.GetPoseBoneIndexForBoneName(BoneName);
    bUseSkeletonIndex = false;
    // Warns only when the skeleton lacks the name as well; a skeleton bone missing from the mesh
    // resolves to INDEX_NONE without a warning.
    if (BoneIndex == INDEX_NONE && !BoneName.IsNone())
    {
        const USkeleton* SkeletonAsset = RequiredBones.GetSkeletonAsset();
        if (SkeletonAsset && SkeletonAsset->GetReferenceSkeleton().FindBoneIndex(BoneName) == INDEX_NONE)
        {
            UE_LOG(LogAnimation, Warning, TEXT("FBoneReference::Initialize BoneIndex for Bone '%s' does not exist in Skeleton '%s'"),
                   *BoneName.ToString(), *SkeletonAsset->GetName());
        }
    }
    // Here BoneIndex is a mesh index, so the cached compact index is INDEX_NONE when the bone
    // exists but is not required.
    CachedCompactPoseIndex = RequiredBones.MakeCompactPoseIndex(GetMeshPoseIndex(RequiredBones));
    return BoneIndex != INDEX_NONE;
}

bool FBoneReference::Initialize(const USkeleton* Skeleton)
{
    // In this form BoneIndex holds a skeleton index, marked by bUseSkeletonIndex, and no compact
    // index is cached.
    if (Skeleton && !BoneName.IsNone())
    {
        TrimBoneName(BoneName);
        BoneIndex = Skeleton->GetReferenceSkeleton().FindBoneIndex(BoneName);
        bUseSkeletonIndex = true;
    }
    else
    {
        BoneIndex = INDEX_NONE;
    }
    CachedCompactPoseIndex = FCompactPoseBoneIndex(INDEX_NONE);
    return BoneIndex != INDEX_NONE;
}

bool FBoneReference::IsValidToEvaluate(const FBoneContainer& RequiredBones) const
{
    // Passes only when the index is set, the container is valid and Contains accepts the index
    // narrowed to FBoneIndexType.
    return BoneIndex != INDEX_NONE && RequiredBones.IsValid() && RequiredBones.Contains(static_cast<FBoneIndexType>(BoneIndex));
}

FSkeletonPoseBoneIndex FBoneReference::GetSkeletonPoseIndex(const FBoneContainer& RequiredBones) const
{
    if (BoneIndex == INDEX_NONE)
    {
        return FSkeletonPoseBoneIndex(INDEX_NONE);
    }
    // Converts through the container only when BoneIndex was stored as a mesh index.
    return bUseSkeletonIndex ? FSkeletonPoseBoneIndex(BoneIndex) : RequiredBones.GetSkeletonPoseIndexFromMeshPoseIndex(FMeshPoseBoneIndex(BoneIndex));
}

FMeshPoseBoneIndex FBoneReference::GetMeshPoseIndex(const FBoneContainer& RequiredBones) const
{
    if (BoneIndex == INDEX_NONE)
    {
        return FMeshPoseBoneIndex(INDEX_NONE);
    }
    // Converts through the container only when BoneIndex was stored as a skeleton index.
    return bUseSkeletonIndex ? RequiredBones.GetMeshPoseIndexFromSkeletonPoseIndex(FSkeletonPoseBoneIndex(BoneIndex)) : FMeshPoseBoneIndex(BoneIndex);
}
