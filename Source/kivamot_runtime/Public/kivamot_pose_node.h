// The "Kivamot Body Pose" AnimGraph node: makes a character follow the live capture stream. It reads
// the 24 capture joints of the Live Link subject, maps them onto 24 character bones through a bone
// mapping class, and writes them into the component-space pose; it holds the last pose through short
// dropouts, smooths frames when asked, and registers the character's skeleton and foot vertices with
// the capture application. PreUpdate runs on the game thread; everything *_AnyThread on the thread
// the engine evaluates the character on, which may be a worker running other characters at once.
#pragma once

#include "CoreMinimal.h"
#include "BoneContainer.h"
#include "BoneControllers/AnimNode_SkeletalControlBase.h"
#include "LiveLinkRole.h"
#include "LiveLinkTypes.h"
#include "Misc/Optional.h"
#include "Templates/SubclassOf.h"
#include "UObject/ObjectMacros.h"
#include "kivamot_bones.h"

#include "kivamot_pose_node.generated.h"

class ILiveLinkClient;
class UAnimInstance;
class UKivamotMapData;
class USkeletalMeshComponent;
class USkeleton;

// 1. Bone definitions
USTRUCT()
struct KIVAMOT_RUNTIME_API FKivamotBodyMap
{
    GENERATED_BODY()

    // One character bone per capture joint, in joint order (KivamotJoints names the member of each).

    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference Pelvis;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference L_Hip;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference R_Hip;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference Spine1;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference L_Knee;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference R_Knee;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference Spine2;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference L_Ankle;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference R_Ankle;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference Spine3;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference L_Foot;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference R_Foot;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference Neck;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference L_Collar;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference R_Collar;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference Head;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference L_Shoulder;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference R_Shoulder;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference L_Elbow;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference R_Elbow;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference L_Wrist;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference R_Wrist;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference L_Hand;
    UPROPERTY(EditAnywhere, Category = "SkeletalControl")
    FBoneReference R_Hand;

    // The bone reference of capture joint Slot (0 = pelvis ... 23 = r_hand).
    FBoneReference& GetSlot(int32 Slot);
    const FBoneReference& GetSlot(int32 Slot) const;
};

// One pose of the capture skeleton, in capture joint order.
struct KIVAMOT_RUNTIME_API FKivamotCapturePose
{
    FQuat RootRotation = FQuat::Identity;
    // In the Live Link subject's units: metres.
    FVector RootLocation = FVector::ZeroVector;
    // Rotations[k] belongs to joint k + 1.
    FQuat Rotations[KivamotJointCount - 1];

    FKivamotCapturePose();
};

// The node's stream state; the number is what the shared state keeps.
enum class EKivamotNodeState : uint8
{
    Live = 0,
    Hold = 1,     // the cached live pose is written
    Dropout = 2,  // nothing is written: the input pose passes through
    NoSubject = 3 // nothing is written: the input pose passes through
};

// What the trace log prints for State.
KIVAMOT_RUNTIME_API const TCHAR* GetKivamotNodeStateText(EKivamotNodeState State);

// 3. Anim node
USTRUCT(BlueprintInternalUseOnly)
struct KIVAMOT_RUNTIME_API FKivamotPoseNode : public FAnimNode_SkeletalControlBase
{
    GENERATED_BODY()

    // Filled from the mapping class by InitBoneMap; not edited by hand.

    UPROPERTY()
    FKivamotBodyMap bone_map_;

