/*
 * Drives 24 bones of a skeletal mesh from a Live Link subject fed by the process-wide capture
 * source. PreUpdate keeps that source connected, keeps a transient mapping-asset instance of the
 * chosen class and draws the HUD lines. InitializeBoneReferences turns the asset's names into the
 * body map. Each evaluation first stores every bone's first resolved input transform as its
 * reference, then registers the mesh's foot vertices and joint positions with the source once per
 * connection. It then reads a frame, picks Live, Hold, Dropout or NoSubject, smooths the pose and
 * writes rotations on top of the reference rotations. Statistics, the resume window and the last
 * applied pose are shared by every node instance behind one lock.
 */
#include "kivamot_pose_node.h"

#include "kivamot_body_remap_asset.h"
#include "kivamot_bones.h"
#include "kivamot_profiler.h"
#include "kivamot_source.h"
#include "kivamot_trace.h"

#include "Animation/AnimInstance.h"
#include "Animation/AnimInstanceProxy.h"
#include "Animation/AnimNodeBase.h"
#include "Animation/Skeleton.h"
#include "BonePose.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/Engine.h"
#include "Engine/SkeletalMesh.h"
#include "Features/IModularFeatures.h"
#include "HAL/CriticalSection.h"
#include "HAL/PlatformTime.h"
#include "ILiveLinkClient.h"
#include "Misc/App.h"
#include "Misc/ScopeLock.h"
#include "Rendering/SkeletalMeshLODRenderData.h"
#include "Rendering/SkeletalMeshRenderData.h"
#include "Roles/LiveLinkAnimationRole.h"
#include "Roles/LiveLinkAnimationTypes.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"
#if WITH_EDITORONLY_DATA
#include "Rendering/SkeletalMeshLODModel.h"
#include "Rendering/SkeletalMeshModel.h"
#endif

#include <cmath>

namespace
{
// On-screen line keys: each frame's line replaces the previous one with the same key.
constexpr int32 StreamLineKey = 775511;
// A separate key, so the recording line and the stream line are shown together instead of
// replacing each other.
constexpr int32 RecordingLineKey = 775522;
// At or above this rate the stream counts as smooth (Hz).
constexpr float SmoothStreamHz = 50.f;
// Without throttling a failing registration is retried on every evaluation; with it, this far apart.
constexpr double RegistrationThrottleSeconds = 2.0;
// A stats trace line every this many Live or Hold evaluations.
constexpr int32 StatsInterval = 60;
// 360 / pi: twice the half-angle of a unit quaternion, in degrees.
constexpr double DoubleAngleDegreesPerRadian = 114.59155;
// The resume window moves toward the stream at 3 / window per second, the window taken at least this long.
constexpr float MinResumeWindowSeconds = 0.01f;
// An unmapped slot's joint sits this far from its parent's, so that the SDK sees distinct points.
constexpr double UnmappedJointOffset = 1e-9;

// The capture stream's pelvis location is in metres, engine positions in centimetres.
FVector CaptureMetresToCentimetres(const FVector& Metres) { return Metres * 100.f; }
// Used on foot vertices and joint positions before they go to the source; for example, 15 cm
// becomes 0.15.
FVector CentimetresToCaptureMetres(const FVector& Centimetres) { return Centimetres * 0.01f; }

// What all node instances in the process share. The engine may evaluate several characters at once,
// so an evaluation holds the lock for as long as it reads and writes these.
struct FKivamotSharedNodeState
{
    // Starts at NoSubject, so the first Live evaluation in the process counts as a resume. Because
    // it is shared, a change of state in one character is seen by all of them.
    EKivamotNodeState LastLoggedState = EKivamotNodeState::NoSubject;
    // Totals since the module loaded; never reset.
    int32 LiveFrameCount = 0;
    // Live plus Hold drives the stats line every StatsInterval evaluations.
    int32 HoldFrameCount = 0;
    // Largest root rotation step since the last stats line (degrees).
    float MaxRootStepDeg = 0.f;
    // The pose any node used last, compared with the next one to measure the root rotation step.
    FKivamotCapturePose PreviousPose;
    bool bHasPreviousPose = false;
    // Seconds of delta time left in the window after the stream resumed.
    float ResumeBlendRemaining = 0.f;
    // The last record written to any character.
    FKivamotCapturePose LastAppliedPose;
    bool bHasLastAppliedPose = false;
};

// Guards SharedState, including the LogStateChange calls that read and write it.
FCriticalSection SharedStateLock;
FKivamotSharedNodeState SharedState;

// Caller holds SharedStateLock.
void LogStateChange(EKivamotNodeState State)
{
    // Only transitions are traced, so a steady state writes one line, not one per frame.
    if (SharedState.LastLoggedState != State)
    {
        SharedState.LastLoggedState = State;
        TraceEvent(TEXT("t=%.3f node_state=%s"), FPlatformTime::Seconds(), GetKivamotNodeStateText(State));
    }
}

// Byte offsets of the 24 bone references inside FKivamotBodyMap, in joint order, found once by the
// member names of the joint table.
struct FBodyMapLayout
{
    // Filled by reflection and never changed, so every FKivamotBodyMap in the process shares the
    // same offsets.
    int32 Offsets[KivamotJointCount];

