// Stand-in for the engine's BonePose.h: local-space poses over the required bones (FCompactPose)
// and the component-space pose computed from one on demand (FCSPose).
#pragma once

#include "Animation/AnimTypes.h"
#include "BoneContainer.h"
#include "BoneIndices.h"
#include "CoreMinimal.h"

// Where a pose's bone array lives. The engine puts evaluation poses on a per-thread stack; the
// stand-in allocates both kinds on the heap, and the tags only keep the two pose types apart.
class FAnimStackAllocator
{
};
class FAnimHeapAllocator
{
};

// A new component-space transform for one bone, as skeletal controls return them.
struct FBoneTransform
{
    FCompactPoseBoneIndex BoneIndex;
    FTransform Transform;

    FBoneTransform() : BoneIndex(INDEX_NONE) {}
    FBoneTransform(FCompactPoseBoneIndex InBoneIndex, const FTransform& InTransform) : BoneIndex(InBoneIndex), Transform(InTransform) {}
};

// Orders bone transforms parents-first, the order LocalBlendCSBoneTransforms requires.
struct FCompareBoneTransformIndex
{
    FORCEINLINE bool operator()(const FBoneTransform& A, const FBoneTransform& B) const { return A.BoneIndex < B.BoneIndex; }
};

// Iterates compact pose indices forwards or backwards.
struct FCompactPoseBoneIndexIterator
{
    int32 Index;
    explicit FCompactPoseBoneIndexIterator(int32 InIndex) : Index(InIndex) {}
    FCompactPoseBoneIndexIterator& operator++()
    {
        ++Index;
        return *this;
    }
    bool operator==(const FCompactPoseBoneIndexIterator& Rhs) const { return Index == Rhs.Index; }
    bool operator!=(const FCompactPoseBoneIndexIterator& Rhs) const { return Index != Rhs.Index; }
    FCompactPoseBoneIndex operator*() const { return FCompactPoseBoneIndex(Index); }
};

struct FCompactPoseBoneIndexReverseIterator
{
    int32 Index;
    explicit FCompactPoseBoneIndexReverseIterator(int32 InIndex) : Index(InIndex) {}
    FCompactPoseBoneIndexReverseIterator& operator++()
    {
        --Index;
        return *this;
    }
    bool operator==(const FCompactPoseBoneIndexReverseIterator& Rhs) const { return Index == Rhs.Index; }
    bool operator!=(const FCompactPoseBoneIndexReverseIterator& Rhs) const { return Index != Rhs.Index; }
    FCompactPoseBoneIndex operator*() const { return FCompactPoseBoneIndex(Index); }
};

template <typename IterType>
struct FCompactPoseBoneIndexRange
{
    IterType Begin;
    IterType End;
    IterType begin() const { return Begin; }
    IterType end() const { return End; }
};

// One local-space (parent-relative) transform per required bone of its bone container, which must
// outlive the pose. Owned by whoever evaluates it; not shared between threads.
template <typename InAllocator>
struct FBaseCompactPose
{
public:
    typedef FCompactPoseBoneIndex BoneIndexType;
    typedef InAllocator AllocatorType;

    FBaseCompactPose() : BoneContainer(nullptr) {}

    // Sizes the pose for the container's required bones; their transforms are undefined until set.
    void SetBoneContainer(const FBoneContainer* InBoneContainer)
    {
        check(InBoneContainer && InBoneContainer->IsValid());
        BoneContainer = InBoneContainer;
        Bones.SetNum(BoneContainer->GetCompactPoseNumBones());
    }
    const FBoneContainer& GetBoneContainer() const
    {
        check(BoneContainer && BoneContainer->IsValid());
        return *BoneContainer;
    }

    bool IsValid() const { return BoneContainer && BoneContainer->IsValid(); }
    int32 GetNumBones() const { return Bones.Num(); }
    bool IsValidIndex(const BoneIndexType& BoneIndex) const { return Bones.IsValidIndex(BoneIndex.GetInt()); }

