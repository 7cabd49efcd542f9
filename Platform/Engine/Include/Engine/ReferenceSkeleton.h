// Stand-in for the engine's ReferenceSkeleton.h: a bone hierarchy with its reference pose.
#pragma once

#include "CoreMinimal.h"

class USkeleton;

// One bone of a reference skeleton: its name and the index of its parent (INDEX_NONE for the root).
struct FMeshBoneInfo
{
    FName Name;
    // Always below the bone's own index: parents come before their children.
    int32 ParentIndex;
#if WITH_EDITORONLY_DATA
    // The name the bone had in the source file, before the engine cleaned it.
    FString ExportName;
#endif

    FMeshBoneInfo() : Name(NAME_None), ParentIndex(INDEX_NONE) {}
    FMeshBoneInfo(const FName& InName, const FString& InExportName, int32 InParentIndex)
        : Name(InName), ParentIndex(InParentIndex)
#if WITH_EDITORONLY_DATA
          , ExportName(InExportName)
#endif
    {
    }

    bool operator==(const FMeshBoneInfo& B) const { return Name == B.Name; }
};

// The bones of a mesh or skeleton in parent-first order, each with its local reference transform.
// Built only through FReferenceSkeletonModifier. The "raw" bones are the imported ones; without
// virtual bones (which the stand-in does not model) the final lists equal the raw ones.
struct ENGINE_API FReferenceSkeleton
{
    FReferenceSkeleton() = default;

    int32 GetNum() const { return FinalRefBoneInfo.Num(); }
    int32 GetRawBoneNum() const { return RawRefBoneInfo.Num(); }
    const TArray<FMeshBoneInfo>& GetRefBoneInfo() const { return FinalRefBoneInfo; }
    const TArray<FMeshBoneInfo>& GetRawRefBoneInfo() const { return RawRefBoneInfo; }
    // Local (parent-relative) reference transforms, one per bone.
    const TArray<FTransform>& GetRefBonePose() const { return FinalRefBonePose; }
    const TArray<FTransform>& GetRawRefBonePose() const { return RawRefBonePose; }

    bool IsValidIndex(int32 Index) const { return FinalRefBoneInfo.IsValidIndex(Index); }
    bool IsValidRawIndex(int32 Index) const { return RawRefBoneInfo.IsValidIndex(Index); }

    // INDEX_NONE when no bone has the name (names compare as FName does: case-insensitively).
    int32 FindBoneIndex(const FName& BoneName) const;
    int32 FindRawBoneIndex(const FName& BoneName) const;

    FName GetBoneName(const int32 BoneIndex) const { return FinalRefBoneInfo[BoneIndex].Name; }
    int32 GetParentIndex(const int32 BoneIndex) const { return FinalRefBoneInfo[BoneIndex].ParentIndex; }
    int32 GetRawParentIndex(const int32 BoneIndex) const { return RawRefBoneInfo[BoneIndex].ParentIndex; }

    // How many steps up from BoneIndex ParentBoneIndex is; INDEX_NONE when it is not an ancestor.
    int32 GetDepthBetweenBones(const int32 BoneIndex, const int32 ParentBoneIndex) const;
    bool BoneIsChildOf(const int32 ChildBoneIndex, const int32 ParentBoneIndex) const;
    // Fills Children with the bones whose parent is ParentBoneIndex; returns their number.
    int32 GetDirectChildBones(int32 ParentBoneIndex, TArray<int32>& Children) const;

    void Empty(int32 Size = 0);

private:
    friend struct FReferenceSkeletonModifier;

    void Add(const FMeshBoneInfo& BoneInfo, const FTransform& BonePose);
    void RebuildRefSkeleton();

    TArray<FMeshBoneInfo> RawRefBoneInfo;
    TArray<FTransform> RawRefBonePose;
    TArray<FMeshBoneInfo> FinalRefBoneInfo;
    TArray<FTransform> FinalRefBonePose;
    TMap<FName, int32> RawNameToIndexMap;
    TMap<FName, int32> FinalNameToIndexMap;
};

// The one way to change a reference skeleton: adds bones and moves reference transforms, and
// rebuilds the skeleton's lookups when it goes out of scope.
struct ENGINE_API FReferenceSkeletonModifier
{
    FReferenceSkeletonModifier(FReferenceSkeleton& InRefSkel, const USkeleton* InSkeleton) : RefSkeleton(InRefSkel), Skeleton(InSkeleton) {}
    ~FReferenceSkeletonModifier();

    FReferenceSkeletonModifier(const FReferenceSkeletonModifier&) = delete;
    FReferenceSkeletonModifier& operator=(const FReferenceSkeletonModifier&) = delete;

    // The bone's parent must already be in the skeleton (or be INDEX_NONE for the first bone); a
    // bone without a name or with a name the skeleton already has is refused.
    void Add(const FMeshBoneInfo& BoneInfo, const FTransform& BonePose);
    void UpdateRefPoseTransform(const int32 BoneIndex, const FTransform& BonePose);

    int32 FindBoneIndex(const FName& BoneName) const { return RefSkeleton.FindRawBoneIndex(BoneName); }
    const TArray<FMeshBoneInfo>& GetRefBoneInfo() const { return RefSkeleton.GetRawRefBoneInfo(); }
    const FReferenceSkeleton& GetReferenceSkeleton() const { return RefSkeleton; }

private:
    FReferenceSkeleton& RefSkeleton;
    const USkeleton* Skeleton;
};
