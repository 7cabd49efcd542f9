// Bone references resolve by name against the required bones (mesh and compact indices) or against
// the skeleton (skeleton indices), which differ when the skeleton holds bones the mesh lacks.
#include "BoneContainer.h"

#include "AnimTestFixtures.h"
#include "Animation/Skeleton.h"
#include "Components/SkeletalMeshComponent.h"
#include "EngineTestHelpers.h"
#include "Engine/SkeletalMesh.h"

#include <gtest/gtest.h>

using namespace AnimTestFixtures;

namespace
{
// A skeleton whose order differs from the chain mesh's: root, tail (not in the mesh), then the
// chain's bones. Skeleton index = mesh index + 1 for every chain bone but the root.
void GiveChainASkeletonWithATail(UE::StandIn::FStandInCharacter& Character)
{
    USkeletalMesh* TailMesh = NewObject<USkeletalMesh>();
    {
        // The inner scope ends the modifier before TailMesh is merged, so the two added bones are
        // in place when the skeleton reads them.
        FReferenceSkeletonModifier Modifier(TailMesh->RefSkeleton, nullptr);
        Modifier.Add(FMeshBoneInfo(FName(TEXT("root")), TEXT("root"), INDEX_NONE), FTransform::Identity);
        Modifier.Add(FMeshBoneInfo(FName(TEXT("tail")), TEXT("tail"), 0), FTransform(FVector(-10.f, 0.f, 0.f)));
    }
    USkeleton* Skeleton = NewObject<USkeleton>();
    ASSERT_TRUE(Skeleton->MergeAllBonesToBoneTree(TailMesh));
    // Merging the chain mesh second reuses root and appends spine, arm, hand and leg after tail.
    // For example, hand is mesh index 3 and skeleton index 4.
    ASSERT_TRUE(Skeleton->MergeAllBonesToBoneTree(Character.GetMesh()));
    Character.GetMesh()->Skeleton = Skeleton;
    // The required bones of LOD 0 are recomputed now that the mesh points at the new skeleton.
    Character.GetComponent()->RecalcRequiredBones(0);
}

// One parameter row holds the name to look up (null means NAME_None) and whether to resolve
// against the skeleton rather than the required bones. It also holds the expected bone index and
// compact pose index.
struct FReferenceCase
{
    const TCHAR* Name;
    bool bBySkeleton;
    int32 BoneIndex;
    int32 CompactIndex;
};

// gtest calls PrintTo to label each parameter row in its output. A null name prints as None.
void PrintTo(const FReferenceCase& Case, std::ostream* Os)
{
    *Os << TCHAR_TO_UTF8(Case.Name ? Case.Name : TEXT("None")) << (Case.bBySkeleton ? " by skeleton" : " by required bones");
}

class BoneReferenceResolution : public ::testing::TestWithParam<FReferenceCase>
{
};
}

TEST_P(BoneReferenceResolution, ResolvesToTheIndicesOfItsSpace)
{
    const FReferenceCase& Case = GetParam();
    UE::StandIn::FStandInCharacter Character(MakeChain());
    GiveChainASkeletonWithATail(Character);
    const FBoneContainer& Bones = Character.GetProxy().GetRequiredBones();

    FBoneReference Reference(Case.Name ? FName(Case.Name) : NAME_None);
    // Resolving by skeleton stores a skeleton index, while resolving by required bones stores a
    // mesh index. The two differ by one for chain bones.
    const bool bResolved = Case.bBySkeleton ? Reference.Initialize(Character.GetMesh()->Skeleton) : Reference.Initialize(Bones);

    EXPECT_EQ(bResolved, Case.BoneIndex != INDEX_NONE);
    EXPECT_EQ(Reference.BoneIndex, Case.BoneIndex);
    // bUseSkeletonIndex is set only when a real name is resolved by skeleton. NAME_None leaves it
    // false even in the skeleton case.
    EXPECT_EQ(static_cast<bool>(Reference.bUseSkeletonIndex), Case.bBySkeleton && Case.Name != nullptr);
    // A skeleton-resolved reference must still map to a compact index. Hand goes from skeleton 4
    // to compact 3 and leg from 5 to 4. Tail, which the mesh lacks, gives INDEX_NONE.
    EXPECT_EQ(Reference.GetCompactPoseIndex(Bones).GetInt(), Case.CompactIndex);
    // Only a reference resolved against the required bones caches its compact index.
    EXPECT_EQ(Reference.IsValidToEvaluate(), !Case.bBySkeleton && Case.CompactIndex != INDEX_NONE);
    if (!Case.bBySkeleton)
    {
        EXPECT_EQ(Reference.IsValidToEvaluate(Bones), Case.CompactIndex != INDEX_NONE);
    }
}