    FTransform& operator[](const BoneIndexType& BoneIndex) { return Bones[BoneIndex.GetInt()]; }
    const FTransform& operator[](const BoneIndexType& BoneIndex) const { return Bones[BoneIndex.GetInt()]; }
    const TArray<FTransform>& GetBones() const { return Bones; }

    // INDEX_NONE for the root.
    BoneIndexType GetParentBoneIndex(const BoneIndexType& BoneIndex) const { return GetBoneContainer().GetParentBoneIndex(BoneIndex); }
    const FTransform& GetRefPose(const BoneIndexType& BoneIndex) const { return GetBoneContainer().GetRefPoseTransform(BoneIndex); }

    void ResetToRefPose()
    {
        const FBoneContainer& Container = GetBoneContainer();
        Bones.SetNum(Container.GetCompactPoseNumBones());
        for (int32 Index = 0; Index < Bones.Num(); ++Index)
        {
            Bones[Index] = Container.GetRefPoseTransform(FCompactPoseBoneIndex(Index));
        }
    }
    void ResetToRefPose(const FBoneContainer& RequiredBones)
    {
        BoneContainer = &RequiredBones;
        ResetToRefPose();
    }
    void ResetToAdditiveIdentity()
    {
        for (FTransform& Bone : Bones)
        {
            Bone = FTransform(FQuat::Identity, FVector::ZeroVector, FVector::ZeroVector);
        }
    }

    template <typename OtherAllocator>
    void CopyBonesFrom(const FBaseCompactPose<OtherAllocator>& SrcPose)
    {
        BoneContainer = &SrcPose.GetBoneContainer();
        Bones = SrcPose.GetBones();
    }
    template <typename OtherAllocator>
    void CopyBonesTo(FBaseCompactPose<OtherAllocator>& DestPose) const
    {
        DestPose.CopyBonesFrom(*this);
    }
    void MoveBonesFrom(FBaseCompactPose& SrcPose)
    {
        BoneContainer = SrcPose.BoneContainer;
        Bones = MoveTemp(SrcPose.Bones);
        SrcPose.BoneContainer = nullptr;
    }
    void Empty()
    {
        BoneContainer = nullptr;
        Bones.Empty();
    }

    void NormalizeRotations()
    {
        for (FTransform& Bone : Bones)
        {
            Bone.NormalizeRotation();
        }
    }
    bool IsNormalized() const
    {
        for (const FTransform& Bone : Bones)
        {
            if (!Bone.IsRotationNormalized())
            {
                return false;
            }
        }
        return true;
    }
    bool ContainsNaN() const
    {
        for (const FTransform& Bone : Bones)
        {
            if (Bone.ContainsNaN())
            {
                return true;
            }
        }
        return false;
    }

    FCompactPoseBoneIndexIterator MakeBeginIter() const { return FCompactPoseBoneIndexIterator(0); }
    FCompactPoseBoneIndexIterator MakeEndIter() const { return FCompactPoseBoneIndexIterator(Bones.Num()); }
    FCompactPoseBoneIndexRange<FCompactPoseBoneIndexIterator> ForEachBoneIndex() const { return {MakeBeginIter(), MakeEndIter()}; }
    FCompactPoseBoneIndexRange<FCompactPoseBoneIndexReverseIterator> ForEachBoneIndexReverse() const
    {
        return {FCompactPoseBoneIndexReverseIterator(Bones.Num() - 1), FCompactPoseBoneIndexReverseIterator(-1)};
    }
    BoneIndexType GetLastBoneIndex() const { return BoneIndexType(Bones.Num() - 1); }

private:
    template <typename OtherAllocator>
    friend struct FBaseCompactPose;

    TArray<FTransform> Bones;
    const FBoneContainer* BoneContainer;
};

// The pose of an evaluation.
struct FCompactPose : public FBaseCompactPose<FAnimStackAllocator>
{
};

// A pose kept across evaluations (cached poses, a node's saved state).
struct FCompactHeapPose : public FBaseCompactPose<FAnimHeapAllocator>
{
};

