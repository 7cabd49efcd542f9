// The bone mapping asset: which character bone stands for each of the 24 capture joints, with naming
// presets for the common skeleton families and a JSON file to carry a mapping between projects.
#pragma once

#include "CoreMinimal.h"
#include "LiveLinkRemapAsset.h"
#include "UObject/ObjectMacros.h"

#include <atomic>

#include "kivamot_body_remap_asset.generated.h"

struct FPropertyChangedEvent;

/** Bone Naming Preset Standards */
UENUM(BlueprintType)
enum class EKivamotBonePreset : uint8
{
    Unreal_Engine UMETA(DisplayName = "Unreal Engine (UE4 / UE5 / MetaHuman Standard)"),
    Mixamo UMETA(DisplayName = "Adobe Mixamo (No Prefix: Hips, Spine...)"),
    Mixamo_Prefix UMETA(DisplayName = "Adobe Mixamo (With Prefix: mixamorig:Hips...)"),
    MMD_Japanese UMETA(DisplayName = "MMD Standard Japanese Bones (センター, 上半身, 左腕...)"),
    VRM_Humanoid UMETA(DisplayName = "VRM / VRoid / Unity Humanoid Standard"),
    Kivamot_Standard UMETA(DisplayName = "Kivamot 24 Bones Standard (Default)"),
    Custom UMETA(DisplayName = "Custom"),
};

// Users make one Blueprint subclass per character family and edit its class defaults. Consumers hold
// the class: the pose node makes an object of it and calls Initialize(), the calibration node reads
// its class default object; both ask GetRemappedBoneName. Edits, presets and the JSON file run on the
// game thread; lookups may come from animation worker threads and only read the map.
UCLASS(Blueprintable, BlueprintType,
       meta = (ToolTip = "Kivamot bone mapping asset for retargeting mocap bones to character skeleton joint names."))
class KIVAMOT_RUNTIME_API UKivamotMapData : public ULiveLinkRemapAsset
{
    GENERATED_BODY()

public:
    explicit UKivamotMapData(const FObjectInitializer& ObjectInitializer);

