// The pose node on a character: how it writes bones, which state it is in at the edges of its
// timeouts, how it smooths and resumes, how it keeps its mapping, and what it does with the source.
#include "PoseNodeFixture.h"

#include "kivamot_bones.h"

#include "Misc/CommandLine.h"
#include "Engine/BlueprintGeneratedClass.h"
#include "StandIn/BlueprintHooks.h"
#include "UObject/UnrealType.h"

#include <cmath>
#include <string>
#include <vector>

// Trace lines are how the node reports its state changes.
static const bool bTraceCommandLine = FCommandLine::Set(TEXT("-KivamotTrace"));

namespace
{
using UE::StandIn::FCharacterDesc;

// A bone's component-space reference transform, composed from the description's local ones.
FTransform ReferenceComponentSpace(const FCharacterDesc& Desc, FName Name)
{
    for (const UE::StandIn::FCharacterBone& B : Desc.Bones)
    {
        if (B.Name == Name)
        {
            return B.ParentName.IsNone() ? B.LocalTransform : B.LocalTransform * ReferenceComponentSpace(Desc, B.ParentName);
        }
    }
    ADD_FAILURE() << "no bone " << Utf8(Name.ToString());
    return FTransform::Identity;
}

const FQuat QuarterTurnX(FVector(1.f, 0.f, 0.f), HALF_PI);
const FQuat QuarterTurnZ(FVector(0.f, 0.f, 1.f), HALF_PI);

// The node without a resume window, so that a test's first live frame is applied as it is and not
// blended from whatever an earlier test applied last (that pose is shared by all nodes).
void ApplyFramesDirectly(FKivamotPoseNode& Node) { Node.ResumeBlendSeconds = 0.f; }

std::vector<std::string> NodeStateLines(const FLogCapture& Capture)
{
    std::vector<std::string> Lines;
    for (const std::string& Line : Capture.Matching("node_state="))
    {
        Lines.push_back(Line.substr(Line.find("t=")));
    }
    return Lines;
}
}

TEST_F(FPoseNodeFixture, AnIdentityCaptureKeepsEveryReferenceRotationAndPutsThePelvisAtTheRootLocation)
{
    const FCharacterDesc Mannequin = UE::StandIn::MakeMannequin();
    FDrivenCharacter C(Mannequin);
    ApplyFramesDirectly(C.Node);
    C.Install();
    Deliver(MakeRecord(FQuat::Identity, FVector(0.1f, 0.2f, 0.9f)));
    C.Frame(1.f / 60.f);
    C.Frame(1.f / 60.f);

    const UKivamotMapData* Names = GetDefault<UKivamotMapData>();
    for (const FKivamotJointInfo& Joint : KivamotJoints)
    {
        const FName BoneName = Names->GetRemappedBoneName(*Joint.Name);
        SCOPED_TRACE(Utf8(BoneName.ToString()));
        EXPECT_ROTATION_NEAR(C.Character->GetComponentSpaceTransform(BoneName).GetRotation(),
                             ReferenceComponentSpace(Mannequin, BoneName).GetRotation(), 1e-5f);
    }
    EXPECT_VECTOR_NEAR(C.ComponentSpace(TEXT("pelvis")).GetTranslation(), FVector(10.f, 20.f, 90.f), 1e-4f);
}