    // The check stops the process if a table entry does not name an FBoneReference member of the
    // struct.
    FBodyMapLayout()
    {
        const UScriptStruct* BodyMap = FKivamotBodyMap::StaticStruct();
        for (int32 Slot = 0; Slot < KivamotJointCount; ++Slot)
        {
            const FStructProperty* Property = CastField<FStructProperty>(BodyMap->FindPropertyByName(FName(KivamotJoints[Slot].BodyMapProperty)));
            check(Property && Property->Struct == FBoneReference::StaticStruct());
            Offsets[Slot] = Property->GetOffset_ForInternal();
        }
    }
};

const FBodyMapLayout& GetBodyMapLayout()
{
    // A function-local static is built once on first use, and C++ makes that first build
    // thread-safe, which matters because evaluation runs on worker threads.
    static const FBodyMapLayout Layout;
    return Layout;
}

// The compact-pose index of Ref in the pose being evaluated, or INDEX_NONE when it does not resolve.
FCompactPoseBoneIndex ResolveSlot(const FBoneReference& Ref, const FCompactPose& Pose)
{
    // A reference that was never initialised, or whose bone is not among the required bones, gives
    // an index outside the pose. Any such index is mapped to INDEX_NONE, so callers test for one
    // value.
    const FCompactPoseBoneIndex Index = Ref.GetCompactPoseIndex(Pose.GetBoneContainer());
    if (Index.GetInt() >= 0 && Index.GetInt() < Pose.GetNumBones())
    {
        return Index;
    }
    return FCompactPoseBoneIndex(INDEX_NONE);
}

// The rotation of the bone named Joint in a Live Link animation frame, or null when the subject has
// no such bone or the frame no transform for it.
const FTransform* FindJointTransform(const FLiveLinkSkeletonStaticData* Static, const FLiveLinkAnimationFrameData* Frame, FName Joint)
{
    if (!Static || !Frame)
    {
        return nullptr;
    }
    // IndexOfByKey gives INDEX_NONE for an absent name, and IsValidIndex rejects it. The same test
    // covers a frame that holds fewer transforms than the static data has names.
    const int32 Index = Static->GetBoneNames().IndexOfByKey(Joint);
    return Frame->Transforms.IsValidIndex(Index) ? &Frame->Transforms[Index] : nullptr;
}

// Slot 0 fills the root rotation and location (the location is kept as the frame gives it). Slots
// 1 to 23 go to Rotations[Slot - 1]. Any joint the subject lacks becomes the identity rotation, or
// a zero location for the pelvis.
void ReadCapturePose(const FLiveLinkSubjectFrameData& Frame, FKivamotCapturePose& Out)
{
    const FLiveLinkSkeletonStaticData* Static = Frame.StaticData.Cast<FLiveLinkSkeletonStaticData>();
    const FLiveLinkAnimationFrameData* Data = Frame.FrameData.Cast<FLiveLinkAnimationFrameData>();
    if (const FTransform* Root = FindJointTransform(Static, Data, *KivamotJoints[0].Name))
    {
        Out.RootRotation = Root->GetRotation();
        Out.RootLocation = Root->GetTranslation();
    }
    else
    {
        Out.RootRotation = FQuat::Identity;
        Out.RootLocation = FVector::ZeroVector;
    }
    for (int32 Slot = 1; Slot < KivamotJointCount; ++Slot)
    {
        const FTransform* Joint = FindJointTransform(Static, Data, *KivamotJoints[Slot].Name);
        Out.Rotations[Slot - 1] = Joint ? Joint->GetRotation() : FQuat::Identity;
    }
}

FQuat SmoothRotation(const FQuat& Current, const FQuat& Target, float DeltaTime, float Speed)
{
    // QInterpTo moves Current toward Target at a rate set by Speed times DeltaTime. The result is
    // normalised again so that repeated steps do not drift off unit length.
    FQuat Result = FMath::QInterpTo(Current, Target, DeltaTime, Speed);
    Result.Normalize(); // a near-zero result becomes the identity
    return Result;
}

// Appends the vertices of the component's mesh that are skinned, by their first weighted influence
// on a bone of this foot, to one of the two bones. Positions stay in mesh space (centimetres).
void CollectFootVertices(const USkeletalMeshComponent* Component, FName AnkleBone, FName FootBone, TArray<FVector>& OutPositions,
                         TArray<FVector>& OutNormals)
{
    const USkeletalMesh* Mesh = Component ? Component->SkeletalMesh : nullptr;
    if (!Mesh)
    {
        return;
    }
    const FSkeletalMeshRenderData* RenderData = Mesh->GetResourceForRendering();
    if (!RenderData || RenderData->LODRenderData.Num() == 0)
    {
        return;
    }
    // GetBoneIndex gives INDEX_NONE for a name the mesh lacks. One missing bone still lets the
    // other one collect vertices, but with both missing there is nothing to find.
    const int32 Ankle = Component->GetBoneIndex(AnkleBone);
    const int32 Foot = Component->GetBoneIndex(FootBone);
    if (Ankle == INDEX_NONE && Foot == INDEX_NONE)
    {
        return;
    }
    auto IsFootBone = [Ankle, Foot](int32 MeshBone) { return MeshBone == Ankle || MeshBone == Foot; };
    // A section whose bone map names neither foot bone cannot hold a matching vertex, so it is
    // skipped whole.
    auto MapsFootBone = [&IsFootBone](const TArray<FBoneIndexType>& BoneMap) {
        for (const FBoneIndexType MeshBone : BoneMap)
        {
            if (IsFootBone(MeshBone))
            {
                return true;
            }
        }
        return false;
    };

#if WITH_EDITORONLY_DATA
    // The editor keeps the imported source geometry: soft-skinned vertices per section.
    const FSkeletalMeshModel* Model = Mesh->GetImportedModel();
    if (!Model || Model->LODModels.Num() == 0)
    {
        return;
    }
    for (const FSkelMeshSection& Section : Model->LODModels[0].Sections)
    {
        if (!MapsFootBone(Section.BoneMap))
        {
            continue;
        }
        // The limit keeps K inside the vertex's fixed influence arrays, even when a section claims
        // more influences.
        const int32 Influences = FMath::Min<int32>(Section.MaxBoneInfluences, MAX_TOTAL_INFLUENCES);
        for (const FSoftSkinVertex& Vertex : Section.SoftVertices)
        {
            for (int32 K = 0; K < Influences; ++K)
            {
                const int32 LocalBone = Vertex.InfluenceBones[K];
                // A zero weight does not count, and a local index outside the section's bone map
                // is ignored instead of read.
                if (Vertex.InfluenceWeights[K] != 0 && Section.BoneMap.IsValidIndex(LocalBone) && IsFootBone(Section.BoneMap[LocalBone]))
                {
                    OutPositions.Add(Vertex.Position);
                    OutNormals.Add(FVector(Vertex.TangentZ.X, Vertex.TangentZ.Y, Vertex.TangentZ.Z));
                    // Stops at the first matching influence, so a vertex weighted to both the
                    // ankle and the foot is added once.
                    break;
                }
            }
        }
    }
#else
    // A packaged game has no source geometry; its first render LOD holds the same vertices with their
    // sections, bone maps and skin weights.
    const FSkeletalMeshLODRenderData& Lod = RenderData->LODRenderData[0];
    const FPositionVertexBuffer& Positions = Lod.StaticVertexBuffers.PositionVertexBuffer;
    const FStaticMeshVertexBuffer& Tangents = Lod.StaticVertexBuffers.StaticMeshVertexBuffer;
    const FSkinWeightVertexBuffer& Weights = Lod.SkinWeightVertexBuffer;
    for (const FSkelMeshRenderSection& Section : Lod.RenderSections)
    {
        if (!MapsFootBone(Section.BoneMap))
        {
            continue;
        }
        // The render buffer may store fewer influences per vertex than the section reports; the
        // smaller of the two bounds K.
        const int32 Influences = FMath::Min<int32>(Section.MaxBoneInfluences, static_cast<int32>(Weights.GetMaxBoneInfluences()));
        // A section's vertices are contiguous in the LOD buffers, starting at BaseVertexIndex.
        for (uint32 Vertex = Section.BaseVertexIndex; Vertex < Section.BaseVertexIndex + Section.NumVertices; ++Vertex)
        {
            for (int32 K = 0; K < Influences; ++K)
            {
                const int32 LocalBone = Weights.GetBoneIndex(Vertex, K);
                if (Weights.GetBoneWeight(Vertex, K) != 0 && Section.BoneMap.IsValidIndex(LocalBone) && IsFootBone(Section.BoneMap[LocalBone]))
                {
                    OutPositions.Add(Positions.VertexPosition(Vertex));
                    // TangentZ is the vertex normal; its fourth component is dropped.
                    const FVector4 Normal = Tangents.VertexTangentZ(Vertex);
                    OutNormals.Add(FVector(Normal.X, Normal.Y, Normal.Z));
                    break;
                }
            }
        }
    }
#endif
}

void ScaleToCaptureMetres(TArray<FVector>& Points)
{
    for (FVector& Point : Points)
    {
        Point = CentimetresToCaptureMetres(Point);
    }
}
}