    // Set by the first lookup of a name that has no entry, never cleared: each object warns once in
    // its life. Not saved. Atomic because several animation threads may look up in one object.
    mutable std::atomic<bool> bWarnedMissingEntry{false};

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = "0. Presets & Actions",
              meta = (DisplayName = "Select Bone Preset", ToolTip = "Select a bone preset to automatically populate all joint names below."))
    EKivamotBonePreset PresetTemplate = EKivamotBonePreset::Unreal_Engine;

    // Capture joint name -> character bone name, derived from the 24 fields below by every rebuild
    // (24 entries in joint order); a field changed without the editor's change notification shows
    // here only after the next rebuild. (A blank line keeps this comment out of the editor tooltip.)

    UPROPERTY(VisibleAnywhere, BlueprintReadOnly, Category = "0. Mapping Preview", meta = (DisplayName = "Name Mapping"))
    TMap<FName, FName> name_mapping_;

    // The 24 character bone names; NAME_None leaves the joint undriven.

    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "1. Root & Spine & Head",
              meta = (DisplayName = "Pelvis / Hips", ToolTip = "Root mocap bone, receives root motion translation."))
    FName kivamot_pelvis_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "1. Root & Spine & Head",
              meta = (DisplayName = "Spine1 / Waist", ToolTip = "Waist / Lower spine joint."))
    FName spine1_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "1. Root & Spine & Head",
              meta = (DisplayName = "Spine2 / Chest", ToolTip = "Chest joint for mid-torso bend."))
    FName spine2_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "1. Root & Spine & Head",
              meta = (DisplayName = "Spine3 / Up Chest", ToolTip = "Upper chest joint (leave empty if skeleton has no spine3)."))
    FName spine3_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "1. Root & Spine & Head", meta = (DisplayName = "Neck", ToolTip = "Neck joint."))
    FName neck_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "1. Root & Spine & Head", meta = (DisplayName = "Head", ToolTip = "Head joint."))
    FName head_;

    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "2. Left Arm",
              meta = (DisplayName = "Left Collar / Clavicle", ToolTip = "Left shoulder / clavicle joint."))
    FName l_collar_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "2. Left Arm",
              meta = (DisplayName = "Left Shoulder / UpperArm", ToolTip = "Left upper arm joint."))
    FName l_shoulder_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "2. Left Arm",
              meta = (DisplayName = "Left Elbow / LowerArm", ToolTip = "Left forearm / lower arm joint."))
    FName l_elbow_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "2. Left Arm",
              meta = (DisplayName = "Left Wrist / Hand", ToolTip = "Left wrist / hand joint."))
    FName l_wrist_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "2. Left Arm",
              meta = (DisplayName = "Left Hand End / Fingers", ToolTip = "Left hand end / fingers joint (optional)."))
    FName l_hand_;

    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "3. Right Arm",
              meta = (DisplayName = "Right Collar / Clavicle", ToolTip = "Right shoulder / clavicle joint."))
    FName r_collar_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "3. Right Arm",
              meta = (DisplayName = "Right Shoulder / UpperArm", ToolTip = "Right upper arm joint."))
    FName r_shoulder_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "3. Right Arm",
              meta = (DisplayName = "Right Elbow / LowerArm", ToolTip = "Right forearm / lower arm joint."))
    FName r_elbow_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "3. Right Arm",
              meta = (DisplayName = "Right Wrist / Hand", ToolTip = "Right wrist / hand joint."))
    FName r_wrist_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "3. Right Arm",
              meta = (DisplayName = "Right Hand End / Fingers", ToolTip = "Right hand end / fingers joint (optional)."))
    FName r_hand_;

    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "4. Left Leg",
              meta = (DisplayName = "Left Hip / Thigh", ToolTip = "Left thigh / upper leg joint."))
    FName l_hip_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "4. Left Leg",
              meta = (DisplayName = "Left Knee / Calf", ToolTip = "Left knee / lower leg joint."))
    FName l_knee_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "4. Left Leg",
              meta = (DisplayName = "Left Ankle / Foot", ToolTip = "Left ankle / foot joint."))
    FName l_ankle_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "4. Left Leg",
              meta = (DisplayName = "Left Foot End / Toe", ToolTip = "Left toe joint (optional)."))
    FName l_foot_;

    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "5. Right Leg",
              meta = (DisplayName = "Right Hip / Thigh", ToolTip = "Right thigh / upper leg joint."))
    FName r_hip_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "5. Right Leg",
              meta = (DisplayName = "Right Knee / Calf", ToolTip = "Right knee / lower leg joint."))
    FName r_knee_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "5. Right Leg",
              meta = (DisplayName = "Right Ankle / Foot", ToolTip = "Right ankle / foot joint."))
    FName r_ankle_;
    UPROPERTY(EditAnywhere, BlueprintReadOnly, Category = "5. Right Leg",
              meta = (DisplayName = "Right Foot End / Toe", ToolTip = "Right toe joint (optional)."))
    FName r_foot_;

    // --- 6. Foot Sole Collision Indices ---
    UPROPERTY()
    TArray<int32> FootIndices;

    // Presets other than Custom overwrite all 24 names; every call rebuilds the map. The JSON
    // functions ask the user for the file in a modal dialog and report by message box and log; an
    // import whose file cannot be read or parsed changes nothing.

    UFUNCTION(BlueprintCallable, Category = "BoneRemapping", meta = (DisplayName = "Apply Bone Preset"))
    void ApplyPreset(EKivamotBonePreset InPreset);

    UFUNCTION(BlueprintCallable, Category = "BoneRemapping")
    void InitializeTMap();

    UFUNCTION(BlueprintCallable, Category = "BoneRemapping", meta = (DisplayName = "Export to JSON"))
    void ExportToJson();

    UFUNCTION(BlueprintCallable, Category = "BoneRemapping", meta = (DisplayName = "Import from JSON"))
    void ImportFromJson();

#if WITH_EDITOR
    void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;
#endif
    void Initialize() override;
    FName GetRemappedBoneName_Implementation(FName BoneName) const override;
};