// The component-space view of a pose. It holds, per bone, either the local transform (not yet
// computed in component space) or the component-space one (computed or set), and computes a bone's
// component-space transform when first asked: its local transform composed with its parent's
// current component-space one. Setting a bone's component-space transform replaces its value and
// does NOT update children already computed, which keep their earlier component-space transforms;
// SafeSetCSBoneTransforms is the call that keeps computed children attached.
template <class PoseType>
struct FCSPose
{
    typedef typename PoseType::BoneIndexType BoneIndexType;
    typedef typename PoseType::AllocatorType AllocatorType;

    const PoseType& GetPose() const { return Pose; }

    // The reference pose of the container, nothing computed but the root.
    void InitPose(const FBoneContainer* InBoneContainer)
    {
        Pose.SetBoneContainer(InBoneContainer);
        Pose.ResetToRefPose();
        ResetFlags();
    }
    // SrcPose's local transforms, nothing computed but the root.
    void InitPose(const PoseType& SrcPose)
    {
        Pose.CopyBonesFrom(SrcPose);
        ResetFlags();
    }
    void InitPose(PoseType&& SrcPose)
    {
        Pose.MoveBonesFrom(SrcPose);
        ResetFlags();
    }
    template <typename OtherPoseType>
    void CopyPose(const OtherPoseType& SrcPose)
    {
        Pose.CopyBonesFrom(SrcPose.GetPose());
        ComponentSpaceFlags = SrcPose.GetComponentSpaceFlags();
    }
    void Empty()
    {
        Pose.Empty();
        ComponentSpaceFlags.Empty();
    }

    const FBoneContainer& GetBoneContainer() const { return Pose.GetBoneContainer(); }
    const TArray<uint8>& GetComponentSpaceFlags() const { return ComponentSpaceFlags; }

    // Computes the bone (and the ancestors it needs) on first use in this pose.
    const FTransform& GetComponentSpaceTransform(BoneIndexType BoneIndex)
    {
        check(Pose.IsValidIndex(BoneIndex));
        check(!Pose[BoneIndex].ContainsNaN());
        if (ComponentSpaceFlags[BoneIndex.GetInt()] == 0)
        {
            CalculateComponentSpaceTransform(BoneIndex);
        }
        check(!Pose[BoneIndex].ContainsNaN());
        return Pose[BoneIndex];
    }

    // Overwrites the bone's component-space transform and marks it computed; children keep what they
    // had (see the type's comment).
    void SetComponentSpaceTransform(BoneIndexType BoneIndex, const FTransform& NewTransform)
    {
        check(Pose.IsValidIndex(BoneIndex));
        Pose[BoneIndex] = NewTransform;
        ComponentSpaceFlags[BoneIndex.GetInt()] = 1;
    }

    // The bone's transform relative to its parent's current component-space one.
    FTransform GetLocalSpaceTransform(BoneIndexType BoneIndex)
    {
        check(Pose.IsValidIndex(BoneIndex));
        if (ComponentSpaceFlags[BoneIndex.GetInt()] != 0)
        {
            const BoneIndexType ParentIndex = Pose.GetParentBoneIndex(BoneIndex);
            if (ParentIndex != INDEX_NONE)
            {
                const FTransform& ParentTransform = GetComponentSpaceTransform(ParentIndex);
                return Pose[BoneIndex].GetRelativeTransform(ParentTransform);
            }
        }
        return Pose[BoneIndex];
    }

    // Must not be called for a bone already computed.
    void CalculateComponentSpaceTransform(BoneIndexType BoneIndex)
    {
        check(ComponentSpaceFlags[BoneIndex.GetInt()] == 0);
        const BoneIndexType ParentIndex = Pose.GetParentBoneIndex(BoneIndex);
        // The root is computed from the start, so every bone that gets here has a parent.
        check(ParentIndex != INDEX_NONE);
        if (ComponentSpaceFlags[ParentIndex.GetInt()] == 0)
        {
            CalculateComponentSpaceTransform(ParentIndex);
        }
        check(!Pose[ParentIndex].ContainsNaN());
        Pose[BoneIndex] = Pose[BoneIndex] * Pose[ParentIndex];
        Pose[BoneIndex].NormalizeRotation();
        check(!Pose[BoneIndex].ContainsNaN());
        ComponentSpaceFlags[BoneIndex.GetInt()] = 1;
    }

