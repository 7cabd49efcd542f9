// The skeletal-control base: empty result array in, alpha blend out, skipping, and bone references
// refreshed on every cache of bones.
#include "BoneControllers/AnimNode_SkeletalControlBase.h"

#include "AnimGraphTestNodes.h"
#include "AnimTestFixtures.h"
#include "Engine/SkeletalMesh.h"
#include "MathTestHelpers.h"

#include <gtest/gtest.h>

using namespace AnimTestFixtures;

namespace
{
// The fixture aims one control graph at "arm" of the chain character. Its transform is rotated one
// radian about X and moved to (1, 2, 3), so the result is easy to tell apart from the reference
// pose.
class SkeletalControlTest : public ::testing::Test
{
protected:
    SkeletalControlTest() : Character(MakeChain())
    {
        Graph.Control.Target = FBoneReference(FName(TEXT("arm")));
        Graph.Control.NewTransform = FTransform(FQuat(FVector(1.f, 0.f, 0.f), 1.f), FVector(1.f, 2.f, 3.f));
        Character.InstallGraph(Graph.Root(), Graph.Nodes());
    }

    void Run()
    {
        Character.Tick(1.f / 60.f);
        Character.Evaluate();
    }

    // Builds a fresh component-space pose from the required bones without running the graph,
    // giving the reference-pose transform that results are compared against.
    FTransform RefComponentSpace(const TCHAR* Name)
    {
        FCSPose<FCompactPose> Pose;
        Pose.InitPose(&Character.GetProxy().GetRequiredBones());
        return Pose.GetComponentSpaceTransform(Bone(Character, Name));
    }

    UE::StandIn::FStandInCharacter Character;
    FControlGraph Graph;
};
}

TEST_F(SkeletalControlTest, EveryEvaluationStartsFromAnEmptyArray)
{
    Run();
    Run();
    EXPECT_EQ(Graph.Control.Evaluations, 2);
    // Zero on the second run shows the result array was emptied before the control was asked
    // again, not left holding the first run's output.
    EXPECT_EQ(Graph.Control.ArraySizeOnEntry, 0);
}

TEST_F(SkeletalControlTest, FullAlphaWritesTheTransformAndChildrenFollow)
{
    Run();
    EXPECT_TRANSFORM_NEAR(Character.GetComponentSpaceTransform(FName(TEXT("arm"))), Graph.Control.NewTransform, 1e-4f);
    const FTransform HandLocal = Character.GetMesh()->RefSkeleton.GetRefBonePose()[Character.GetBoneIndex(FName(TEXT("hand")))];
    // The hand keeps its reference local transform, so its component-space transform is that local
    // composed with the arm's new transform.
    EXPECT_TRANSFORM_NEAR(Character.GetComponentSpaceTransform(FName(TEXT("hand"))), HandLocal * Graph.Control.NewTransform, 1e-4f);
}

TEST_F(SkeletalControlTest, PartialAlphaBlendsTheLocalTransform)
{
    Graph.Control.Alpha = 0.25f;
    Run();
    const FTransform Spine = RefComponentSpace(TEXT("spine"));
    FTransform ExpectedLocal;
    // The blend is done in the arm's local space relative to the reference spine: a quarter of the
    // way from the reference local to the new one.
    ExpectedLocal.Blend(RefComponentSpace(TEXT("arm")).GetRelativeTransform(Spine), Graph.Control.NewTransform.GetRelativeTransform(Spine), 0.25f);
    EXPECT_TRANSFORM_NEAR(Character.GetLocalTransform(FName(TEXT("arm"))), ExpectedLocal, 1e-4f);
}

struct FSkipCase
{
    const char* Why;
    float Alpha;
    bool bValid;
};

class SkeletalControlSkips : public SkeletalControlTest, public ::testing::WithParamInterface<FSkipCase>
{
};

// In each case the control must be skipped entirely, so its evaluation count stays 0 and the arm
// keeps its reference pose.
TEST_P(SkeletalControlSkips, LeavesTheInputPoseAndDoesNotAskTheControl)
{
    Graph.Control.Alpha = GetParam().Alpha;
    Graph.Control.bValid = GetParam().bValid;
    Run();
    EXPECT_EQ(Graph.Control.Evaluations, 0);
    EXPECT_TRANSFORM_NEAR(Character.GetComponentSpaceTransform(FName(TEXT("arm"))), RefComponentSpace(TEXT("arm")), 1e-5f);
}

// An alpha equal to ZERO_ANIMWEIGHT_THRESH also counts as a skip. Names use the index because the
// Why texts contain spaces, which test names may not.
INSTANTIATE_TEST_SUITE_P(Cases, SkeletalControlSkips,
                         ::testing::Values(FSkipCase{"not valid to evaluate", 1.f, false}, FSkipCase{"zero alpha", 0.f, true},
                                           FSkipCase{"alpha at the relevance threshold", ZERO_ANIMWEIGHT_THRESH, true}),
                         [](const ::testing::TestParamInfo<FSkipCase>& Info) { return std::to_string(Info.index); });

TEST(SkeletalControlBones, EveryCacheOfBonesReinitialisesTheReferences)
{
    UE::StandIn::FStandInCharacter Mannequin(UE::StandIn::MakeMannequin());
    FControlGraph Graph;
    Graph.Control.Target = FBoneReference(FName(TEXT("hand_l")));
    Mannequin.InstallGraph(Graph.Root(), Graph.Nodes());
    const int32 HandMeshIndex = Mannequin.GetBoneIndex(FName(TEXT("hand_l")));

    Mannequin.Tick(0.f);
    EXPECT_EQ(Graph.Control.Caches, 1);
    // The first tick caches the bones once, and at LOD 0 the compact index equals the mesh index.
    EXPECT_EQ(Graph.Control.Target.CachedCompactPoseIndex.GetInt(), HandMeshIndex);

    // The lower LOD drops bones, so after the recache the compact index differs from the mesh
    // index but still maps back to it through the reduced container.
    Mannequin.SetLOD(1);
    Mannequin.Tick(0.f);
    EXPECT_EQ(Graph.Control.Caches, 2);
    const FBoneContainer& Reduced = Mannequin.GetProxy().GetRequiredBones();
    EXPECT_EQ(Reduced.GetBoneIndicesArray()[Graph.Control.Target.CachedCompactPoseIndex.GetInt()], HandMeshIndex);
    EXPECT_NE(Graph.Control.Target.CachedCompactPoseIndex.GetInt(), HandMeshIndex);

    // A tick with no LOD change does not recache. Going back to LOD 0 does recache and restores
    // the full index.
    Mannequin.Tick(0.f);
    EXPECT_EQ(Graph.Control.Caches, 2);
    Mannequin.SetLOD(0);
    Mannequin.Tick(0.f);
    EXPECT_EQ(Graph.Control.Caches, 3);
    EXPECT_EQ(Graph.Control.Target.CachedCompactPoseIndex.GetInt(), HandMeshIndex);
}
