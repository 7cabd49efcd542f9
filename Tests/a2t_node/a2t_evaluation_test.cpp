// The calibration node in an animation graph on the stand-in mannequin, whose reference pose is its
// T-pose with the inverse of the UE5 Manny/Quinn offsets applied in each bone's local axes.
#include "kivamot_a2t_node.h"

#include "A2TTestUtils.h"
#include "AnimNodes/AnimNode_RefPose.h"
#include "EngineTestHelpers.h"
#include "StandIn/AnimHooks.h"
#include "kivamot_body_remap_asset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace KivamotA2TTest;
using UE::StandIn::FStandInCharacter;

namespace
{
// Same rotation within Tolerance per component (q and -q are the same rotation).
testing::AssertionResult SameRotation(const FQuat& Actual, const FQuat& Expected, float Tolerance)
{
    const float Sign = (Actual | Expected) < 0.f ? -1.f : 1.f;
    const float Largest = FMath::Max(FMath::Max(FMath::Abs(Actual.X - Sign * Expected.X), FMath::Abs(Actual.Y - Sign * Expected.Y)),
                                     FMath::Max(FMath::Abs(Actual.Z - Sign * Expected.Z), FMath::Abs(Actual.W - Sign * Expected.W)));
    if (Largest <= Tolerance)
    {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << "(" << Actual.X << ", " << Actual.Y << ", " << Actual.Z << ", " << Actual.W << ") differs from ("
                                       << Expected.X << ", " << Expected.Y << ", " << Expected.Z << ", " << Expected.W << ") by " << Largest;
}

bool SameQuatBits(const FQuat& A, const FQuat& B)
{
    return SameBits(A.X, B.X) && SameBits(A.Y, B.Y) && SameBits(A.Z, B.Z) && SameBits(A.W, B.W);
}

// The mannequin with a graph of reference pose -> calibration node.
class A2TEvaluation : public testing::Test
{
protected:
    A2TEvaluation() : Character(UE::StandIn::MakeMannequin()), Baseline(UE::StandIn::MakeMannequin())
    {
        Node.BasePose.SetLinkNode(&RefPose);
        Baseline.InstallGraph(&BaselineRefPose, {&BaselineRefPose});
        Baseline.Tick(1.f / 60.f);
        Baseline.Evaluate();
    }

    // Installs the graph, ticks once and evaluates.
    void Run()
    {
        Character.InstallGraph(&Node, {&Node, &RefPose});
        Character.Tick(1.f / 60.f);
        Character.Evaluate();
    }

    // The node's input: the mannequin's reference (A-pose) local transform, as the engine holds it.
    FTransform RefLocal(FName BoneName) const { return Baseline.GetLocalTransform(BoneName); }

    FTransform TPoseComponentSpace(FName BoneName) const
    {
        const UE::StandIn::FCharacterDesc Desc = UE::StandIn::MakeMannequin();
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

    FStandInCharacter Character;
    FAnimNode_RefPose RefPose;
    FAnimNode_KivamotA2T Node;
    FStandInCharacter Baseline;
    FAnimNode_RefPose BaselineRefPose;
};
}

TEST_F(A2TEvaluation, TheUe5PresetBringsEveryCalibratedBoneBackToItsTPose)
{
    Run();
    int32 Calibrated = 0;
    for (int32 Row = 0; Row < 20; ++Row)
    {
        const FName Name = Bone(Node, Row).BoneName;
        const bool bTurned = !Offset(Node, Row).IsZero();
        // The mannequin has three spine bones; the node's defaults name the fourth and fifth of a
        // five-bone spine, which it leaves alone.
        if (Character.GetBoneIndex(Name) == INDEX_NONE)
        {
            EXPECT_FALSE(bTurned) << Utf8(Name.ToString());
            continue;
        }
        SCOPED_TRACE(Utf8(Name.ToString()));
        EXPECT_TRUE(SameRotation(Character.GetComponentSpaceTransform(Name).GetRotation(), TPoseComponentSpace(Name).GetRotation(), 1e-4f));
        Calibrated += bTurned ? 1 : 0;
        if (bTurned)
        {
            EXPECT_FALSE(SameRotation(Baseline.GetComponentSpaceTransform(Name).GetRotation(), TPoseComponentSpace(Name).GetRotation(), 1e-2f))
                << "the mannequin's A-pose already matches its T-pose here";
        }
    }
    // The hand follows its arm through the chain, though its own offset is zero.
    EXPECT_TRUE(SameRotation(Character.GetComponentSpaceTransform(TEXT("hand_l")).GetRotation(),
                             TPoseComponentSpace(TEXT("hand_l")).GetRotation(), 1e-4f));
    // Translation and scale are the input's.
    const FTransform Upper = Character.GetLocalTransform(TEXT("upperarm_r"));
    EXPECT_TRUE(Upper.GetTranslation().Equals(RefLocal(TEXT("upperarm_r")).GetTranslation(), 0.f));
    EXPECT_TRUE(Upper.GetScale3D().Equals(RefLocal(TEXT("upperarm_r")).GetScale3D(), 0.f));
}

// Each offset acts in the bone's own local axes, after the input rotation: D x Q, not renormalised.
TEST_F(A2TEvaluation, AlphaScalesTheAnglesAndTheOffsetActsInLocalAxes)
{
    Node.ApplyPreset(EKivamotA2TPreset::Custom);
    for (int32 Row = 0; Row < 20; ++Row)
    {
        Offset(Node, Row) = FRotator(0, 0, 0);
    }
    const FRotator Full(40, 30, 20);
    Offset(Node, 1) = Full;
    Node.Alpha = 0.5f;
    Run();

    const FQuat D = RefLocal(TEXT("upperarm_l")).GetRotation();
    const FQuat Half = FRotator(20, 15, 10).Quaternion();
    const FQuat Expected(D.W * Half.X + D.X * Half.W + D.Y * Half.Z - D.Z * Half.Y, D.W * Half.Y - D.X * Half.Z + D.Y * Half.W + D.Z * Half.X,
                         D.W * Half.Z + D.X * Half.Y - D.Y * Half.X + D.Z * Half.W, D.W * Half.W - D.X * Half.X - D.Y * Half.Y - D.Z * Half.Z);
    const FQuat Actual = Character.GetLocalTransform(TEXT("upperarm_l")).GetRotation();
    EXPECT_TRUE(SameRotation(Actual, Expected, 1e-6f));
    // Half the angles is not half the rotation: the blend would land elsewhere.
    EXPECT_FALSE(SameRotation(Actual, D * FQuat::Slerp(FQuat::Identity, Full.Quaternion(), 0.5f), 1e-3f));
    // Nor is it the offset applied in the parent's axes.
    EXPECT_FALSE(SameRotation(Actual, Half * D, 1e-3f));
    // Other bones keep the input exactly.
    EXPECT_TRUE(SameQuatBits(Character.GetLocalTransform(TEXT("upperarm_r")).GetRotation(), RefLocal(TEXT("upperarm_r")).GetRotation()));
}

TEST_F(A2TEvaluation, NearlyZeroOffsetsAndAlphaLeaveTheBoneUntouched)
{
    struct FCase
    {
        const char* Name;
        FRotator Offset;
        float Alpha;
        bool bTurns;
    };
    const FCase Cases[] = {
        {"a whole turn", FRotator(360, 0, 0), 1.f, false},
        {"a whole turn back", FRotator(0, -720, 0), 1.f, false},
        {"below the threshold", FRotator(0.00005f, 0, 0), 1.f, false},
        {"below the threshold after wrapping", FRotator(0, 0, 359.99995f), 1.f, false},
        {"above the threshold", FRotator(0.001f, 0, 0), 1.f, true},
        {"one component above", FRotator(0, 0, -0.001f), 1.f, true},
        {"half a turn", FRotator(180, 0, 0), 1.f, true},
        {"alpha nearly zero", FRotator(40, 0, 0), 1e-9f, false},
        {"alpha small but not zero", FRotator(40, 0, 0), 1e-6f, true},
        {"negative alpha", FRotator(40, 0, 0), -1.f, true},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FStandInCharacter Fresh(UE::StandIn::MakeMannequin());
        FAnimNode_RefPose Source;
        FAnimNode_KivamotA2T Calibration;
        Calibration.BasePose.SetLinkNode(&Source);
        Calibration.ApplyPreset(EKivamotA2TPreset::Custom);
        for (int32 Row = 0; Row < 20; ++Row)
        {
            Offset(Calibration, Row) = FRotator(0, 0, 0);
        }
        Offset(Calibration, 1) = Case.Offset;
        Calibration.Alpha = Case.Alpha;
        Fresh.InstallGraph(&Calibration, {&Calibration, &Source});
        Fresh.Tick(1.f / 60.f);
        Fresh.Evaluate();
        const FQuat Input = RefLocal(TEXT("upperarm_l")).GetRotation();
        const FQuat Output = Fresh.GetLocalTransform(TEXT("upperarm_l")).GetRotation();
        EXPECT_EQ(!SameQuatBits(Output, Input), Case.bTurns);
        if (Case.bTurns)
        {
            const FRotator Scaled(Case.Offset.Pitch * Case.Alpha, Case.Offset.Yaw * Case.Alpha, Case.Offset.Roll * Case.Alpha);
            EXPECT_TRUE(SameRotation(Output, Input * Scaled.Quaternion(), 1e-6f));
        }
    }
}

// A bone the skeleton lacks is skipped in every evaluation; the rest are still calibrated, and the
// miss is not reported anew each frame.
TEST_F(A2TEvaluation, AnUnknownBoneIsSkipped)
{
    Bone(Node, 1).BoneName = FName(TEXT("no_such_bone"));
    FLogCapture Log;
    Run();
    const size_t LinesAfterFirstFrame = Log.GetLines().size();
    for (int32 Frame = 0; Frame < 3; ++Frame)
    {
        Character.Tick(1.f / 60.f);
        Character.Evaluate();
    }
    EXPECT_EQ(Log.GetLines().size(), LinesAfterFirstFrame) << "every frame logs again";
    EXPECT_TRUE(SameQuatBits(Character.GetLocalTransform(TEXT("upperarm_l")).GetRotation(), RefLocal(TEXT("upperarm_l")).GetRotation()));
    EXPECT_TRUE(SameRotation(Character.GetComponentSpaceTransform(TEXT("upperarm_r")).GetRotation(),
                             TPoseComponentSpace(TEXT("upperarm_r")).GetRotation(), 1e-4f));
    EXPECT_TRUE(SameRotation(Character.GetComponentSpaceTransform(TEXT("clavicle_l")).GetRotation(),
                             TPoseComponentSpace(TEXT("clavicle_l")).GetRotation(), 1e-4f));
}

// A class linked to the override pin reaches the bone names at the next update, before the bones are
// cached again, and the renamed bones are resolved in that frame's evaluation.
TEST_F(A2TEvaluation, AClassOnTheOverridePinRenamesBonesAtTheNextUpdate)
{
    Node.ApplyPreset(EKivamotA2TPreset::Custom);
    Offset(Node, 15) = FRotator(0, 0, 10); // Spine: the node's default spine_02, the asset's spine_01
    UClass* Pinned = nullptr;
    Character.SetExposedInputs(&Node, [this, &Pinned](const FAnimationBaseContext&) { Node.retarget_asset_override_ = Pinned; });
    Run();
    EXPECT_EQ(Bone(Node, 15).BoneName, FName(TEXT("spine_02")));

    FLogCapture Log;
    Pinned = UKivamotMapData::StaticClass();
    Character.Tick(1.f / 60.f);
    EXPECT_EQ(Bone(Node, 15).BoneName, FName(TEXT("spine_01")));
    EXPECT_EQ(Log.Matching("[Kivamot A2T]"), std::vector<std::string>{"[Kivamot A2T] Retarget Asset 'KivamotMapData' mapped 3 bone names"});
    Character.Evaluate();
    EXPECT_TRUE(SameRotation(Character.GetLocalTransform(TEXT("spine_01")).GetRotation(),
                             RefLocal(TEXT("spine_01")).GetRotation() * FRotator(0, 0, 10).Quaternion(), 1e-6f));
    EXPECT_TRUE(SameQuatBits(Character.GetLocalTransform(TEXT("spine_02")).GetRotation(), RefLocal(TEXT("spine_02")).GetRotation()));

    // Unlinking keeps the names and only forgets the asset.
    Log.Clear();
    Pinned = nullptr;
    Character.Tick(1.f / 60.f);
    EXPECT_EQ(Bone(Node, 15).BoneName, FName(TEXT("spine_01")));
    EXPECT_EQ(Node.last_applied_retarget_asset_.Get(), nullptr);
    EXPECT_EQ(Log.Count("[Kivamot A2T]"), 0u);
}

TEST_F(A2TEvaluation, DebugDataNamesTheNodeAndPassesOnToItsInput)
{
    Run();
    FNodeDebugData DebugData(Character.GetAnimInstance());
    Node.GatherDebugData(DebugData);
    const TArray<FNodeDebugData::FFlattenedDebugData> Lines = DebugData.GetFlattenedDebugData();
    ASSERT_GE(Lines.Num(), 2);
    EXPECT_EQ(Utf8(Lines[0].DebugLine), "AnimNode_KivamotA2T<W:100.0%> ");
    EXPECT_NE(Utf8(Lines[1].DebugLine).find("AnimNode_RefPose"), std::string::npos);
}