TEST_F(FPoseNodeFixture, ACaptureRotationIsComposedOnTheLeftOfTheReferenceRotation)
{
    FDrivenCharacter C(MakeSpine(QuarterTurnZ));
    ApplyFramesDirectly(C.Node);
    C.Install();
    QuatMsg Record = MakeRecord(FQuat::Identity, FVector(0.f, 0.f, 1.f));
    SetJointRotation(Record, 0, QuarterTurnX.X, QuarterTurnX.Y, QuarterTurnX.Z, QuarterTurnX.W);
    Deliver(Record);
    C.Frame(1.f / 60.f);

    const FQuat Pelvis = C.ComponentSpace(TEXT("pelvis")).GetRotation();
    ASSERT_FALSE(MathTestHelpers::RotationsNear(QuarterTurnX * QuarterTurnZ, QuarterTurnZ * QuarterTurnX, 1e-3f)) << "the case must tell the orders apart";
    EXPECT_ROTATION_NEAR(Pelvis, QuarterTurnX * QuarterTurnZ, 1e-5f);
    // Unit scale from the input pose, and the capture's root location in centimetres.
    EXPECT_VECTOR_NEAR(C.ComponentSpace(TEXT("pelvis")).GetScale3D(), FVector(1.f), 1e-6f);
    EXPECT_VECTOR_NEAR(C.ComponentSpace(TEXT("pelvis")).GetTranslation(), FVector(0.f, 0.f, 100.f), 1e-4f);
}

TEST_F(FPoseNodeFixture, WithoutAMappedPelvisNothingIsWritten)
{
    FCharacterDesc Desc;
    Desc.Bones.Add(Bone(TEXT("root"), nullptr, FTransform::Identity));
    Desc.Bones.Add(Bone(TEXT("hips"), TEXT("root"), FTransform(FVector(0.f, 0.f, 100.f))));
    Desc.Bones.Add(Bone(TEXT("spine_01"), TEXT("hips"), FTransform(FVector(0.f, 0.f, 10.f))));
    Desc.Bones.Add(Bone(TEXT("thigh_l"), TEXT("hips"), FTransform(FVector(0.f, -10.f, 0.f))));
    FDrivenCharacter C(Desc);
    ApplyFramesDirectly(C.Node);
    C.Install();
    Deliver(MakeRecord(QuarterTurnX, FVector(0.3f, 0.f, 0.5f)));
    C.Frame(1.f / 60.f);
    C.Frame(1.f / 60.f);

    for (const UE::StandIn::FCharacterBone& B : Desc.Bones)
    {
        SCOPED_TRACE(Utf8(B.Name.ToString()));
        EXPECT_TRANSFORM_NEAR(C.Character->GetComponentSpaceTransform(B.Name), ReferenceComponentSpace(Desc, B.Name), 1e-5f);
    }
}

TEST_F(FPoseNodeFixture, DrivenBonesFollowTheirDrivenAncestorsFromTheSecondEvaluationOn)
{
    FDrivenCharacter C(MakeSpine());
    ApplyFramesDirectly(C.Node);
    C.Install();
    // The pelvis goes 10 cm down, spine1 turns a quarter about X, spine2 keeps its reference.
    QuatMsg Record = MakeRecord(FQuat::Identity, FVector(0.f, 0.f, 0.9f));
    SetJointRotation(Record, 3, QuarterTurnX.X, QuarterTurnX.Y, QuarterTurnX.Z, QuarterTurnX.W);
    Deliver(Record);

    // The evaluation that captures the references computed the driven bones already: they keep
    // their input translations once.
    C.Frame(1.f / 60.f);
    EXPECT_VECTOR_NEAR(C.ComponentSpace(TEXT("pelvis")).GetTranslation(), FVector(0.f, 0.f, 90.f), 1e-4f);
    EXPECT_VECTOR_NEAR(C.ComponentSpace(TEXT("spine_01")).GetTranslation(), FVector(0.f, 0.f, 110.f), 1e-4f);
    EXPECT_VECTOR_NEAR(C.ComponentSpace(TEXT("spine_02")).GetTranslation(), FVector(0.f, 0.f, 130.f), 1e-4f);

    // From then on each follows: spine1 sits on the lowered pelvis, and the turn of spine1 carries
    // the unmapped bone and spine2 with it (+Z becomes -Y under a quarter turn about X).
    C.Frame(1.f / 60.f);
    EXPECT_VECTOR_NEAR(C.ComponentSpace(TEXT("spine_01")).GetTranslation(), FVector(0.f, 0.f, 100.f), 1e-4f);
    EXPECT_ROTATION_NEAR(C.ComponentSpace(TEXT("spine_01")).GetRotation(), QuarterTurnX, 1e-5f);
    EXPECT_VECTOR_NEAR(C.ComponentSpace(TEXT("spine_mid")).GetTranslation(), FVector(0.f, -10.f, 100.f), 1e-4f);
    EXPECT_VECTOR_NEAR(C.ComponentSpace(TEXT("spine_02")).GetTranslation(), FVector(0.f, -20.f, 100.f), 1e-4f);
    // Driven bones take their whole rotation from the capture, the unmapped one inherits it.
    EXPECT_ROTATION_NEAR(C.ComponentSpace(TEXT("spine_02")).GetRotation(), FQuat::Identity, 1e-5f);
    EXPECT_ROTATION_NEAR(C.ComponentSpace(TEXT("spine_mid")).GetRotation(), QuarterTurnX, 1e-5f);
}

