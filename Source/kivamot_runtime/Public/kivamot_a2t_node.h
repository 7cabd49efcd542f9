// The A-pose to T-pose calibration node: adds a fixed local-space rotation to up to 20 limb, spine and
// head bones of an A-pose character, so that it reaches the body pose node in its T-pose. Bone names
// come from the bone mapping asset the body pose node uses; the settings travel as a JSON text.
#pragma once

#include "CoreMinimal.h"
#include "Animation/AnimNodeBase.h"
#include "BoneContainer.h"
#include "Templates/SubclassOf.h"
#include "UObject/ObjectMacros.h"

#include "kivamot_a2t_node.generated.h"

class UKivamotMapData;

/** A-Pose to T-Pose Presets */
UENUM(BlueprintType)
enum class EKivamotA2TPreset : uint8
{
    UE5_Manny_Quinn UMETA(DisplayName = "Unreal Engine 5 (Manny / Quinn / MetaHuman Standard A-Pose)"),
    MMD_Standard UMETA(DisplayName = "MMD / Japanese Models Standard A-Pose (~40°)"),
    VRoid_VRM UMETA(DisplayName = "VRoid / VRM Common A-Pose (~40°)"),
    Mixamo_APose UMETA(DisplayName = "Mixamo Standard A-Pose (~45°)"),
    Custom UMETA(DisplayName = "Custom"),
};

// Lives inside an Animation Blueprint, which owns and saves it. The engine overrides run on animation
// worker threads (or the game thread) as the engine schedules them; the editor calls the rest on the
// game thread. The node takes no locks: only the thread evaluating it touches it while it evaluates.
USTRUCT(BlueprintInternalUseOnly, BlueprintType,
        meta = (ToolTip = "Kivamot A-Pose to T-Pose Limb Calibrator Node (Local Space)\nIn Local Space, rotates limbs and lets the engine hierarchical FK chain propagate smoothly to all child and twist joints."))