// The text used in the node_state trace lines. A value outside the four states reaches
// checkNoEntry.
const TCHAR* GetKivamotNodeStateText(EKivamotNodeState State)
{
    switch (State)
    {
    case EKivamotNodeState::Live:
        return TEXT("LIVE");
    case EKivamotNodeState::Hold:
        return TEXT("HOLD(cached pose)");
    case EKivamotNodeState::Dropout:
        return TEXT("DROPOUT(->base pose)");
    case EKivamotNodeState::NoSubject:
        return TEXT("NO_SUBJECT(->base pose)");
    }
    checkNoEntry();
    return TEXT("");
}

FBoneReference& FKivamotBodyMap::GetSlot(int32 Slot)
{
    check(Slot >= 0 && Slot < KivamotJointCount);
    // Adds the reflected byte offset of member Slot to this struct's address. The slot index
    // follows joint order, so GetSlot(0) is the pelvis reference.
    return *reinterpret_cast<FBoneReference*>(reinterpret_cast<uint8*>(this) + GetBodyMapLayout().Offsets[Slot]);
}

const FBoneReference& FKivamotBodyMap::GetSlot(int32 Slot) const
{
    // Reuses the non-const lookup; the result is handed back only as a const reference.
    return const_cast<FKivamotBodyMap*>(this)->GetSlot(Slot);
}

FKivamotCapturePose::FKivamotCapturePose()
{
    for (FQuat& Rotation : Rotations)
    {
        Rotation = FQuat::Identity;
    }
}

// The defaults are subject "kivamot" and the base mapping class, which PreUpdate turns into a live
// instance.
FKivamotPoseNode::FKivamotPoseNode()
    : LiveLinkSubjectName(FName(TEXT("kivamot")))
    , retarget_asset_(UKivamotMapData::StaticClass())
{
}

FKivamotPoseNode::~FKivamotPoseNode() = default;

void FKivamotPoseNode::Initialize_AnyThread(const FAnimationInitializeContext& Context)
{
    // Copies any graph-bound pin values into the node's properties before the base class
    // initialises with them.
    GetEvaluateGraphExposedInputs().Execute(Context);
    FAnimNode_SkeletalControlBase::Initialize_AnyThread(Context);
}

