// A character driven by the pose node the way an animation Blueprint drives it (reference pose ->
// component space -> Kivamot Body Pose -> local space), the runtime module with the real SDK
// library, the engine's Live Link client and a current source that the test feeds pose records
// through its own packet handler at frozen platform times.
#pragma once

#include "kivamot_body_remap_asset.h"
#include "kivamot_pose_node.h"
#include "kivamot_source.h"

#include "AnimNodes/AnimNode_RefPose.h"
#include "Animation/AnimNodeSpaceConversions.h"
#include "Components/SkeletalMeshComponent.h"
#include "EngineTestHelpers.h"
#include "MathTestHelpers.h"
#include "Misc/App.h"
#include "Misc/CoreDelegates.h"
#include "PoseRecordFixture.h"
#include "SourceFixture.h"
#include "StandIn/AnimHooks.h"
#include "StandIn/EngineTestHooks.h"

#include <memory>

// The node's runtime state, which only tests read.
struct FKivamotPoseNodeTestAccess
{
    static const TOptional<FTransform>& Reference(const FKivamotPoseNode& Node, int32 Slot) { return Node.reference_pose_[Slot]; }
    static bool IsRegistered(const FKivamotPoseNode& Node) { return Node.skeleton_registered_; }
    static double LastRegistrationAttempt(const FKivamotPoseNode& Node) { return Node.last_registration_attempt_; }
    static const FKivamotCapturePose& CachedPose(const FKivamotPoseNode& Node) { return Node.cached_pose_; }
    static const TArray<FVector>& LeftFootVertices(const FKivamotPoseNode& Node) { return Node.left_foot_vertices_; }
    static const TArray<FVector>& LeftFootNormals(const FKivamotPoseNode& Node) { return Node.left_foot_normals_; }
    static const TArray<FVector>& RightFootVertices(const FKivamotPoseNode& Node) { return Node.right_foot_vertices_; }
    static const TArray<FVector>& RightFootNormals(const FKivamotPoseNode& Node) { return Node.right_foot_normals_; }
    static const TArray<FVector>& SkeletonJoints(const FKivamotPoseNode& Node) { return Node.skeleton_joints_; }
};

// One character and its graph. The nodes live here, so the character must go first.
struct FDrivenCharacter
{
    explicit FDrivenCharacter(const UE::StandIn::FCharacterDesc& Desc) : Character(std::make_unique<UE::StandIn::FStandInCharacter>(Desc))
    {
        ToLocal.ComponentPose.SetLinkNode(&Node);
        Node.ComponentPose.SetLinkNode(&ToComponent);
        ToComponent.LocalPose.SetLinkNode(&RefPose);
    }
    ~FDrivenCharacter() { Character.reset(); }

    // Done once the node's settings are as the test wants them at start-up.
    void Install() { Character->InstallGraph(&ToLocal, {&ToLocal, &Node, &ToComponent, &RefPose}); }

    // One engine frame: Live Link takes in what was pushed since the last one, then PreUpdate and
    // update on this thread, then evaluation.
    void Frame(float DeltaSeconds)
    {
        FApp::SetDeltaTime(DeltaSeconds);
        FCoreDelegates::OnSamplingInput.Broadcast();
        Character->Tick(DeltaSeconds);
        Character->Evaluate();
    }

    FTransform ComponentSpace(const TCHAR* Bone) const { return Character->GetComponentSpaceTransform(FName(Bone)); }

    FAnimNode_ConvertComponentToLocalSpace ToLocal;
    FKivamotPoseNode Node;
    FAnimNode_ConvertLocalToComponentSpace ToComponent;
    FAnimNode_RefPose RefPose;
    std::unique_ptr<UE::StandIn::FStandInCharacter> Character;
};

class FPoseNodeFixture : public FSourceFixture
{
protected:
    // Platform seconds the tests start from: exactly representable, far from zero.
    static constexpr double T0 = 16777300.0;

    void SetUp() override
    {
        FSourceFixture::SetUp();
        UE::StandIn::CreateEngine();
        UE::StandIn::SetTestClock(T0);
        // No worker thread: the test delivers every packet itself. Connected or not, the node only
        // restarts a source that is neither.
        Source = MakeIdleSource(SourcePort());
        Client->AddSource(FKivamotSource::MakeLiveLinkHandle(Source));
        FKivamotSource::SetInstance(Source);
    }

    // The port of the fixture's source; nothing listens on it unless a test starts an application.
    virtual uint16 SourcePort() { return 7690; }

    void TearDown() override
    {
        Source.Reset();
        FKivamotSource::SetInstance(nullptr);
        UE::StandIn::DestroyEngine();
        FSourceFixture::TearDown();
    }

    // One pose record through the source's packet handler, arriving now (platform time).
    void Deliver(const QuatMsg& Record) { Source->HandlePoseMessage(&Record); }

    static void SetTime(double Seconds) { UE::StandIn::SetTestClock(Seconds); }

    FKivamotSourcePtr Source;
};

// A record whose joints all carry Rotation (identity is what the transform rule turns an unusable
// rotation into) and whose pelvis is at Location metres.
inline QuatMsg MakeRecord(const FQuat& Rotation, const FVector& Location = FVector(0.f, 0.f, 0.95f))
{
    QuatMsg Msg = MakePoseRecord(Rotation.X, Rotation.Y, Rotation.Z, Rotation.W);
    Msg.trans[0] = Location.X;
    Msg.trans[1] = Location.Y;
    Msg.trans[2] = Location.Z;
    return Msg;
}

// Bones named as the default mapping (the Unreal Engine preset) names them.
inline UE::StandIn::FCharacterBone Bone(const TCHAR* Name, const TCHAR* Parent, const FTransform& Local)
{
    return {FName(Name), Parent ? FName(Parent) : FName(), Local};
}

// A spine of three driven bones with an unmapped one between the second and the third: root ->
// pelvis -> spine_01 -> spine_mid -> spine_02, each 10 cm above its parent, pelvis 100 cm up.
inline UE::StandIn::FCharacterDesc MakeSpine(const FQuat& PelvisRotation = FQuat::Identity)
{
    UE::StandIn::FCharacterDesc Desc;
    Desc.Bones.Add(Bone(TEXT("root"), nullptr, FTransform::Identity));
    Desc.Bones.Add(Bone(TEXT("pelvis"), TEXT("root"), FTransform(PelvisRotation, FVector(0.f, 0.f, 100.f))));
    Desc.Bones.Add(Bone(TEXT("spine_01"), TEXT("pelvis"), FTransform(FVector(0.f, 0.f, 10.f))));
    Desc.Bones.Add(Bone(TEXT("spine_mid"), TEXT("spine_01"), FTransform(FVector(0.f, 0.f, 10.f))));
    Desc.Bones.Add(Bone(TEXT("spine_02"), TEXT("spine_mid"), FTransform(FVector(0.f, 0.f, 10.f))));
    // A second level of detail without the top of the spine.
    UE::StandIn::FCharacterLOD Full, Reduced;
    Reduced.RequiredBones = {FName(TEXT("spine_01"))};
    Desc.LODs = {Full, Reduced};
    return Desc;
}