    UPROPERTY(EditAnywhere, Category = "SourceData",
              meta = (DisplayName = "LiveLink Subject Name", PinHiddenByDefault, ToolTip = "Live Link subject name (defaults to kivamot)."))
    FLiveLinkSubjectName LiveLinkSubjectName;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Kivamot Settings",
              meta = (DisplayName = "Auto Submit Skeleton Data", PinShownByDefault,
                      ToolTip = "Automatically submit character T-Pose skeleton data back to Kivamot."))
    bool bAutoSkeleton = true;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Kivamot Settings",
              meta = (DisplayName = "Connect Kivamot", PinShownByDefault,
                      ToolTip = "Controls whether to automatically connect to Kivamot mocap service."))
    bool bAutoConnect = true;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Kivamot Settings",
              meta = (DisplayName = "Enable Frame Interpolation", PinShownByDefault,
                      ToolTip = "Smoothly interpolates mocap data across high-framerate rendering to eliminate stuttering and judder."))
    bool bEnableInterpolation = false;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Kivamot Settings",
              meta = (DisplayName = "Interpolation Speed", PinShownByDefault, ClampMin = "1.0", ClampMax = "120.0", UIMin = "1.0",
                      UIMax = "120.0", ToolTip = "Interpolation smoothing speed"))
    float InterpolationSpeed = 45.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Kivamot Settings",
              meta = (DisplayName = "Hold Pose On Dropout", PinShownByDefault,
                      ToolTip = "When enabled, automatically holds the last valid pose during packet drops or lag spikes to prevent flickering into T-Pose."))
    bool bHoldPoseOnDropout = true;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Kivamot Settings",
              meta = (DisplayName = "Dropout Timeout (s)", PinHiddenByDefault, ClampMin = "0.1", ClampMax = "10.0",
                      EditCondition = "bHoldPoseOnDropout", ToolTip = "Timeout in seconds before dropping out of pose hold protection."))
    float DropoutTimeout = 2.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Kivamot Settings",
              meta = (DisplayName = "Stale Frame Timeout (s)", PinHiddenByDefault, ClampMin = "0.05", ClampMax = "2.0",
                      ToolTip = "Frames older than this are treated as dropped. / 超过该时间的帧视为掉帧。"))
    float StaleFrameTimeout = 0.25f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Kivamot Settings",
              meta = (DisplayName = "Resume Blend (s)", PinHiddenByDefault, ClampMin = "0.0", ClampMax = "1.0",
                      ToolTip = "Smoothing window applied when the stream resumes after a dropout. / 掉线恢复时的过渡时间。"))
    float ResumeBlendSeconds = 0.15f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Kivamot Settings",
              meta = (DisplayName = "Show Viewport Debug HUD", PinShownByDefault,
                      ToolTip = "Displays real-time mocap input rate (Hz), viewport rendering FPS, and stream diagnostics on screen."))
    bool bShowDebugHUD = false;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Experimental / Performance (Default OFF)",
              meta = (DisplayName = "Throttle Skeleton Registration", PinHiddenByDefault,
                      ToolTip = "[Experimental] Throttles skeleton and vertex registration to at most once per 2 seconds to eliminate per-frame CPU hitches."))
    bool bThrottleSkeletonRegistration = false;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Experimental / Performance (Default OFF)",
              meta = (DisplayName = "Zero-Alloc Static Subject", PinHiddenByDefault,
                      ToolTip = "[Experimental] Skips redundant 60Hz LiveLink static skeleton allocations when subject is already registered."))
    bool bZeroAllocStaticSubject = false;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Experimental / Performance (Default OFF)",
              meta = (DisplayName = "Optimize Frame Evaluation", PinHiddenByDefault,
                      ToolTip = "[Experimental] Caches LiveLink subject role to reduce per-frame lock contention on animation evaluation thread."))
    bool bOptimizeFrameEvaluation = false;

    // -----------------------------
    UPROPERTY(Transient)
    UKivamotMapData* current_retarget_asset_ = nullptr;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, NoClear, Category = "Retarget",
              meta = (DisplayName = "Retarget Asset", PinShownByDefault,
                      ToolTip = "Bone mapping and retarget asset for character skeletal binding."))
    TSubclassOf<UKivamotMapData> retarget_asset_;

    FKivamotPoseNode();
    ~FKivamotPoseNode();
    FKivamotPoseNode(const FKivamotPoseNode&) = default;
    FKivamotPoseNode(FKivamotPoseNode&&) = default;
    FKivamotPoseNode& operator=(const FKivamotPoseNode&) = default;
    FKivamotPoseNode& operator=(FKivamotPoseNode&&) = default;

    // FAnimNode_Base interface
    void Initialize_AnyThread(const FAnimationInitializeContext& Context) override;
    void GatherDebugData(FNodeDebugData& DebugData) override;
    bool HasPreUpdate() const override { return true; }
    void PreUpdate(const UAnimInstance* InAnimInstance) override;
    // The engine calls OnInitializeAnimInstance only for nodes that ask for it.
    bool NeedsOnInitializeAnimInstance() const override { return true; }
    void OnInitializeAnimInstance(const FAnimInstanceProxy* InProxy, const UAnimInstance* InAnimInstance) override;

    // FAnimNode_SkeletalControlBase interface
    void UpdateInternal(const FAnimationUpdateContext& Context) override;
    void UpdateComponentPose_AnyThread(const FAnimationUpdateContext& Context) override;
    void EvaluateSkeletalControl_AnyThread(FComponentSpacePoseContext& Output, TArray<FBoneTransform>& OutBoneTransforms) override;
    bool IsValidToEvaluate(const USkeleton* Skeleton, const FBoneContainer& RequiredBones) override { return true; }
    void InitializeBoneReferences(const FBoneContainer& RequiredBones) override;

    // Rewrites all 24 bone names from the mapping object (or the mapping class's default object),
    // leaving their indices unbound. Also called by the editor's graph nodes.
    void InitBoneMap();
    // Registers the reference skeleton and foot vertices with the capture application once per
    // connection. Animation evaluation thread; the component may be null.
    void Init_Foot_Vertices_And_SkeletalData(USkeletalMeshComponent* SkeletalMeshComponent);

private:
    // Tests read the runtime state through this.
    friend struct FKivamotPoseNodeTestAccess;

    // Game thread: keeps a source connected (or tears it down when bAutoConnect is off).
    void UpdateConnectionState();

    FName GetEffectiveSubjectName() const;

    // Set once the "no bone mapping" warning was logged for this node.
    bool no_mapping_warned_ = false;
    // Found on the game thread by PreUpdate; not owned; null when Live Link is not available.
    ILiveLinkClient* live_link_client_ = nullptr;
    // Component-space transform of each slot's bone in the first input pose in which it resolved;
    // never cleared. Slot order.
    TOptional<FTransform> reference_pose_[KivamotJointCount];
    // Registered on the current connection: the source's connection serial registered_connection_.
    bool skeleton_registered_ = false;
    uint64 registered_connection_ = 0;
    // The last live frame, written during Hold.
    FKivamotCapturePose cached_pose_;
    // The smoothing filter's state.
    FKivamotCapturePose smoothed_pose_;
    double last_live_time_ = 0.0; // platform seconds of the frame in cached_pose_
    bool has_cached_pose_ = false; // never cleared once set
    bool smoothed_pose_valid_ = false;
    double last_registration_attempt_ = 0.0; // platform seconds, throttled attempts only
    // The subject role remembered with bOptimizeFrameEvaluation.
    TSubclassOf<ULiveLinkRole> cached_subject_role_;
    // Built once for registration: foot vertex positions (metres, mesh space) and their normals, and
    // the 24 reference joint positions (metres).
    TArray<FVector> left_foot_vertices_;
    TArray<FVector> left_foot_normals_;
    TArray<FVector> right_foot_vertices_;
    TArray<FVector> right_foot_normals_;
    TArray<FVector> skeleton_joints_;
};