// HAND resolves like hand because FName comparison ignores case. Tail fails against the required
// bones, since the mesh lacks it, yet resolves to skeleton index 1.
INSTANTIATE_TEST_SUITE_P(Chain, BoneReferenceResolution,
                         ::testing::Values(FReferenceCase{TEXT("hand"), false, 3, 3}, FReferenceCase{TEXT("HAND"), false, 3, 3},
                                           FReferenceCase{TEXT("tail"), false, INDEX_NONE, INDEX_NONE},
                                           FReferenceCase{TEXT("nope"), false, INDEX_NONE, INDEX_NONE},
                                           FReferenceCase{nullptr, false, INDEX_NONE, INDEX_NONE}, FReferenceCase{TEXT("hand"), true, 4, 3},
                                           FReferenceCase{TEXT("leg"), true, 5, 4}, FReferenceCase{TEXT("tail"), true, 1, INDEX_NONE},
                                           FReferenceCase{nullptr, true, INDEX_NONE, INDEX_NONE}));

// Tail exists in the skeleton, so failing to find it among the required bones logs nothing. Nope
// is missing from the skeleton and must log exactly one warning naming it.
TEST(BoneReference, ANameTheSkeletonLacksIsReportedOnceItIsLookedUp)
{
    UE::StandIn::FStandInCharacter Character(MakeChain());
    GiveChainASkeletonWithATail(Character);
    FLogCapture Log;
    FBoneReference Tail(FName(TEXT("tail")));
    Tail.Initialize(Character.GetProxy().GetRequiredBones());
    FBoneReference Missing(FName(TEXT("nope")));
    Missing.Initialize(Character.GetProxy().GetRequiredBones());
    EXPECT_EQ(Log.Count("'tail'"), 0u);
    EXPECT_EQ(Log.Count("'nope' does not exist in Skeleton", ELogVerbosity::Warning), 1u);
}

TEST(BoneReference, CompactIndexFollowsTheRequiredBonesOfTheLOD)
{
    UE::StandIn::FStandInCharacter Mannequin(UE::StandIn::MakeMannequin());
    FBoneReference Calf(FName(TEXT("calf_l")));
    FBoneReference Ball(FName(TEXT("ball_l")));
    Calf.Initialize(Mannequin.GetProxy().GetRequiredBones());
    Ball.Initialize(Mannequin.GetProxy().GetRequiredBones());
    const int32 CalfMeshIndex = Mannequin.GetBoneIndex(FName(TEXT("calf_l")));
    // At LOD 0, the compact index of calf_l equals its mesh index, so every bone listed before it
    // is required.
    EXPECT_EQ(Calf.CachedCompactPoseIndex.GetInt(), CalfMeshIndex);
    EXPECT_TRUE(Ball.IsValidToEvaluate(Mannequin.GetProxy().GetRequiredBones()));

    // The LOD change takes effect on the tick, which shrinks the proxy's required bones. The
    // references must be initialized again to pick up compact indices for the reduced set.
    Mannequin.SetLOD(1);
    Mannequin.Tick(0.f);
    const FBoneContainer& Reduced = Mannequin.GetProxy().GetRequiredBones();
    Calf.Initialize(Reduced);
    Ball.Initialize(Reduced);
    // LOD 1 drops the twist and finger bones listed before the calf.
    EXPECT_LT(Calf.CachedCompactPoseIndex.GetInt(), CalfMeshIndex);
    // GetBoneIndicesArray maps a compact index back to a mesh index, so the smaller compact index
    // still names the same calf bone.
    EXPECT_EQ(Reduced.GetBoneIndicesArray()[Calf.CachedCompactPoseIndex.GetInt()], CalfMeshIndex);
    // ball_l keeps its mesh bone index, but it is absent from LOD 1, so it gets no compact index
    // and is not valid to evaluate.
    EXPECT_EQ(Ball.BoneIndex, Mannequin.GetBoneIndex(FName(TEXT("ball_l"))));
    EXPECT_EQ(Ball.CachedCompactPoseIndex.GetInt(), INDEX_NONE);
    EXPECT_FALSE(Ball.IsValidToEvaluate(Reduced));
}