void FKivamotPoseNode::GatherDebugData(FNodeDebugData& DebugData)
{
    const FString DebugLine = DebugData.GetNodeName(this);
    DebugData.AddDebugItem(DebugLine);
    ComponentPose.GatherDebugData(DebugData);
}

void FKivamotPoseNode::OnInitializeAnimInstance(const FAnimInstanceProxy* InProxy, const UAnimInstance* InAnimInstance)
{
    FAnimNode_SkeletalControlBase::OnInitializeAnimInstance(InProxy, InAnimInstance);
    // bAutoSkeleton lives on the source class and is shared by all nodes, so the node that writes
    // it last decides it for every character.
    FKivamotSource::bAutoSkeleton = bAutoSkeleton;
}

void FKivamotPoseNode::UpdateInternal(const FAnimationUpdateContext& Context)
{
    GetEvaluateGraphExposedInputs().Execute(Context);
    FAnimNode_SkeletalControlBase::UpdateInternal(Context);
}

void FKivamotPoseNode::UpdateComponentPose_AnyThread(const FAnimationUpdateContext& Context)
{
    GetEvaluateGraphExposedInputs().Execute(Context);
    FAnimNode_SkeletalControlBase::UpdateComponentPose_AnyThread(Context);
}

FName FKivamotPoseNode::GetEffectiveSubjectName() const
{
    static const FName DefaultSubjectName(TEXT("kivamot"));
    // An empty subject name falls back to the same default the constructor sets.
    return LiveLinkSubjectName.Name.IsNone() ? DefaultSubjectName : LiveLinkSubjectName.Name;
}

void FKivamotPoseNode::PreUpdate(const UAnimInstance* InAnimInstance)
{
    // Written on every update, so a change in the details panel reaches the source on the next
    // frame.
    FKivamotSource::bAutoSkeleton = bAutoSkeleton;
    FKivamotSource::bZeroAllocStaticSubject = bZeroAllocStaticSubject;

    FKivamotProfiler& Profiler = FKivamotProfiler::Get();
    if (Profiler.IsRecording())
    {
        // The configuration is copied only while a diagnostic recording runs.
        FKivamotNodeConfigSnapshot Config;
        Config.bAutoSkeleton = bAutoSkeleton;
        Config.bAutoConnect = bAutoConnect;
        Config.bEnableInterpolation = bEnableInterpolation;
        Config.InterpolationSpeed = InterpolationSpeed;
        Config.bHoldPoseOnDropout = bHoldPoseOnDropout;
        Config.DropoutTimeout = DropoutTimeout;
        Config.bThrottleSkeletonRegistration = bThrottleSkeletonRegistration;
        Config.bZeroAllocStaticSubject = bZeroAllocStaticSubject;
        Config.bOptimizeFrameEvaluation = bOptimizeFrameEvaluation;
        Profiler.UpdateNodeConfig(Config);
    }

    // Runs before the client lookup, so a source added here is registered with Live Link within
    // the same update.
    UpdateConnectionState();

    IModularFeatures& Features = IModularFeatures::Get();
    // When no Live Link client exists this is null, and evaluation then leaves the pose untouched.
    live_link_client_ = Features.IsModularFeatureAvailable(ILiveLinkClient::ModularFeatureName)
                            ? &Features.GetModularFeature<ILiveLinkClient>(ILiveLinkClient::ModularFeatureName)
                            : nullptr;

    // Mapping-asset upkeep: a usable class, and an object of exactly that class.
    UClass* const MapDataClass = UKivamotMapData::StaticClass();
    UClass* const RawClass = retarget_asset_.Get();
    // A cleared or abstract class falls back to the base class, since NewObject cannot make an
    // instance of an abstract class.
    if (!RawClass || RawClass->HasAnyClassFlags(CLASS_Abstract))
    {
        retarget_asset_ = MapDataClass;
    }
    // A new instance is made when none exists or when the chosen class has changed. It lives in
    // the transient package, and Initialize builds its name map before InitBoneMap reads it.
    if (!current_retarget_asset_ || current_retarget_asset_->GetClass() != retarget_asset_.Get())
    {
        current_retarget_asset_ = NewObject<UKivamotMapData>(GetTransientPackage(), retarget_asset_.Get());
        current_retarget_asset_->Initialize();
    }

    // This is the application's frame delta, not the animation proxy's delta that smoothing uses.
    const double FrameDelta = FApp::GetDeltaTime();
    if (bShowDebugHUD && GEngine)
    {
        const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
        const bool bConnected = Source.IsValid() && Source->IsPortOpen();
        const float Hz = Source.IsValid() ? Source->GetMocapHz() : 0.f;
        const float Delta = static_cast<float>(FrameDelta);
        // The zero test avoids dividing by zero; a delta of 0.016 s shows 62.5 FPS.
        const float RenderFps = Delta > 0.f ? 1.f / Delta : 0.f;
        const TCHAR* StateText;
        FColor Colour;
        // For example, an open port at 60 Hz reads Smooth, at 30 Hz Low Rate, and at 0 Hz Waiting
        // for data.
        if (!bConnected)
        {
            StateText = TEXT("Not connected (Disconnected)");
            Colour = FColor(255, 0, 0);
        }
        else if (Hz >= SmoothStreamHz)
        {
            StateText = TEXT("Excellent (Smooth)");
            Colour = FColor(50, 255, 100);
        }
        else if (Hz > 0.f)
        {
            StateText = TEXT("Jitter / frame drops (Low Rate)");
            Colour = FColor(255, 255, 0);
        }
        else // zero, negative or not a number
        {
            StateText = TEXT("Waiting for data (Waiting Data)");
            Colour = FColor(255, 165, 0);
        }
        // A duration of 0 with a fixed key means the line lasts one frame and is redrawn each
        // update.
        GEngine->AddOnScreenDebugMessage(
            StreamLineKey, 0.f, Colour,
            FString::Printf(TEXT("[Kivamot Mocap] Mocap stream: %.1f Hz | viewport render: %.1f FPS | state: %s"), Hz, RenderFps, StateText),
            true, FVector2D(1.f, 1.f));
    }

    if (Profiler.IsRecording())
    {
        const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
        const bool bConnected = Source.IsValid() && Source->IsPortOpen();
        const float Hz = Source.IsValid() ? Source->GetMocapHz() : 0.f;
        // One sample per update, holding the same frame delta, rate and connection flag the HUD
        // uses.
        Profiler.SampleFrame(static_cast<float>(FrameDelta), Hz, bConnected);
        if (GEngine)
        {
            GEngine->AddOnScreenDebugMessage(RecordingLineKey, 0.f, FColor(0, 255, 255),
                                             FString::Printf(TEXT("[Kivamot] Recording diagnostics... %.1f s remaining"), Profiler.GetRemainingTime()),
                                             true, FVector2D(1.f, 1.f));
        }
    }
}

