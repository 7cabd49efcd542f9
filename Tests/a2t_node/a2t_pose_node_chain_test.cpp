// The calibration node where users put it: before the Kivamot Body Pose node, so that an A-pose
// character reaches the pose node in its T-pose, which the pose node then holds for identity capture.
#include "kivamot_a2t_node.h"

#include "A2TTestUtils.h"
#include "PoseNodeFixture.h"
#include "kivamot_bones.h"

#include <gtest/gtest.h>

namespace
{
FTransform TPoseComponentSpace(const UE::StandIn::FCharacterDesc& Desc, FName BoneName)
{
    const TArray<FTransform> TPose = UE::StandIn::GetMannequinTPoseComponentSpace();
    for (int32 Index = 0; Index < Desc.Bones.Num(); ++Index)
    {
        if (Desc.Bones[Index].Name == BoneName)
        {
            return TPose[Index];
        }
    }
    ADD_FAILURE() << "the mannequin has no bone " << Utf8(BoneName.ToString());
    return FTransform::Identity;
}
}

TEST_F(FPoseNodeFixture, CalibratedBeforeThePoseNodeTheMannequinHoldsItsTPoseForAnIdentityCapture)
{
    const UE::StandIn::FCharacterDesc Mannequin = UE::StandIn::MakeMannequin();
    // Declared first: the character, which the driven character owns, goes before its nodes.
    FAnimNode_KivamotA2T Calibration;
    FDrivenCharacter C(Mannequin);
    C.Node.ResumeBlendSeconds = 0.f;
    // reference pose -> calibration -> component space -> body pose -> local space
    Calibration.BasePose.SetLinkNode(&C.RefPose);
    C.ToComponent.LocalPose.SetLinkNode(&Calibration);
    C.Character->InstallGraph(&C.ToLocal, {&C.ToLocal, &C.Node, &C.ToComponent, &Calibration, &C.RefPose});

    Deliver(MakeRecord(FQuat::Identity));
    C.Frame(1.f / 60.f);
    C.Frame(1.f / 60.f);

    const UKivamotMapData* Names = GetDefault<UKivamotMapData>();
    int32 Calibrated = 0;
    for (int32 Row = 0; Row < 20; ++Row)
    {
        const FName BoneName = KivamotA2TTest::Bone(Calibration, Row).BoneName;
        if (C.Character->GetBoneIndex(BoneName) == INDEX_NONE)
        {
            continue; // the node's defaults name two spine bones this mannequin does not have
        }
        SCOPED_TRACE(Utf8(BoneName.ToString()));
        EXPECT_ROTATION_NEAR(C.Character->GetComponentSpaceTransform(BoneName).GetRotation(),
                             TPoseComponentSpace(Mannequin, BoneName).GetRotation(), 1e-4f);
        Calibrated += KivamotA2TTest::Offset(Calibration, Row).IsZero() ? 0 : 1;
    }
    EXPECT_EQ(Calibrated, 8);
    // Every bone the pose node drives holds its T-pose too, down to the hands and feet.
    for (const FKivamotJointInfo& Joint : KivamotJoints)
    {
        const FName BoneName = Names->GetRemappedBoneName(*Joint.Name);
        SCOPED_TRACE(Utf8(BoneName.ToString()));
        EXPECT_ROTATION_NEAR(C.Character->GetComponentSpaceTransform(BoneName).GetRotation(),
                             TPoseComponentSpace(Mannequin, BoneName).GetRotation(), 1e-4f);
    }
}