struct KIVAMOT_RUNTIME_API FAnimNode_KivamotA2T : public FAnimNode_Base
{
    GENERATED_BODY()

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Links", meta = (ToolTip = "Base Pose (Local Space)"))
    FPoseLink BasePose;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "0. Presets & Control",
              meta = (DisplayName = "Select Preset Template", ToolTip = "Preset Template.", PinHiddenByDefault))
    EKivamotA2TPreset PresetTemplate;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "0. Presets & Control",
              meta = (DisplayName = "Symmetrical Edit", ToolTip = "Symmetrical Edit (Default ON).", PinHiddenByDefault))
    bool bMirrorEdit;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "0. Presets & Control",
              meta = (DisplayName = "Invert Roll (-X / +X)", ToolTip = "Invert Roll (-X / +X).", EditCondition = "bMirrorEdit"))
    bool bMirrorInvertRoll;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "0. Presets & Control",
              meta = (DisplayName = "Invert Pitch (-Y / +Y)", ToolTip = "Invert Pitch (-Y / +Y).", EditCondition = "bMirrorEdit"))
    bool bMirrorInvertPitch;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "0. Presets & Control",
              meta = (DisplayName = "Invert Yaw (-Z / +Z)", ToolTip = "Invert Yaw (-Z / +Z).", EditCondition = "bMirrorEdit"))
    bool bMirrorInvertYaw;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "0.1 Retarget Asset",
              meta = (DisplayName = "Retarget Asset", ToolTip = "Bone mapping asset shared with the Kivamot Body Pose node. When set, the 20 bone names below are resolved through it."))
    TSubclassOf<UKivamotMapData> retarget_asset_;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "0.1 Retarget Asset",
              meta = (DisplayName = "Retarget Asset Override (Pin)", ToolTip = "Optional pin override for the retarget asset. Leave unlinked to use the Retarget Asset above.", PinShownByDefault))
    TSubclassOf<UKivamotMapData> retarget_asset_override_;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "0.1 Retarget Asset",
              meta = (DisplayName = "Use Retarget Asset Bones", ToolTip = "When enabled, bone names are overwritten from the Retarget Asset on every bone refresh. Disable to type them manually."))
    bool bUseRetargetAssetBones;

    /** Retarget asset that was applied last (internal: detects pin-driven changes). */
    UPROPERTY(Transient)
    TSubclassOf<UKivamotMapData> last_applied_retarget_asset_;

    // The 20 calibrated bones, each followed by its offset: Pitch, Yaw, Roll in degrees, applied in the
    // bone's own local axes. While bMirrorEdit is on, the right side's offsets are computed from the
    // left side's. (A blank line keeps this comment out of the editor tooltips.)

    UPROPERTY(EditAnywhere, Category = "1. Left Arm", meta = (DisplayName = "Left Collar / Clavicle Bone", ToolTip = "Left Collar / Clavicle Bone"))
    FBoneReference LeftClavicle;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "1. Left Arm",
              meta = (DisplayName = "Left Collar / Clavicle Offset", ToolTip = "Left collar / clavicle rotation offset in local space.", PinHiddenByDefault))
    FRotator LeftClavicleOffset;

    UPROPERTY(EditAnywhere, Category = "1. Left Arm", meta = (DisplayName = "Left Shoulder / UpperArm Bone", ToolTip = "Left Shoulder / UpperArm Bone"))
    FBoneReference LeftUpperArm;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "1. Left Arm",
              meta = (DisplayName = "Left Shoulder / UpperArm Offset", ToolTip = "Left shoulder / upperarm rotation offset in local space.", PinHiddenByDefault))
    FRotator LeftUpperArmOffset;

    UPROPERTY(EditAnywhere, Category = "1. Left Arm", meta = (DisplayName = "Left Elbow / LowerArm Bone", ToolTip = "Left Elbow / LowerArm Bone"))
    FBoneReference LeftLowerArm;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "1. Left Arm",
              meta = (DisplayName = "Left Elbow / LowerArm Offset", ToolTip = "Left elbow / lowerarm rotation offset in local space.", PinHiddenByDefault))
    FRotator LeftLowerArmOffset;

    UPROPERTY(EditAnywhere, Category = "1. Left Arm", meta = (DisplayName = "Left Wrist / Hand Bone", ToolTip = "Left Wrist / Hand Bone"))
    FBoneReference LeftHand;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "1. Left Arm",
              meta = (DisplayName = "Left Wrist / Hand Offset", ToolTip = "Left wrist / hand rotation offset in local space.", PinHiddenByDefault))
    FRotator LeftHandOffset;

    UPROPERTY(EditAnywhere, Category = "2. Right Arm", meta = (DisplayName = "Right Collar / Clavicle Bone", ToolTip = "Right Collar / Clavicle Bone"))
    FBoneReference RightClavicle;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "2. Right Arm",
              meta = (DisplayName = "Right Collar / Clavicle Offset", ToolTip = "Right collar / clavicle rotation offset in local space.", PinHiddenByDefault, EditCondition = "!bMirrorEdit"))
    FRotator RightClavicleOffset;

    UPROPERTY(EditAnywhere, Category = "2. Right Arm", meta = (DisplayName = "Right Shoulder / UpperArm Bone", ToolTip = "Right Shoulder / UpperArm Bone"))
    FBoneReference RightUpperArm;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "2. Right Arm",
              meta = (DisplayName = "Right Shoulder / UpperArm Offset", ToolTip = "Right shoulder / upperarm rotation offset in local space.", PinHiddenByDefault, EditCondition = "!bMirrorEdit"))
    FRotator RightUpperArmOffset;

    UPROPERTY(EditAnywhere, Category = "2. Right Arm", meta = (DisplayName = "Right Elbow / LowerArm Bone", ToolTip = "Right Elbow / LowerArm Bone"))
    FBoneReference RightLowerArm;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "2. Right Arm",
              meta = (DisplayName = "Right Elbow / LowerArm Offset", ToolTip = "Right elbow / lowerarm rotation offset in local space.", PinHiddenByDefault, EditCondition = "!bMirrorEdit"))
    FRotator RightLowerArmOffset;

    UPROPERTY(EditAnywhere, Category = "2. Right Arm", meta = (DisplayName = "Right Wrist / Hand Bone", ToolTip = "Right Wrist / Hand Bone"))
    FBoneReference RightHand;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "2. Right Arm",
              meta = (DisplayName = "Right Wrist / Hand Offset", ToolTip = "Right wrist / hand rotation offset in local space.", PinHiddenByDefault, EditCondition = "!bMirrorEdit"))
    FRotator RightHandOffset;

    UPROPERTY(EditAnywhere, Category = "3. Left Leg", meta = (DisplayName = "Left Hip / Thigh Bone", ToolTip = "Left Hip / Thigh Bone"))
    FBoneReference LeftThigh;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "3. Left Leg",
              meta = (DisplayName = "Left Hip / Thigh Offset", ToolTip = "Left hip / thigh rotation offset in local space.", PinHiddenByDefault))
    FRotator LeftThighOffset;

    UPROPERTY(EditAnywhere, Category = "3. Left Leg", meta = (DisplayName = "Left Knee / Calf Bone", ToolTip = "Left Knee / Calf Bone"))
    FBoneReference LeftCalf;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "3. Left Leg",
              meta = (DisplayName = "Left Knee / Calf Offset", ToolTip = "Left knee / calf rotation offset in local space.", PinHiddenByDefault))
    FRotator LeftCalfOffset;

    UPROPERTY(EditAnywhere, Category = "3. Left Leg", meta = (DisplayName = "Left Ankle / Foot Bone", ToolTip = "Left Ankle / Foot Bone"))
    FBoneReference LeftFoot;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "3. Left Leg",
              meta = (DisplayName = "Left Ankle / Foot Offset", ToolTip = "Left ankle / foot rotation offset in local space.", PinHiddenByDefault))
    FRotator LeftFootOffset;

    UPROPERTY(EditAnywhere, Category = "4. Right Leg", meta = (DisplayName = "Right Hip / Thigh Bone", ToolTip = "Right Hip / Thigh Bone"))
    FBoneReference RightThigh;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "4. Right Leg",
              meta = (DisplayName = "Right Hip / Thigh Offset", ToolTip = "Right thigh rotation offset in local space.", PinHiddenByDefault, EditCondition = "!bMirrorEdit"))
    FRotator RightThighOffset;

    UPROPERTY(EditAnywhere, Category = "4. Right Leg", meta = (DisplayName = "Right Knee / Calf Bone", ToolTip = "Right Knee / Calf Bone"))
    FBoneReference RightCalf;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "4. Right Leg",
              meta = (DisplayName = "Right Knee / Calf Offset", ToolTip = "Right knee / calf rotation offset in local space.", PinHiddenByDefault, EditCondition = "!bMirrorEdit"))
    FRotator RightCalfOffset;

    UPROPERTY(EditAnywhere, Category = "4. Right Leg", meta = (DisplayName = "Right Ankle / Foot Bone", ToolTip = "Right Ankle / Foot Bone"))
    FBoneReference RightFoot;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "4. Right Leg",
              meta = (DisplayName = "Right Ankle / Foot Offset", ToolTip = "Right ankle / foot rotation offset in local space.", PinHiddenByDefault, EditCondition = "!bMirrorEdit"))
    FRotator RightFootOffset;

    UPROPERTY(EditAnywhere, Category = "5. Root & Spine & Head", meta = (DisplayName = "Pelvis / Hips Bone", ToolTip = "Pelvis / Hips Bone"))
    FBoneReference Pelvis;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "5. Root & Spine & Head",
              meta = (DisplayName = "Pelvis / Hips Offset", ToolTip = "Pelvis / hips rotation offset in local space.", PinHiddenByDefault))
    FRotator PelvisOffset;

    UPROPERTY(EditAnywhere, Category = "5. Root & Spine & Head", meta = (DisplayName = "Spine1 / Waist Bone", ToolTip = "Spine1 / Waist Bone"))
    FBoneReference Spine;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "5. Root & Spine & Head",
              meta = (DisplayName = "Spine1 / Waist Offset", ToolTip = "Spine1 / waist rotation offset in local space.", PinHiddenByDefault))
    FRotator SpineOffset;

    UPROPERTY(EditAnywhere, Category = "5. Root & Spine & Head", meta = (DisplayName = "Spine2 / Chest Bone", ToolTip = "Spine2 / Chest Bone"))
    FBoneReference Chest;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "5. Root & Spine & Head",
              meta = (DisplayName = "Spine2 / Chest Offset", ToolTip = "Spine2 / chest rotation offset in local space.", PinHiddenByDefault))
    FRotator ChestOffset;

    UPROPERTY(EditAnywhere, Category = "5. Root & Spine & Head", meta = (DisplayName = "Spine3 / Up Chest Bone", ToolTip = "Spine3 / Up Chest Bone"))
    FBoneReference UpChest;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "5. Root & Spine & Head",
              meta = (DisplayName = "Spine3 / Up Chest Offset", ToolTip = "Spine3 / up chest rotation offset in local space.", PinHiddenByDefault))
    FRotator UpChestOffset;

    UPROPERTY(EditAnywhere, Category = "5. Root & Spine & Head", meta = (DisplayName = "Neck Bone", ToolTip = "Neck Bone"))
    FBoneReference Neck;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "5. Root & Spine & Head",
              meta = (DisplayName = "Neck Offset", ToolTip = "Neck rotation offset in local space.", PinHiddenByDefault))
    FRotator NeckOffset;

    UPROPERTY(EditAnywhere, Category = "5. Root & Spine & Head", meta = (DisplayName = "Head Bone", ToolTip = "Head Bone"))
    FBoneReference Head;
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "5. Root & Spine & Head",
              meta = (DisplayName = "Head Offset", ToolTip = "Head rotation offset in local space.", PinHiddenByDefault))
    FRotator HeadOffset;

    // Scales the offsets' angles; a pin may drive it outside 0..1 (negative turns the other way).

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "Settings",
              meta = (DisplayName = "Alpha", ToolTip = "Alpha.", ClampMin = "0.0", ClampMax = "1.0", PinShownByDefault))
    float Alpha;

    // The UE5_Manny_Quinn offsets, symmetrical editing on, the default Unreal Engine bone names.
    FAnimNode_KivamotA2T();
    ~FAnimNode_KivamotA2T() override;

    // Sets PresetTemplate; a preset other than Custom also writes all 20 offsets (the same values left
    // and right) and clears the three invert flags. Bone names, bMirrorEdit, assets and Alpha stay.
    void ApplyPreset(EKivamotA2TPreset Preset);

    // With bMirrorEdit on, sets each right-side limb offset to the mirror of its left partner. The name
    // of the edited property is not used; callers may pass none.
    void SyncMirrorLimbOffsets(FName ChangedPropertyName = NAME_None);

    // Source with each flagged component negated (sign bit flipped, so 0 gives -0).
    FRotator CalculateMirroredRotator(const FRotator& Source) const;

    // The override pin's class when it is a mapping asset class, else the details panel's, else null.
    UClass* GetEffectiveRetargetAsset() const;
    bool HasRetargetAsset() const;

    // Takes the 20 bone names from the effective asset's class default object. A joint the asset leaves
    // empty keeps the bone's current name; a changed name is resolved again before it is evaluated.
    void ApplyRetargetAssetBones();

    // The calibration file's text: pretty-printed JSON, CR LF line ends.
    FString ToJsonString() const;
    // Applies a calibration text; false, with the node untouched, when it is not a JSON object.
    // PresetTemplate becomes Custom; keys that are absent or hold an unusable value change nothing.
    bool FromJsonString(const FString& Text);

    // FAnimNode_Base interface
    void Initialize_AnyThread(const FAnimationInitializeContext& Context) override;
    void CacheBones_AnyThread(const FAnimationCacheBonesContext& Context) override;
    void Update_AnyThread(const FAnimationUpdateContext& Context) override;
    void Evaluate_AnyThread(FPoseContext& Output) override;
    void GatherDebugData(FNodeDebugData& DebugData) override;

private:
    // One bit per bone (table order) renamed by ApplyRetargetAssetBones since the last bone refresh:
    // evaluation resolves these against the pose before using them. Animation thread, like the bones.
    uint32 bones_to_resolve_ = 0;
};