// With auto-connect on, an existing source whose port is closed is reopened, unless the user
// stopped it. It uses the source's own port, or the configured port when that is 0. With no source
// yet, one is made, named, stored as the shared instance and added to Live Link. With auto-connect
// off, any shared source is stopped and removed. The source belongs to the whole process, so
// either branch affects every node.
void FKivamotPoseNode::UpdateConnectionState()
{
    FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    IModularFeatures& Features = IModularFeatures::Get();
    if (!Features.IsModularFeatureAvailable(ILiveLinkClient::ModularFeatureName))
    {
        return;
    }
    // Implementation 0 is the first registered Live Link client.
    ILiveLinkClient* Client = static_cast<ILiveLinkClient*>(Features.GetModularFeatureImplementation(ILiveLinkClient::ModularFeatureName, 0));
    if (!Client)
    {
        return;
    }
    if (bAutoConnect)
    {
        if (Source.IsValid())
        {
            if (!Source->IsPortOpen() && !Source->IsUserStopped())
            {
                Source->ManualStart(Source->GetPort() != 0 ? Source->GetPort() : FKivamotSource::GetConfiguredPort());
            }
            return;
        }
        // The new source takes this node's subject name; another node with a different name does
        // not rename it later.
        Source = MakeShared<FKivamotSource, ESPMode::ThreadSafe>(FKivamotSource::GetConfiguredPort(), FString());
        Source->SetSubjectName(GetEffectiveSubjectName());
        FKivamotSource::SetInstance(Source);
        Client->AddSource(FKivamotSource::MakeLiveLinkHandle(Source));
    }
    else if (Source.IsValid())
    {
        Source->ManualStop(false);
        Client->RemoveSource(FKivamotSource::MakeLiveLinkHandle(Source));
        FKivamotSource::SetInstance(nullptr);
    }
}

// Prefers the live asset instance and otherwise uses the class default object. Each slot then gets
// the asset's remapped name for its joint, where a joint the asset does not map gives None.
// Without any asset the body map keeps its previous names.
void FKivamotPoseNode::InitBoneMap()
{
    UClass* const MapDataClass = UKivamotMapData::StaticClass();
    const UKivamotMapData* Names = nullptr;
    if (current_retarget_asset_ && current_retarget_asset_->GetClass()->IsChildOf(MapDataClass))
    {
        Names = current_retarget_asset_;
    }
    else if (UClass* AssetClass = retarget_asset_.Get())
    {
        const UObject* Default = AssetClass->GetDefaultObject();
        if (Default && Default->GetClass()->IsChildOf(MapDataClass))
        {
            Names = static_cast<const UKivamotMapData*>(Default);
        }
    }
    if (!Names)
    {
        return;
    }
    for (int32 Slot = 0; Slot < KivamotJointCount; ++Slot)
    {
        bone_map_.GetSlot(Slot) = FBoneReference(Names->GetRemappedBoneName(*KivamotJoints[Slot].Name));
    }
}

// The engine calls this when the required bones change. Names are rebuilt from the asset only when
// an instance exists, and then every slot is initialised against RequiredBones so that ResolveSlot
// can find its compact index. A name the skeleton lacks stays unresolved.
void FKivamotPoseNode::InitializeBoneReferences(const FBoneContainer& RequiredBones)
{
    if (current_retarget_asset_ && current_retarget_asset_->IsValidLowLevel())
    {
        InitBoneMap();
        int32 NamedSlots = 0;
        for (TFieldIterator<FStructProperty> It(FKivamotBodyMap::StaticStruct()); It; ++It)
        {
            // Counts through reflection the FBoneReference members that name a bone. The warning
            // fires once per node, when all 24 are None.
            if (It->Struct == FBoneReference::StaticStruct() && !It->ContainerPtrToValuePtr<FBoneReference>(&bone_map_)->BoneName.IsNone())
            {
                ++NamedSlots;
            }
        }
        if (NamedSlots == 0 && !no_mapping_warned_)
        {
            no_mapping_warned_ = true;
            UE_LOG(LogTemp, Warning,
                   TEXT("[Kivamot] Kivamot Body Pose has no bone mapping: assign a Retarget Asset (UKivamotMapData) in the node details, or fill "
                        "the 24 bone names manually. Without it the node cannot drive any bone."));
        }
    }
    for (int32 Slot = 0; Slot < KivamotJointCount; ++Slot)
    {
        bone_map_.GetSlot(Slot).Initialize(RequiredBones);
    }
}