TEST_F(FPoseNodeFixture, StatesChangeExactlyAtTheirThresholdsAndAreTracedOnChange)
{
    FDrivenCharacter C(MakeSpine());
    ApplyFramesDirectly(C.Node);
    C.Install();
    const FVector Input = ReferenceComponentSpace(MakeSpine(), FName(TEXT("pelvis"))).GetTranslation();
    const FVector Driven(0.f, 0.f, 50.f);
    auto Pelvis = [&C] { return C.ComponentSpace(TEXT("pelvis")).GetTranslation(); };

    C.Frame(1.f / 60.f); // no subject yet
    EXPECT_VECTOR_NEAR(Pelvis(), Input, 1e-4f);

    FLogCapture Capture;
    Deliver(MakeRecord(FQuat::Identity, FVector(0.f, 0.f, 0.5f)));
    C.Frame(1.f / 60.f);
    EXPECT_VECTOR_NEAR(Pelvis(), Driven, 1e-4f) << "live";

    struct FStep
    {
        double Time;       // platform seconds
        bool bDriven;      // whether the captured pose is written
        const char* Trace; // the state line this step writes, or null
    };
    const FStep Steps[] = {
        {T0 + 0.25, true, nullptr},                                    // a packet exactly StaleFrameTimeout old is fresh
        {T0 + 0.251, true, "t=16777300.251 node_state=HOLD(cached pose)"}, // just older: hold the last live frame
        {T0 + 0.25 + 2.0, true, nullptr},                              // the last live frame exactly DropoutTimeout old
        {T0 + 2.251, false, "t=16777302.251 node_state=DROPOUT(->base pose)"},
    };
    std::vector<std::string> Expected = {"t=16777300.000 node_state=LIVE"};
    for (const FStep& Step : Steps)
    {
        SetTime(Step.Time);
        C.Frame(1.f / 60.f);
        EXPECT_VECTOR_NEAR(Pelvis(), Step.bDriven ? Driven : Input, 1e-4f) << "at " << Step.Time - T0;
        if (Step.Trace)
        {
            Expected.push_back(Step.Trace);
        }
    }

    // Fresh again, then the subject goes away.
    Deliver(MakeRecord(FQuat::Identity, FVector(0.f, 0.f, 0.5f)));
    C.Frame(1.f / 60.f);
    EXPECT_VECTOR_NEAR(Pelvis(), Driven, 1e-4f);
    Expected.push_back("t=16777302.251 node_state=LIVE");
    for (const FLiveLinkSubjectKey& Key : Client->GetSubjects(true, true))
    {
        Client->RemoveSubject_AnyThread(Key);
    }
    C.Frame(1.f / 60.f);
    EXPECT_VECTOR_NEAR(Pelvis(), Input, 1e-4f);
    Expected.push_back("t=16777302.251 node_state=NO_SUBJECT(->base pose)");
    EXPECT_EQ(NodeStateLines(Capture), Expected);
}

