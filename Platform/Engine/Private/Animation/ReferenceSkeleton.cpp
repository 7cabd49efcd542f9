/*
 * Keeps every bone twice, as raw and final copies of its info, pose and name-to-index map. Add
 * writes only the raw copy, and RebuildRefSkeleton copies raw over final.
 * FReferenceSkeletonModifier runs that rebuild from its destructor, so bones added through a
 * modifier become visible to FindBoneIndex only when it goes out of scope. Bones are stored
 * parent-first, and the depth and child searches rely on that.
 */
#include "ReferenceSkeleton.h"

int32 FReferenceSkeleton::FindBoneIndex(const FName& BoneName) const
{
    // A None name never matches, even if such a key exists.
    if (BoneName.IsNone())
    {
        return INDEX_NONE;
    }
    const int32* Found = FinalNameToIndexMap.Find(BoneName);
    return Found ? *Found : INDEX_NONE;
}

int32 FReferenceSkeleton::FindRawBoneIndex(const FName& BoneName) const
{
    if (BoneName.IsNone())
    {
        return INDEX_NONE;
    }
    const int32* Found = RawNameToIndexMap.Find(BoneName);
    return Found ? *Found : INDEX_NONE;
}

int32 FReferenceSkeleton::GetDepthBetweenBones(const int32 BoneIndex, const int32 ParentBoneIndex) const
{
    // An ancestor always has a lower index, so a higher ParentBoneIndex is rejected without
    // walking. For bone 5 with parent 2 and grandparent 0, the depth to 0 is 2, and to itself 0.
    if (BoneIndex >= ParentBoneIndex)
    {
        int32 Depth = 0;
        for (int32 Current = BoneIndex; Current != INDEX_NONE; Current = GetParentIndex(Current), ++Depth)
        {
            if (Current == ParentBoneIndex)
            {
                return Depth;
            }
        }
    }
    return INDEX_NONE;
}

bool FReferenceSkeleton::BoneIsChildOf(const int32 ChildBoneIndex, const int32 ParentBoneIndex) const
{
    // Excludes the bone itself; otherwise any positive depth counts as a descendant.
    if (ChildBoneIndex == ParentBoneIndex)
    {
        return false;
    }
    return GetDepthBetweenBones(ChildBoneIndex, ParentBoneIndex) > 0;
}

int32 FReferenceSkeleton::GetDirectChildBones(int32 ParentBoneIndex, TArray<int32>& Children) const
{
    Children.Reset();
    // Children always come after their parent; passing INDEX_NONE starts at 0 and collects the
    // root.
    for (int32 Index = ParentBoneIndex + 1; Index < GetNum(); ++Index)
    {
        if (GetParentIndex(Index) == ParentBoneIndex)
        {
            Children.Add(Index);
        }
    }
    return Children.Num();
}

void FReferenceSkeleton::Empty(int32 Size)
{
    RawRefBoneInfo.Empty(Size);
    RawRefBonePose.Empty(Size);
    // The final copies are cleared too, so lookups fail until a rebuild.
    FinalRefBoneInfo.Empty(Size);
    FinalRefBonePose.Empty(Size);
    RawNameToIndexMap.Empty();
    FinalNameToIndexMap.Empty();
}

void FReferenceSkeleton::Add(const FMeshBoneInfo& BoneInfo, const FTransform& BonePose)
{
    const int32 BoneIndex = RawRefBoneInfo.Num();
    // Parent-first order is what every pose computation relies on.
    check((BoneIndex == 0 && BoneInfo.ParentIndex == INDEX_NONE) || (BoneIndex > 0 && BoneInfo.ParentIndex >= 0 && BoneInfo.ParentIndex < BoneIndex));
    RawRefBoneInfo.Add(BoneInfo);
    RawRefBonePose.Add(BonePose);
    // Stored rotations are normalized on entry.
    RawRefBonePose[BoneIndex].NormalizeRotation();
    RawNameToIndexMap.Add(BoneInfo.Name, BoneIndex);
}

void FReferenceSkeleton::RebuildRefSkeleton()
{
    FinalRefBoneInfo = RawRefBoneInfo;
    FinalRefBonePose = RawRefBonePose;
    FinalNameToIndexMap = RawNameToIndexMap;
}

FReferenceSkeletonModifier::~FReferenceSkeletonModifier() { RefSkeleton.RebuildRefSkeleton(); }

void FReferenceSkeletonModifier::Add(const FMeshBoneInfo& BoneInfo, const FTransform& BonePose)
{
    if (BoneInfo.Name.IsNone())
    {
        UE_LOG(LogTemp, Warning, TEXT("FReferenceSkeletonModifier::Add: a bone needs a name"));
        return;
    }
    // Checked against the raw map, so bones added earlier through the same modifier also count as
    // duplicates.
    if (RefSkeleton.FindRawBoneIndex(BoneInfo.Name) != INDEX_NONE)
    {
        UE_LOG(LogTemp, Warning, TEXT("FReferenceSkeletonModifier::Add: the reference skeleton already has a bone named %s"),
               *BoneInfo.Name.ToString());
        return;
    }
    RefSkeleton.Add(BoneInfo, BonePose);
}

void FReferenceSkeletonModifier::UpdateRefPoseTransform(const int32 BoneIndex, const FTransform& BonePose)
{
    check(RefSkeleton.RawRefBonePose.IsValidIndex(BoneIndex));
    // Writes only the raw pose; the final pose follows when the modifier is destroyed.
    RefSkeleton.RawRefBonePose[BoneIndex] = BonePose;
    RefSkeleton.RawRefBonePose[BoneIndex].NormalizeRotation();
}