void FKivamotPoseNode::EvaluateSkeletalControl_AnyThread(FComponentSpacePoseContext& Output, TArray<FBoneTransform>& OutBoneTransforms)
{
    // The base class passes an empty array. This node writes the pose directly and leaves the
    // array empty.
    check(OutBoneTransforms.Num() == 0);
    USkeletalMeshComponent* const SkelComp = Output.AnimInstanceProxy ? Output.AnimInstanceProxy->GetSkelMeshComponent() : nullptr;
    // Without a client nothing is captured or written, and the input pose passes through
    // unchanged.
    if (!live_link_client_)
    {
        return;
    }
    FCSPose<FCompactPose>& Pose = Output.Pose;
    const FCompactPose& LocalPose = Pose.GetPose();

    // Reference capture: what each bone looks like in the input pose the first time it resolves.
    for (int32 Slot = 0; Slot < KivamotJointCount; ++Slot)
    {
        // A reference is taken the first time a slot resolves, from the input pose in component
        // space, and is kept after that. Later bone writes rotate relative to it.
        if (!reference_pose_[Slot].IsSet())
        {
            const FCompactPoseBoneIndex Index = ResolveSlot(bone_map_.GetSlot(Slot), LocalPose);
            if (Index.GetInt() != INDEX_NONE)
            {
                reference_pose_[Slot] = Pose.GetComponentSpaceTransform(Index);
            }
        }
    }

    // Registration needs the pelvis reference, so it runs after the capture above.
    Init_Foot_Vertices_And_SkeletalData(SkelComp);

    FKivamotProfiler& Profiler = FKivamotProfiler::Get();
    if (Profiler.IsRecording() && SkelComp)
    {
        // The mapping context is rebuilt on every evaluation while recording, so it follows
        // changes of LOD or mesh.
        FKivamotBoneMappingInfo Info;
        if (const USkeletalMesh* Mesh = SkelComp->SkeletalMesh)
        {
            Info.SkeletalMeshName = Mesh->GetName();
            if (const USkeleton* Skeleton = Mesh->Skeleton)
            {
                Info.SkeletonName = Skeleton->GetName();
            }
        }
        Info.TotalBones = SkelComp->GetNumBones();
        Info.CurrentLOD = SkelComp->GetPredictedLODLevel();
        UClass* const AssetClass = retarget_asset_.Get();
        Info.RetargetAssetName = AssetClass ? AssetClass->GetName() : FString(TEXT("None"));
        for (int32 Slot = 0; Slot < KivamotJointCount; ++Slot)
        {
            Info.BoneMappings.Add(KivamotJoints[Slot].DiagnosticLabel, bone_map_.GetSlot(Slot).BoneName.ToString());
        }
        Profiler.UpdateSkeletalContext(Info);
    }

    const FName SubjectName = GetEffectiveSubjectName();
    TSubclassOf<ULiveLinkRole> Role;
    // With optimisation on, the subject's role is asked for once and then cached. A null answer is
    // not cached, so it is asked for again until the subject appears.
    if (bOptimizeFrameEvaluation)
    {
        if (cached_subject_role_.Get())
        {
            Role = cached_subject_role_;
        }
        else
        {
            Role = live_link_client_->GetSubjectRole(SubjectName);
            cached_subject_role_ = Role;
        }
    }
    else
    {
        Role = live_link_client_->GetSubjectRole(SubjectName);
    }

    bool bLive = false;
    FLiveLinkSubjectFrameData Frame;
    if (Role.Get())
    {
        UClass* const AnimationRole = ULiveLinkAnimationRole::StaticClass();
        if (Role.Get()->IsChildOf(AnimationRole))
        {
            // True when the subject has a frame of the animation role; the stale test below can
            // still reject it.
            bLive = live_link_client_->EvaluateFrame_AnyThread(SubjectName, AnimationRole, Frame);
            if (bLive)
            {
                const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
                // A frame counts as stale when the source has had no packet for longer than
                // StaleFrameTimeout; with a 0.5 s timeout, 0.8 s of silence turns it from Live
                // into Hold or Dropout.
                if (Source.IsValid() && Source->SecondsSinceLastPacket() > StaleFrameTimeout)
                {
                    bLive = false;
                }
            }
        }
    }

    // Without a proxy the delta is 0, which makes smoothing snap straight to the target.
    const float DeltaTime = Output.AnimInstanceProxy ? Output.AnimInstanceProxy->GetDeltaSeconds() : 0.f;
    // The frame is this node's own: read before the shared state is locked.
    FKivamotCapturePose LiveFrame;
    if (bLive)
    {
        // Frame and LiveFrame are locals, so they are read before the lock is taken to keep the
        // locked section short.
        ReadCapturePose(Frame, LiveFrame);
    }
    {
        FScopeLock Lock(&SharedStateLock);

        // NoSubject leaves the pose unchanged and the smoothed pose as it is.
        if (!Role.Get())
        {
            LogStateChange(EKivamotNodeState::NoSubject);
            return;
        }

        const FKivamotCapturePose* Chosen = &LiveFrame;
        bool bResumed = false;
        if (!bLive)
        {
            // Hold needs the option, a cached frame and a recent live frame. With a 0.5 s timeout,
            // a last live frame 0.3 s ago holds, while 0.7 s ago falls through to Dropout.
            if (bHoldPoseOnDropout && has_cached_pose_ && FPlatformTime::Seconds() - last_live_time_ <= static_cast<double>(DropoutTimeout))
            {
                LogStateChange(EKivamotNodeState::Hold);
                Chosen = &cached_pose_;
            }
            else
            {
                // Invalidating the smoothed pose makes the next usable frame start over, from the
                // last applied pose when a resume window is open.
                smoothed_pose_valid_ = false;
                LogStateChange(EKivamotNodeState::Dropout);
                return;
            }
        }
        else
        {
            // Read from the shared state, so any earlier non-Live state counts as a resume, even
            // one set by another node.
            bResumed = SharedState.LastLoggedState != EKivamotNodeState::Live;
            LogStateChange(EKivamotNodeState::Live);
            if (bHoldPoseOnDropout)
            {
                // The frame is cached only when holding is enabled, so turning the option on later
                // holds nothing until a new live frame arrives.
                cached_pose_ = LiveFrame;
                last_live_time_ = FPlatformTime::Seconds();
                has_cached_pose_ = true;
            }
        }
        const FKivamotCapturePose& R = *Chosen;

        // Statistics, for Live and Hold alike.
        ++(bLive ? SharedState.LiveFrameCount : SharedState.HoldFrameCount);
        if (SharedState.bHasPreviousPose)
        {
            // The absolute dot product of two unit quaternions is the cosine of half the angle
            // between them. For example, 0.9962 gives acos 0.0872, which times 114.59 is about 10
            // degrees. The Min keeps acos defined when rounding pushes the dot above 1.
            const double Dot = FMath::Abs(static_cast<double>(R.RootRotation | SharedState.PreviousPose.RootRotation));
            const double Step = std::acos(FMath::Min(Dot, 1.0)) * DoubleAngleDegreesPerRadian;
            SharedState.MaxRootStepDeg = FMath::Max(static_cast<float>(Step), SharedState.MaxRootStepDeg);
        }
        SharedState.PreviousPose = R;
        SharedState.bHasPreviousPose = true;
        const int32 Total = SharedState.LiveFrameCount + SharedState.HoldFrameCount;
        // Every 60th Live or Hold evaluation in the process logs the totals and starts the largest
        // step over.
        if (Total > 0 && Total % StatsInterval == 0)
        {
            TraceEvent(TEXT("t=%.3f stats live=%d hold=%d maxstep=%.1f"), FPlatformTime::Seconds(), SharedState.LiveFrameCount,
                       SharedState.HoldFrameCount, static_cast<double>(SharedState.MaxRootStepDeg));
            SharedState.MaxRootStepDeg = 0.f;
        }

        // Resume window.
        if (bLive)
        {
            // The window is set on resume and reduced by DeltaTime in the same evaluation. A 0.3 s
            // window at a delta of 0.0167 s stays open for about 18 frames.
            if (bResumed)
            {
                SharedState.ResumeBlendRemaining = ResumeBlendSeconds;
            }
            if (SharedState.ResumeBlendRemaining > 0.f)
            {
                SharedState.ResumeBlendRemaining = FMath::Max(SharedState.ResumeBlendRemaining - DeltaTime, 0.f);
            }
        }
        // The window is shared, so a resume seen by one node opens it for every node.
        const bool bResuming = SharedState.ResumeBlendRemaining > 0.f;

        // Smoothing.
        if ((!bEnableInterpolation && !bResuming) || InterpolationSpeed <= 0.f || DeltaTime <= 0.f)
        {
            // The target is taken as it is when there is neither interpolation nor an open window,
            // or when the speed or delta is not positive. A non-positive InterpolationSpeed
            // therefore turns off the resume blend as well.
            smoothed_pose_ = R;
            smoothed_pose_valid_ = true;
        }
        else if (!smoothed_pose_valid_)
        {
            // The first pose after an invalidation starts from the pose last applied to any
            // character during a resume, so bones ease from it; otherwise it starts at the target.
            smoothed_pose_ = (bResuming && SharedState.bHasLastAppliedPose) ? SharedState.LastAppliedPose : R;
            smoothed_pose_valid_ = true;
        }
        else
        {
            // When only the resume window asks for smoothing, the speed is 3 over the window: 0.3
            // s gives 10 per second, and any window under 0.01 s gives 300.
            const float Speed = (bResuming && !bEnableInterpolation) ? 3.f / FMath::Max(ResumeBlendSeconds, MinResumeWindowSeconds)
                                                                     : InterpolationSpeed;
            // The location is smoothed in metres, before conversion to centimetres.
            smoothed_pose_.RootLocation = FMath::VInterpTo(smoothed_pose_.RootLocation, R.RootLocation, DeltaTime, Speed);
            smoothed_pose_.RootRotation = SmoothRotation(smoothed_pose_.RootRotation, R.RootRotation, DeltaTime, Speed);
            // Rotations holds the 23 joints after the pelvis.
            for (int32 K = 0; K < KivamotJointCount - 1; ++K)
            {
                smoothed_pose_.Rotations[K] = SmoothRotation(smoothed_pose_.Rotations[K], R.Rotations[K], DeltaTime, Speed);
            }
        }

        // Nothing is written, and nothing counts as applied, unless the pelvis resolves.
        if (ResolveSlot(bone_map_.GetSlot(0), LocalPose).GetInt() == INDEX_NONE)
        {
            // The smoothed pose has already advanced; only the writes and the shared applied pose
            // are skipped.
            return;
        }
        // Copied while the lock is held, so another node that starts a resume reads a whole pose.
        SharedState.LastAppliedPose = smoothed_pose_;
        SharedState.bHasLastAppliedPose = true;
    }

    // Bone writing, in joint order: every parent slot precedes its children, and each bone's current
    // component-space transform is read just before it is written, so driven bones carry their
    // already driven ancestors along.
    const FKivamotCapturePose& O = smoothed_pose_;
    // Runs after the lock is released, since smoothed_pose_ and the pose belong to this node
    // alone.
    for (int32 Slot = 0; Slot < KivamotJointCount; ++Slot)
    {
        const FCompactPoseBoneIndex Index = ResolveSlot(bone_map_.GetSlot(Slot), LocalPose);
        if (Index.GetInt() == INDEX_NONE)
        {
            continue;
        }
        const FQuat Ref = reference_pose_[Slot].IsSet() ? reference_pose_[Slot].GetValue().GetRotation() : FQuat::Identity;
        const FTransform Current = Pose.GetComponentSpaceTransform(Index);
        if (Slot == 0)
        {
            // The capture rotation is applied on top of the reference rotation, and the location,
            // converted to centimetres, replaces the bone's translation. Scale is kept.
            Pose.SetComponentSpaceTransform(Index, FTransform(O.RootRotation * Ref, CaptureMetresToCentimetres(O.RootLocation), Current.GetScale3D()));
        }
        else
        {
            // Only the rotation is replaced; translation and scale come from the bone's current
            // transform, so bone lengths stay as the mesh has them.
            Pose.SetComponentSpaceTransform(Index, FTransform(O.Rotations[Slot - 1] * Ref, Current.GetTranslation(), Current.GetScale3D()));
        }
    }
}