TEST_F(FPoseNodeFixture, WithoutHoldAMissingFrameDropsOutAtOnce)
{
    FDrivenCharacter C(MakeSpine());
    ApplyFramesDirectly(C.Node);
    C.Install();
    Deliver(MakeRecord(FQuat::Identity, FVector(0.f, 0.f, 0.5f)));
    C.Frame(1.f / 60.f);
    EXPECT_NEAR(C.ComponentSpace(TEXT("pelvis")).GetTranslation().Z, 50.f, 1e-4f);
    // A live frame is cached, but hold is switched off (a pin may do that at any time).
    C.Node.bHoldPoseOnDropout = false;
    SetTime(T0 + 0.251);
    C.Frame(1.f / 60.f);
    EXPECT_NEAR(C.ComponentSpace(TEXT("pelvis")).GetTranslation().Z, 100.f, 1e-4f);
}

TEST_F(FPoseNodeFixture, SmoothingMovesByInterpolationSpeedTimesDeltaClampedToOne)
{
    FDrivenCharacter C(MakeSpine());
    ApplyFramesDirectly(C.Node);
    C.Node.bEnableInterpolation = true;
    C.Install();
    auto PelvisZ = [&C] { return C.ComponentSpace(TEXT("pelvis")).GetTranslation().Z; };

    Deliver(MakeRecord(FQuat::Identity, FVector(0.f, 0.f, 1.f)));
    C.Frame(1.f / 120.f);
    EXPECT_NEAR(PelvisZ(), 100.f, 1e-3f) << "the filter starts at the first frame";

    QuatMsg Turned = MakeRecord(FQuat::Identity, FVector(0.f, 0.f, 2.f));
    SetJointRotation(Turned, 0, QuarterTurnZ.X, QuarterTurnZ.Y, QuarterTurnZ.Z, QuarterTurnZ.W);
    Deliver(Turned);
    C.Frame(1.f / 120.f); // 45 / 120 = 0.375 of the way
    EXPECT_NEAR(PelvisZ(), 137.5f, 1e-3f);
    EXPECT_ROTATION_NEAR(C.ComponentSpace(TEXT("pelvis")).GetRotation(), FQuat(FVector(0.f, 0.f, 1.f), 0.375f * HALF_PI), 1e-5f);

    C.Frame(1.f / 30.f); // 1.5, clamped to 1: the frame itself
    EXPECT_NEAR(PelvisZ(), 200.f, 1e-3f);
    EXPECT_ROTATION_NEAR(C.ComponentSpace(TEXT("pelvis")).GetRotation(), QuarterTurnZ, 1e-5f);

    Deliver(MakeRecord(FQuat::Identity, FVector(0.f, 0.f, 1.f)));
    C.Frame(0.f); // a paused update: no smoothing step, the frame is applied
    EXPECT_NEAR(PelvisZ(), 100.f, 1e-3f);
}

TEST_F(FPoseNodeFixture, AfterADropoutTheStreamResumesFromTheLastAppliedPose)
{
    FDrivenCharacter C(MakeSpine());
    C.Node.bHoldPoseOnDropout = false;
    C.Install();
    auto PelvisZ = [&C] { return C.ComponentSpace(TEXT("pelvis")).GetTranslation().Z; };

    // Until any window an earlier state opened has closed, and the pose at 1.5 m was applied.
    Deliver(MakeRecord(FQuat::Identity, FVector(0.f, 0.f, 1.5f)));
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        C.Frame(0.02f);
    }
    ASSERT_NEAR(PelvisZ(), 150.f, 1e-3f);

    SetTime(T0 + 0.3);
    C.Frame(0.02f);
    ASSERT_NEAR(PelvisZ(), 100.f, 1e-3f) << "dropped out: the input pose";

    // Back at 2 m: the first live frame shows the pose from before, then 3 / 0.15 = 20 per second
    // (0.4 per 0.02 s frame) toward the stream while 0.15 s of delta time run down.
    Deliver(MakeRecord(FQuat::Identity, FVector(0.f, 0.f, 2.f)));
    const float Expected[] = {150.f, 170.f, 182.f, 189.2f, 193.52f, 196.112f, 197.6672f, 200.f};
    for (const float Z : Expected)
    {
        C.Frame(0.02f);
        EXPECT_NEAR(PelvisZ(), Z, 1e-2f);
    }
}

