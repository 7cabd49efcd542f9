// The component-space pose's on-demand semantics, which the pose node's bone writing relies on.
#include "BonePose.h"

#include "AnimTestFixtures.h"
#include "MathTestHelpers.h"

#include <gtest/gtest.h>

using namespace AnimTestFixtures;

// Each test starts from a pose initialized on the chain character's required bones, so each bone
// holds its reference local transform. Moved is a 0.5 radian turn about X plus (3,4,5), unlike any
// reference transform.
class CSPoseTest : public ::testing::Test
{
protected:
    CSPoseTest() : Character(MakeChain()) { Pose.InitPose(&Character.GetProxy().GetRequiredBones()); }

    // Reads a bone's reference local transform straight from the compact pose, not a
    // component-space value.
    FTransform RefLocal(const TCHAR* Name) { return Pose.GetPose().GetRefPose(Bone(Character, Name)); }

    UE::StandIn::FStandInCharacter Character;
    FCSPose<FCompactPose> Pose;
    const FTransform Moved{FQuat(FVector(1.f, 0.f, 0.f), 0.5f), FVector(3.f, 4.f, 5.f)};
};

TEST_F(CSPoseTest, UncomputedBoneIsItsLocalTransformOverItsParentsCurrentOne)
{
    // Transform products apply the left operand first, so this chain is hand's local, then arm's,
    // then spine's. Root is the identity and is left out. For arm, the 10 along X is turned 90
    // degrees by spine into (0,10,0), and spine's 10 on Z then gives (0,10,10).
    const FTransform Expected = RefLocal(TEXT("hand")) * RefLocal(TEXT("arm")) * RefLocal(TEXT("spine"));
    EXPECT_TRANSFORM_NEAR(Pose.GetComponentSpaceTransform(Bone(Character, TEXT("hand"))), Expected, 1e-4f);
    // Spine's turn carries the arm along +Y, not +X.
    EXPECT_VECTOR_NEAR(Pose.GetComponentSpaceTransform(Bone(Character, TEXT("arm"))).GetTranslation(), FVector(0.f, 10.f, 10.f), 1e-4f);
}

TEST_F(CSPoseTest, WrittenTransformReplacesTheValueAndUncomputedChildrenFollowIt)
{
    Pose.SetComponentSpaceTransform(Bone(Character, TEXT("arm")), Moved);
    EXPECT_TRANSFORM_NEAR(Pose.GetComponentSpaceTransform(Bone(Character, TEXT("arm"))), Moved, 1e-6f);
    // Hand had not been computed yet, so it is derived from the arm value just written.
    EXPECT_TRANSFORM_NEAR(Pose.GetComponentSpaceTransform(Bone(Character, TEXT("hand"))), RefLocal(TEXT("hand")) * Moved, 1e-4f);
}

TEST_F(CSPoseTest, ChildComputedBeforeItsParentIsWrittenKeepsItsEarlierValue)
{
    // Reading hand here computes and keeps its value, so the later write to arm does not reach it.
    const FTransform HandBefore = Pose.GetComponentSpaceTransform(Bone(Character, TEXT("hand")));
    Pose.SetComponentSpaceTransform(Bone(Character, TEXT("arm")), Moved);
    EXPECT_TRANSFORM_NEAR(Pose.GetComponentSpaceTransform(Bone(Character, TEXT("hand"))), HandBefore, 1e-6f);
}

TEST_F(CSPoseTest, SafeSetMovesComputedChildrenWithTheirParent)
{
    // Computing hand first leaves it as a kept child value. Unlike SetComponentSpaceTransform in
    // the previous test, SafeSetCSBoneTransforms must still carry it along with arm.
    Pose.GetComponentSpaceTransform(Bone(Character, TEXT("hand")));
    TArray<FBoneTransform> Transforms;
    Transforms.Add(FBoneTransform(Bone(Character, TEXT("arm")), Moved));
    Pose.SafeSetCSBoneTransforms(Transforms);
    EXPECT_TRANSFORM_NEAR(Pose.GetComponentSpaceTransform(Bone(Character, TEXT("hand"))), RefLocal(TEXT("hand")) * Moved, 1e-4f);
}

TEST_F(CSPoseTest, ConvertToLocalPosesExpressesWrittenBonesAgainstTheirParents)
{
    Pose.GetComponentSpaceTransform(Bone(Character, TEXT("hand")));
    TArray<FBoneTransform> Transforms;
    Transforms.Add(FBoneTransform(Bone(Character, TEXT("arm")), Moved));
    Pose.SafeSetCSBoneTransforms(Transforms);
    FCompactPose Local;
    // Arm's local transform becomes Moved relative to spine, whose component transform is its
    // reference local because root is the identity. Hand moved with arm, so it keeps its reference
    // local, and leg is untouched.
    Pose.ConvertToLocalPoses(Local);
    const FTransform SpineCS = RefLocal(TEXT("spine"));
    EXPECT_TRANSFORM_NEAR(Local[Bone(Character, TEXT("arm"))], Moved.GetRelativeTransform(SpineCS), 1e-4f);
    EXPECT_TRANSFORM_NEAR(Local[Bone(Character, TEXT("hand"))], RefLocal(TEXT("hand")), 1e-4f);
    EXPECT_TRANSFORM_NEAR(Local[Bone(Character, TEXT("leg"))], RefLocal(TEXT("leg")), 1e-6f);
}

TEST_F(CSPoseTest, LocalBlendAppliesAlphaInLocalSpaceAndIgnoresNearZero)
{
    TArray<FBoneTransform> Transforms;
    Transforms.Add(FBoneTransform(Bone(Character, TEXT("arm")), Moved));
    const FTransform ArmBefore = Pose.GetComponentSpaceTransform(Bone(Character, TEXT("arm")));

    // An alpha of 0.000001 counts as near zero, so arm keeps its earlier value.
    Pose.LocalBlendCSBoneTransforms(Transforms, 0.000001f);
    EXPECT_TRANSFORM_NEAR(Pose.GetComponentSpaceTransform(Bone(Character, TEXT("arm"))), ArmBefore, 1e-6f);

    const FTransform SpineCS = Pose.GetComponentSpaceTransform(Bone(Character, TEXT("spine")));
    FTransform ExpectedLocal;
    // At alpha 0.5, arm's local transform lies halfway between its reference local and Moved taken
    // relative to spine. Spine's component transform then puts it back into component space.
    ExpectedLocal.Blend(RefLocal(TEXT("arm")), Moved.GetRelativeTransform(SpineCS), 0.5f);
    Pose.LocalBlendCSBoneTransforms(Transforms, 0.5f);
    EXPECT_TRANSFORM_NEAR(Pose.GetComponentSpaceTransform(Bone(Character, TEXT("arm"))), ExpectedLocal * SpineCS, 1e-4f);
}

TEST_F(CSPoseTest, BlendRefusesTransformsOutOfParentFirstOrder)
{
    TArray<FBoneTransform> Transforms;
    // Hand is listed before its parent arm. The blend refuses that order and dies with a message
    // containing BoneIndex.
    Transforms.Add(FBoneTransform(Bone(Character, TEXT("hand")), Moved));
    Transforms.Add(FBoneTransform(Bone(Character, TEXT("arm")), Moved));
    EXPECT_DEATH(Pose.LocalBlendCSBoneTransforms(Transforms, 1.f), "BoneIndex");
}