    // Back to local space relative to the parent's component-space transform; the parent must be
    // computed. The root stays as it is.
    void ConvertBoneToLocalSpace(BoneIndexType BoneIndex)
    {
        if (!BoneIndex.IsRootBone() && ComponentSpaceFlags[BoneIndex.GetInt()] == 1)
        {
            const BoneIndexType ParentIndex = Pose.GetParentBoneIndex(BoneIndex);
            check(ComponentSpaceFlags[ParentIndex.GetInt()] == 1);
            Pose[BoneIndex].SetToRelativeTransform(Pose[ParentIndex]);
            ComponentSpaceFlags[BoneIndex.GetInt()] = 0;
        }
    }

    // Sets the bones' component-space transforms (BoneTransforms sorted parents-first, not empty) and
    // turns their already computed descendants back into local space first, so that those follow
    // the new transforms when next asked.
    void SafeSetCSBoneTransforms(const TArray<FBoneTransform>& BoneTransforms)
    {
        check(BoneTransforms.Num() > 0);
        BonesToConvert.Reset();
        for (const FBoneTransform& BoneTransform : BoneTransforms)
        {
            if (ComponentSpaceFlags[BoneTransform.BoneIndex.GetInt()] == 1)
            {
                BonesToConvert.Add(BoneTransform.BoneIndex);
            }
        }
        // Entries from here on are descendants; the bones themselves are about to be overwritten.
        const int32 FirstDescendant = BonesToConvert.Num();
        for (int32 Index = BoneTransforms[0].BoneIndex.GetInt(); Index < Pose.GetNumBones(); ++Index)
        {
            const BoneIndexType BoneIndex(Index);
            if (ComponentSpaceFlags[Index] == 1 && BonesToConvert.Contains(Pose.GetParentBoneIndex(BoneIndex)) &&
                !BonesToConvert.Contains(BoneIndex))
            {
                BonesToConvert.Add(BoneIndex);
            }
        }
        // Children before parents, so that each converts against its parent's old transform.
        for (int32 Index = BonesToConvert.Num() - 1; Index >= FirstDescendant; --Index)
        {
            ConvertBoneToLocalSpace(BonesToConvert[Index]);
        }
        for (const FBoneTransform& BoneTransform : BoneTransforms)
        {
            const BoneIndexType ParentIndex = Pose.GetParentBoneIndex(BoneTransform.BoneIndex);
            if (ParentIndex != INDEX_NONE && ComponentSpaceFlags[ParentIndex.GetInt()] == 0)
            {
                CalculateComponentSpaceTransform(ParentIndex);
            }
            SetComponentSpaceTransform(BoneTransform.BoneIndex, BoneTransform.Transform);
        }
    }