TEST_F(FPoseNodeFixture, WithoutAResumeWindowTheFirstFrameAfterADropoutIsApplied)
{
    FDrivenCharacter C(MakeSpine());
    ApplyFramesDirectly(C.Node);
    C.Node.bHoldPoseOnDropout = false;
    C.Install();
    Deliver(MakeRecord(FQuat::Identity, FVector(0.f, 0.f, 1.5f)));
    C.Frame(0.02f);
    SetTime(T0 + 0.3);
    C.Frame(0.02f);
    Deliver(MakeRecord(FQuat::Identity, FVector(0.f, 0.f, 2.f)));
    C.Frame(0.02f);
    EXPECT_NEAR(C.ComponentSpace(TEXT("pelvis")).GetTranslation().Z, 200.f, 1e-3f);
}

TEST_F(FPoseNodeFixture, AutoConnectOffTearsTheSourceDownAndAUserStopIsRespected)
{
    {
        FDrivenCharacter C(MakeSpine());
        C.Install();
        Source->ManualStop(true);
        C.Frame(1.f / 60.f);
        EXPECT_TRUE(Source->IsUserStopped()) << "a source the user stopped is not restarted";
        EXPECT_EQ(FKivamotSource::GetInstance(), Source);
    }
    FDrivenCharacter C(MakeSpine());
    C.Node.bAutoConnect = false;
    C.Install();
    ASSERT_EQ(Client->GetSources().Num(), 1);
    C.Frame(1.f / 60.f);
    EXPECT_FALSE(FKivamotSource::GetInstance().IsValid());
    EXPECT_EQ(Client->GetSources().Num(), 0);
}

TEST_F(FPoseNodeFixture, PreUpdateHandsTheSwitchesToTheSourceAndKeepsAUsableMappingObject)
{
    FDrivenCharacter C(MakeSpine());
    C.Node.bAutoSkeleton = false;
    C.Node.bZeroAllocStaticSubject = true;
    C.Node.retarget_asset_ = UObject::StaticClass(); // not a mapping class
    C.Install();
    C.Frame(1.f / 60.f);
    EXPECT_FALSE(FKivamotSource::bAutoSkeleton);
    EXPECT_TRUE(FKivamotSource::bZeroAllocStaticSubject);
    EXPECT_EQ(C.Node.retarget_asset_.Get(), UKivamotMapData::StaticClass());
    UKivamotMapData* const First = C.Node.current_retarget_asset_;
    ASSERT_NE(First, nullptr);
    EXPECT_EQ(First->GetClass(), UKivamotMapData::StaticClass());
    EXPECT_EQ(First->GetOuter(), GetTransientPackage());
    C.Frame(1.f / 60.f);
    EXPECT_EQ(C.Node.current_retarget_asset_, First) << "kept while the class stays";

#if WITH_EDITOR
    // Another mapping class: a new object at the next update, its names at the next cache of bones.
    UClass* Renamed = UE::StandIn::MakeBlueprintClass(UKivamotMapData::StaticClass(), TEXT("/Game/PoseNodeTest/BP_SpineAsPelvis"),
                                                      {{FName(TEXT("kivamot_pelvis_")), TEXT("spine_01")}});
    ASSERT_NE(Renamed, nullptr);
    C.Node.retarget_asset_ = Renamed;
    C.Frame(1.f / 60.f);
    EXPECT_EQ(C.Node.current_retarget_asset_->GetClass(), Renamed);
    EXPECT_EQ(C.Node.bone_map_.Pelvis.BoneName, FName(TEXT("pelvis")));
    C.Character->SetLOD(1);
    C.Frame(1.f / 60.f);
    EXPECT_EQ(C.Node.bone_map_.Pelvis.BoneName, FName(TEXT("spine_01")));
#endif
    FKivamotSource::bAutoSkeleton = true;
    FKivamotSource::bZeroAllocStaticSubject = false;
}