// Sends the mesh's foot geometry and joint positions to the source once per connection. A closed
// port or a new connection serial clears the registered flag. It then does nothing while
// registered or when auto-skeleton is off, waits out the throttle, and needs the pelvis reference.
// Foot data and joints are built once per node and reused for every later connection.
void FKivamotPoseNode::Init_Foot_Vertices_And_SkeletalData(USkeletalMeshComponent* SkeletalMeshComponent)
{
    const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    if (!Source.IsValid() || !Source->IsPortOpen())
    {
        // Clearing the flag makes a reopened port register again.
        skeleton_registered_ = false;
        return;
    }
    // A port change, or a drop the source recovered from between two evaluations, never shows the
    // port closed here; the application still needs the skeleton on the new connection.
    const uint64 Connection = Source->GetConnectionSerial();
    if (Connection != registered_connection_)
    {
        skeleton_registered_ = false;
    }
    if (skeleton_registered_ || !FKivamotSource::bAutoSkeleton)
    {
        return;
    }
    if (bThrottleSkeletonRegistration)
    {
        const double Now = FPlatformTime::Seconds();
        // The time of the attempt is stored before the result is known, so a failed attempt also
        // waits 2 s before the next one.
        if (Now - last_registration_attempt_ < RegistrationThrottleSeconds)
        {
            return;
        }
        last_registration_attempt_ = Now;
    }
    // Slot 0 is the base from which unmapped joints are placed below.
    if (!reference_pose_[0].IsSet())
    {
        return;
    }
    // When the mesh has no vertices on these bones, both lists stay empty, and collection runs
    // again on every attempt.
    if (left_foot_vertices_.Num() == 0 && right_foot_vertices_.Num() == 0)
    {
        // Slots 7 and 10 are the left ankle and foot, 8 and 11 the right ones.
        CollectFootVertices(SkeletalMeshComponent, bone_map_.L_Ankle.BoneName, bone_map_.L_Foot.BoneName, left_foot_vertices_, left_foot_normals_);
        CollectFootVertices(SkeletalMeshComponent, bone_map_.R_Ankle.BoneName, bone_map_.R_Foot.BoneName, right_foot_vertices_, right_foot_normals_);
        ScaleToCaptureMetres(left_foot_vertices_);
        ScaleToCaptureMetres(right_foot_vertices_);
    }
    if (skeleton_joints_.Num() == 0)
    {
        skeleton_joints_.Reserve(KivamotJointCount);
        for (int32 Slot = 0; Slot < KivamotJointCount; ++Slot)
        {
            if (reference_pose_[Slot].IsSet())
            {
                // These are the reference component-space positions in centimetres. An unmapped
                // slot takes its parent's point plus 1e-9 cm on each axis, which becomes 1e-11 m
                // after scaling.
                skeleton_joints_.Add(reference_pose_[Slot].GetValue().GetTranslation());
            }
            else
            {
                // Slot 0 is set here, and every parent precedes its child.
                skeleton_joints_.Add(skeleton_joints_[KivamotJoints[Slot].Parent] + FVector(UnmappedJointOffset));
            }
        }
        ScaleToCaptureMetres(skeleton_joints_);
    }
    // The axis order is passed to the source with the points.
    static const FString AxisOrder(TEXT("xzy"));
    TArray<FVector> SdkPoints; // the SDK's 12 foot points; not used here
    const int32 Result = Source->CalculateAndRegisterToKivamot(left_foot_vertices_, left_foot_normals_, right_foot_vertices_, right_foot_normals_,
                                                               skeleton_joints_, AxisOrder, SdkPoints);
    // Only 0 counts as success; any other result leaves the flag clear, so a later evaluation
    // tries again, within the throttle.
    if (Result == 0)
    {
        skeleton_registered_ = true;
        // Storing the serial lets a later change of connection trigger a new registration.
        registered_connection_ = Connection;
        UE_LOG(LogTemp, Display, TEXT("Regist kivamot SUCCESS!"));
    }
}