    // Applies BoneTransforms (component space, sorted parents-first) with weight Alpha: fully with
    // SafeSetCSBoneTransforms near 1, not at all near 0, else by blending each bone's local transform
    // towards the one the new component-space transform implies.
    void LocalBlendCSBoneTransforms(const TArray<FBoneTransform>& BoneTransforms, float Alpha)
    {
        if (Alpha < ZERO_ANIMWEIGHT_THRESH)
        {
            return;
        }
        for (int32 Index = 1; Index < BoneTransforms.Num(); ++Index)
        {
            check(BoneTransforms[Index].BoneIndex >= BoneTransforms[Index - 1].BoneIndex);
        }
        if (BoneTransforms.Num() == 0)
        {
            return;
        }
        if (Alpha >= 1.f - ZERO_ANIMWEIGHT_THRESH)
        {
            SafeSetCSBoneTransforms(BoneTransforms);
            return;
        }

        BoneMask.Reset();
        BoneMask.AddZeroed(Pose.GetNumBones());
        TArray<FBoneTransform> LocalTargets;
        LocalTargets.Reserve(BoneTransforms.Num());
        for (const FBoneTransform& BoneTransform : BoneTransforms)
        {
            const BoneIndexType ParentIndex = Pose.GetParentBoneIndex(BoneTransform.BoneIndex);
            FTransform LocalTarget = BoneTransform.Transform;
            if (ParentIndex != INDEX_NONE)
            {
                // A parent that is itself being set counts with its new transform.
                const FBoneTransform* NewParent = nullptr;
                for (const FBoneTransform& Candidate : BoneTransforms)
                {
                    if (Candidate.BoneIndex == ParentIndex)
                    {
                        NewParent = &Candidate;
                        break;
                    }
                }
                const FTransform ParentTransform = NewParent ? NewParent->Transform : GetComponentSpaceTransform(ParentIndex);
                LocalTarget = BoneTransform.Transform.GetRelativeTransform(ParentTransform);
            }
            LocalTargets.Emplace(BoneTransform.BoneIndex, LocalTarget);
            BoneMask[BoneTransform.BoneIndex.GetInt()] = 1;
        }
        // The bones being set and all their descendants go back to local space.
        for (int32 Index = 1; Index < Pose.GetNumBones(); ++Index)
        {
            const BoneIndexType ParentIndex = Pose.GetParentBoneIndex(BoneIndexType(Index));
            BoneMask[Index] |= BoneMask[ParentIndex.GetInt()];
        }
        for (int32 Index = Pose.GetNumBones() - 1; Index > 0; --Index)
        {
            if (BoneMask[Index] != 0)
            {
                ConvertBoneToLocalSpace(BoneIndexType(Index));
            }
        }
        for (const FBoneTransform& LocalTarget : LocalTargets)
        {
            check(ComponentSpaceFlags[LocalTarget.BoneIndex.GetInt()] == 0 || LocalTarget.BoneIndex.IsRootBone());
            Pose[LocalTarget.BoneIndex].BlendWith(LocalTarget.Transform, Alpha);
        }
    }

    // Writes the local-space pose: computed bones are expressed relative to their parent's value
    // here, which is taken as a component-space transform (as the engine does: a bone set without its
    // parent computed converts against the parent's local transform).
    void ConvertToLocalPoses(PoseType& OutPose) const
    {
        OutPose.CopyBonesFrom(Pose);
        for (int32 Index = Pose.GetNumBones() - 1; Index > 0; --Index)
        {
            const BoneIndexType BoneIndex(Index);
            if (ComponentSpaceFlags[Index] != 0)
            {
                const BoneIndexType ParentIndex = Pose.GetParentBoneIndex(BoneIndex);
                OutPose[BoneIndex].SetToRelativeTransform(OutPose[ParentIndex]);
                OutPose[BoneIndex].NormalizeRotation();
            }
        }
    }

    static void ConvertComponentPosesToLocalPoses(const FCSPose& InPose, PoseType& OutPose) { InPose.ConvertToLocalPoses(OutPose); }
    static void ConvertComponentPosesToLocalPoses(FCSPose&& InPose, PoseType& OutPose) { InPose.ConvertToLocalPoses(OutPose); }

protected:
    void ResetFlags()
    {
        ComponentSpaceFlags.Reset();
        ComponentSpaceFlags.AddZeroed(Pose.GetNumBones());
        // The root's local transform is its component-space one.
        if (ComponentSpaceFlags.Num() > 0)
        {
            ComponentSpaceFlags[0] = 1;
        }
    }

    PoseType Pose;
    // Per bone: 1 when Pose holds its component-space transform, 0 when its local one.
    TArray<uint8> ComponentSpaceFlags;
    TArray<uint8> BoneMask;
    TArray<BoneIndexType> BonesToConvert;
};