TEST_F(FPoseNodeFixture, CreatingTheInstanceHandsTheSkeletonSwitchOverBeforeAnyUpdate)
{
    FKivamotSource::bAutoSkeleton = false;
    FDrivenCharacter C(MakeSpine());
    C.Install();
    EXPECT_TRUE(FKivamotSource::bAutoSkeleton) << "copied when the instance was initialised";
}

TEST_F(FPoseNodeFixture, AnEmptyMappingWarnsOnceOverManyCachesAndAPelvisOnlyMappingNever)
{
    FDrivenCharacter C(MakeSpine());
    C.Install();
    C.Frame(1.f / 60.f);
    ASSERT_NE(C.Node.current_retarget_asset_, nullptr);

    // Clears every name of the node's mapping object, keeping Keep.
    auto MapOnly = [&C](const TCHAR* Field, const TCHAR* Name) {
        UKivamotMapData* Asset = C.Node.current_retarget_asset_;
        for (TFieldIterator<FNameProperty> It(UKivamotMapData::StaticClass(), EFieldIteratorFlags::ExcludeSuper); It; ++It)
        {
            It->SetPropertyValue_InContainer(Asset, It->GetFName() == FName(Field) ? FName(Name) : NAME_None);
        }
        Asset->InitializeTMap();
    };

    FLogCapture Capture;
    MapOnly(TEXT("kivamot_pelvis_"), TEXT("pelvis"));
    for (const int32 Lod : {1, 0, 1})
    {
        C.Character->SetLOD(Lod);
        C.Frame(1.f / 60.f);
    }
    EXPECT_EQ(Capture.Count("has no bone mapping"), 0u);
    int32 Named = 0;
    for (int32 Slot = 0; Slot < KivamotJointCount; ++Slot)
    {
        Named += C.Node.bone_map_.GetSlot(Slot).BoneName.IsNone() ? 0 : 1;
    }
    EXPECT_EQ(Named, 1);

    MapOnly(TEXT("none of them"), TEXT(""));
    for (const int32 Lod : {0, 1, 0})
    {
        C.Character->SetLOD(Lod);
        C.Frame(1.f / 60.f);
    }
    EXPECT_EQ(Capture.Matching("[Kivamot] Kivamot Body Pose has no bone mapping: assign a Retarget Asset (UKivamotMapData) in the node "
                               "details, or fill the 24 bone names manually. Without it the node cannot drive any bone.",
                               ELogVerbosity::Warning)
                  .size(),
              1u);
}

TEST_F(FPoseNodeFixture, ANoneSubjectNameReadsKivamotAndACopiedNodeKeepsItsReferences)
{
    FDrivenCharacter C(MakeSpine());
    ApplyFramesDirectly(C.Node);
    C.Node.LiveLinkSubjectName = FLiveLinkSubjectName(NAME_None);
    C.Install();
    Deliver(MakeRecord(FQuat::Identity, FVector(0.f, 0.f, 0.5f)));
    C.Frame(1.f / 60.f);
    EXPECT_NEAR(C.ComponentSpace(TEXT("pelvis")).GetTranslation().Z, 50.f, 1e-4f);

    const FKivamotPoseNode Copy = C.Node;
    for (int32 Slot : {0, 3, 6})
    {
        ASSERT_TRUE(FKivamotPoseNodeTestAccess::Reference(Copy, Slot).IsSet()) << Slot;
        EXPECT_TRANSFORM_NEAR(FKivamotPoseNodeTestAccess::Reference(Copy, Slot).GetValue(),
                              FKivamotPoseNodeTestAccess::Reference(C.Node, Slot).GetValue(), 0.f);
    }
    EXPECT_FALSE(FKivamotPoseNodeTestAccess::Reference(Copy, 1).IsSet()) << "the spine has no left thigh";
}
