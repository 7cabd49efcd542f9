#include "kivamot_a2t_node.h"

#include "Animation/AnimInstanceProxy.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#include "Templates/Casts.h"
#include "kivamot_body_remap_asset.h"
#include "kivamot_bones.h"

#include <cmath>
#include <limits>

namespace
{
constexpr int32 A2TBoneCount = 20;
static_assert(A2TBoneCount <= 32, "one bit per bone in bones_to_resolve_");

// One calibrated bone. The row order is the declaration order, the evaluation order and the key order
// of the calibration file.
struct FKivamotA2TBoneRow
{
    FBoneReference FAnimNode_KivamotA2T::*Bone;
    FRotator FAnimNode_KivamotA2T::*Offset;
    const TCHAR* FileKey;         // member of the file's bone_rotations and bone_names
    const TCHAR* DefaultBoneName; // the Unreal Engine mannequin's bone
    const FName* Joint;           // the capture joint whose mapped name the bone takes
    int32 MirrorSource;           // row whose offset this right-side row mirrors; -1 for none
};

using A2T = FAnimNode_KivamotA2T;

const FKivamotA2TBoneRow BoneRows[A2TBoneCount] = {
    {&A2T::LeftClavicle, &A2T::LeftClavicleOffset, TEXT("left_clavicle"), TEXT("clavicle_l"), &kivamot_bones::l_collar, -1},
    {&A2T::LeftUpperArm, &A2T::LeftUpperArmOffset, TEXT("left_upperarm"), TEXT("upperarm_l"), &kivamot_bones::l_shoulder, -1},
    {&A2T::LeftLowerArm, &A2T::LeftLowerArmOffset, TEXT("left_lowerarm"), TEXT("lowerarm_l"), &kivamot_bones::l_elbow, -1},
    {&A2T::LeftHand, &A2T::LeftHandOffset, TEXT("left_hand"), TEXT("hand_l"), &kivamot_bones::l_wrist, -1},
    {&A2T::RightClavicle, &A2T::RightClavicleOffset, TEXT("right_clavicle"), TEXT("clavicle_r"), &kivamot_bones::r_collar, 0},
    {&A2T::RightUpperArm, &A2T::RightUpperArmOffset, TEXT("right_upperarm"), TEXT("upperarm_r"), &kivamot_bones::r_shoulder, 1},
    {&A2T::RightLowerArm, &A2T::RightLowerArmOffset, TEXT("right_lowerarm"), TEXT("lowerarm_r"), &kivamot_bones::r_elbow, 2},
    {&A2T::RightHand, &A2T::RightHandOffset, TEXT("right_hand"), TEXT("hand_r"), &kivamot_bones::r_wrist, 3},
    {&A2T::LeftThigh, &A2T::LeftThighOffset, TEXT("left_thigh"), TEXT("thigh_l"), &kivamot_bones::l_hip, -1},
    {&A2T::LeftCalf, &A2T::LeftCalfOffset, TEXT("left_calf"), TEXT("calf_l"), &kivamot_bones::l_knee, -1},
    {&A2T::LeftFoot, &A2T::LeftFootOffset, TEXT("left_foot"), TEXT("foot_l"), &kivamot_bones::l_ankle, -1},
    {&A2T::RightThigh, &A2T::RightThighOffset, TEXT("right_thigh"), TEXT("thigh_r"), &kivamot_bones::r_hip, 8},
    {&A2T::RightCalf, &A2T::RightCalfOffset, TEXT("right_calf"), TEXT("calf_r"), &kivamot_bones::r_knee, 9},
    {&A2T::RightFoot, &A2T::RightFootOffset, TEXT("right_foot"), TEXT("foot_r"), &kivamot_bones::r_ankle, 10},
    {&A2T::Pelvis, &A2T::PelvisOffset, TEXT("pelvis"), TEXT("pelvis"), &kivamot_bones::pelvis, -1},
    {&A2T::Spine, &A2T::SpineOffset, TEXT("spine"), TEXT("spine_02"), &kivamot_bones::spine1, -1},
    {&A2T::Chest, &A2T::ChestOffset, TEXT("chest"), TEXT("spine_04"), &kivamot_bones::spine2, -1},
    {&A2T::UpChest, &A2T::UpChestOffset, TEXT("up_chest"), TEXT("spine_05"), &kivamot_bones::spine3, -1},
    {&A2T::Neck, &A2T::NeckOffset, TEXT("neck"), TEXT("neck_01"), &kivamot_bones::neck, -1},
    {&A2T::Head, &A2T::HeadOffset, TEXT("head"), TEXT("head"), &kivamot_bones::head, -1},
};

// What a preset writes: the offset of one left-side row, which its right partner receives unchanged
// (presets are not sign-mirrored). Offsets a preset does not list become zero.
struct FKivamotA2TPresetOffset
{
    int32 LeftRow;
    FRotator Offset;
};

constexpr int32 ClavicleRow = 0;
constexpr int32 UpperArmRow = 1;
constexpr int32 LowerArmRow = 2;
constexpr int32 ThighRow = 8;

const FKivamotA2TPresetOffset Ue5MannyQuinnOffsets[] = {
    {ClavicleRow, FRotator(15.f, 0.f, 0.f)},
    {UpperArmRow, FRotator(40.f, 0.f, 0.f)},
    {LowerArmRow, FRotator(0.f, -40.f, 0.f)},
    {ThighRow, FRotator(-3.f, 0.f, -5.f)},
};
const FKivamotA2TPresetOffset MmdStandardOffsets[] = {{UpperArmRow, FRotator(35.f, 0.f, 0.f)}};
const FKivamotA2TPresetOffset VroidVrmOffsets[] = {{UpperArmRow, FRotator(35.f, 0.f, 0.f)}};
const FKivamotA2TPresetOffset MixamoAPoseOffsets[] = {{UpperArmRow, FRotator(40.f, 0.f, 0.f)}};

struct FKivamotA2TPresetTable
{
    const FKivamotA2TPresetOffset* Offsets;
    int32 Count;
};

// Indexed by EKivamotA2TPreset, Custom excluded.
const FKivamotA2TPresetTable Presets[] = {
    {Ue5MannyQuinnOffsets, UE_ARRAY_COUNT(Ue5MannyQuinnOffsets)},
    {MmdStandardOffsets, UE_ARRAY_COUNT(MmdStandardOffsets)},
    {VroidVrmOffsets, UE_ARRAY_COUNT(VroidVrmOffsets)},
    {MixamoAPoseOffsets, UE_ARRAY_COUNT(MixamoAPoseOffsets)},
};
constexpr int32 PresetCount = static_cast<int32>(UE_ARRAY_COUNT(Presets));
static_assert(PresetCount == static_cast<int32>(EKivamotA2TPreset::Custom), "one offset table per preset");

int32 MirrorPartnerOf(int32 LeftRow)
{
    for (int32 Row = 0; Row < A2TBoneCount; ++Row)
    {
        if (BoneRows[Row].MirrorSource == LeftRow)
        {
            return Row;
        }
    }
    return INDEX_NONE;
}

// An angle brought into -180..180 degrees (a remainder of exactly 180 stays 180).
float WrapToHalfTurn(float Degrees)
{
    float Wrapped = std::fmod(Degrees, 360.f);
    if (Wrapped < 0.f)
    {
        Wrapped += 360.f;
    }
    if (Wrapped > 180.f)
    {
        Wrapped -= 360.f;
    }
    return Wrapped;
}

// Written as "not above" so that a NaN component counts as a rotation and reaches the engine's own
// NaN diagnostics instead of disappearing here.
bool IsNearlyZeroOffset(const FRotator& Offset)
{
    constexpr float Tolerance = 1e-4f;
    return FMath::Abs(WrapToHalfTurn(Offset.Pitch)) <= Tolerance && FMath::Abs(WrapToHalfTurn(Offset.Yaw)) <= Tolerance &&
           FMath::Abs(WrapToHalfTurn(Offset.Roll)) <= Tolerance;
}

// The calibration file's values are read by their JSON kind alone, as the mapping file's are: a value
// of another kind counts as absent, so that one odd value never costs the rest of the file. Numbers
// are stored as 32-bit floats; one that a float cannot hold (1e39) is refused too, since an infinite
// offset or alpha would turn the whole pose into NaN.

bool ReadFloat(const TSharedPtr<FJsonValue>& Value, float& OutFloat)
{
    if (!Value.IsValid() || Value->Type != EJson::Number)
    {
        return false;
    }
    const float Narrowed = static_cast<float>(Value->AsNumber());
    if (!std::isfinite(Narrowed))
    {
        return false;
    }
    OutFloat = Narrowed;
    return true;
}

bool ReadBool(const TSharedPtr<FJsonValue>& Value, bool& OutBool)
{
    if (!Value.IsValid() || Value->Type != EJson::Boolean)
    {
        return false;
    }
    OutBool = Value->AsBool();
    return true;
}

// Pitch, Yaw, Roll from the first three elements; extra elements are ignored, fewer leave the offset.
bool ReadRotation(const TSharedPtr<FJsonValue>& Value, FRotator& OutOffset)
{
    if (!Value.IsValid() || Value->Type != EJson::Array)
    {
        return false;
    }
    const TArray<TSharedPtr<FJsonValue>>& Elements = Value->AsArray();
    FRotator Read;
    if (Elements.Num() < 3 || !ReadFloat(Elements[0], Read.Pitch) || !ReadFloat(Elements[1], Read.Yaw) ||
        !ReadFloat(Elements[2], Read.Roll))
    {
        return false;
    }
    OutOffset = Read;
    return true;
}

// A non-empty string that a name can hold ("None" clears the bone). Text of NAME_SIZE characters or
// more is refused: making a name of it stops the engine.
bool ReadBoneName(const TSharedPtr<FJsonValue>& Value, FName& OutName)
{
    if (!Value.IsValid() || Value->Type != EJson::String)
    {
        return false;
    }
    const FString Text = Value->AsString();
    if (Text.IsEmpty() || Text.Len() >= NAME_SIZE)
    {
        return false;
    }
    OutName = FName(*Text);
    return true;
}

// The member GroupKey of Root when it is an object, else null.
TSharedPtr<FJsonObject> ReadGroup(const FJsonObject& Root, const TCHAR* GroupKey)
{
    const TSharedPtr<FJsonValue> Value = Root.TryGetField(GroupKey);
    if (!Value.IsValid() || Value->Type != EJson::Object)
    {
        return nullptr;
    }
    return Value->AsObject();
}

struct FKivamotMirrorSetting
{
    const TCHAR* FileKey;
    bool FAnimNode_KivamotA2T::*Flag;
};

const FKivamotMirrorSetting MirrorSettings[] = {
    {TEXT("mirror_edit"), &A2T::bMirrorEdit},
    {TEXT("invert_roll"), &A2T::bMirrorInvertRoll},
    {TEXT("invert_pitch"), &A2T::bMirrorInvertPitch},
    {TEXT("invert_yaw"), &A2T::bMirrorInvertYaw},
};
}

FAnimNode_KivamotA2T::FAnimNode_KivamotA2T()
    : PresetTemplate(EKivamotA2TPreset::UE5_Manny_Quinn), bMirrorEdit(true), bMirrorInvertRoll(false), bMirrorInvertPitch(false),
      bMirrorInvertYaw(false), bUseRetargetAssetBones(true), Alpha(1.f)
{
    for (const FKivamotA2TBoneRow& Row : BoneRows)
    {
        this->*Row.Bone = FBoneReference(FName(Row.DefaultBoneName));
    }
    ApplyPreset(EKivamotA2TPreset::UE5_Manny_Quinn);
}

FAnimNode_KivamotA2T::~FAnimNode_KivamotA2T() = default;

void FAnimNode_KivamotA2T::ApplyPreset(EKivamotA2TPreset Preset)
{
    PresetTemplate = Preset;
    const int32 PresetIndex = static_cast<int32>(Preset);
    // Custom, and any value beyond the enumeration, keep the offsets the user made.
    if (PresetIndex >= PresetCount)
    {
        return;
    }
    bMirrorInvertRoll = false;
    bMirrorInvertPitch = false;
    bMirrorInvertYaw = false;
    for (const FKivamotA2TBoneRow& Row : BoneRows)
    {
        this->*Row.Offset = FRotator::ZeroRotator;
    }
    const FKivamotA2TPresetTable& Table = Presets[PresetIndex];
    for (int32 Index = 0; Index < Table.Count; ++Index)
    {
        const FKivamotA2TPresetOffset& Entry = Table.Offsets[Index];
        this->*BoneRows[Entry.LeftRow].Offset = Entry.Offset;
        this->*BoneRows[MirrorPartnerOf(Entry.LeftRow)].Offset = Entry.Offset;
    }
}

void FAnimNode_KivamotA2T::SyncMirrorLimbOffsets(FName /*ChangedPropertyName*/)
{
    if (!bMirrorEdit)
    {
        return;
    }
    for (const FKivamotA2TBoneRow& Row : BoneRows)
    {
        if (Row.MirrorSource != INDEX_NONE)
        {
            this->*Row.Offset = CalculateMirroredRotator(this->*BoneRows[Row.MirrorSource].Offset);
        }
    }
}

FRotator FAnimNode_KivamotA2T::CalculateMirroredRotator(const FRotator& Source) const
{
    return FRotator(bMirrorInvertPitch ? -Source.Pitch : Source.Pitch, bMirrorInvertYaw ? -Source.Yaw : Source.Yaw,
                    bMirrorInvertRoll ? -Source.Roll : Source.Roll);
}

UClass* FAnimNode_KivamotA2T::GetEffectiveRetargetAsset() const
{
    // TSubclassOf gives null for a class outside UKivamotMapData's family.
    if (UClass* Override = retarget_asset_override_.Get())
    {
        return Override;
    }
    return retarget_asset_.Get();
}

bool FAnimNode_KivamotA2T::HasRetargetAsset() const
{
    return GetEffectiveRetargetAsset() != nullptr;
}

void FAnimNode_KivamotA2T::ApplyRetargetAssetBones()
{
    UClass* const Asset = GetEffectiveRetargetAsset();
    last_applied_retarget_asset_ = Asset;
    if (!Asset)
    {
        return;
    }
    const UKivamotMapData* const Mapping = Cast<UKivamotMapData>(Asset->GetDefaultObject());
    if (!Mapping)
    {
        return;
    }
    int32 Changed = 0;
    for (int32 RowIndex = 0; RowIndex < A2TBoneCount; ++RowIndex)
    {
        const FKivamotA2TBoneRow& Row = BoneRows[RowIndex];
        const FName Mapped = Mapping->GetRemappedBoneName(*Row.Joint);
        FBoneReference& Bone = this->*Row.Bone;
        // An empty joint keeps the name, so a name typed by hand survives an asset that leaves it out.
        if (Mapped.IsNone() || Mapped == Bone.BoneName)
        {
            continue;
        }
        Bone.BoneName = Mapped;
        Bone.InvalidateCachedBoneIndex();
        bones_to_resolve_ |= 1u << RowIndex;
        ++Changed;
    }
    if (Changed > 0)
    {
        UE_LOG(LogTemp, Display, TEXT("[Kivamot A2T] Retarget Asset '%s' mapped %d bone names"), *Asset->GetName(), Changed);
    }
}

FString FAnimNode_KivamotA2T::ToJsonString() const
{
    const TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
    Root->SetStringField(TEXT("version"), TEXT("2.0"));
    Root->SetStringField(TEXT("type"), TEXT("kivamot_a2t_calibration"));
    Root->SetNumberField(TEXT("preset_template"), static_cast<double>(PresetTemplate));

    const TSharedRef<FJsonObject> Mirror = MakeShared<FJsonObject>();
    for (const FKivamotMirrorSetting& Setting : MirrorSettings)
    {
        Mirror->SetBoolField(Setting.FileKey, this->*Setting.Flag);
    }
    Root->SetObjectField(TEXT("mirror_settings"), Mirror);

    const TSharedRef<FJsonObject> Rotations = MakeShared<FJsonObject>();
    const TSharedRef<FJsonObject> Names = MakeShared<FJsonObject>();
    for (const FKivamotA2TBoneRow& Row : BoneRows)
    {
        const FRotator& Offset = this->*Row.Offset;
        // Widened from float, so 0.3 is written as 0.30000001192092896 and -0 stays -0.
        TArray<TSharedPtr<FJsonValue>> Angles;
        Angles.Add(MakeShared<FJsonValueNumber>(Offset.Pitch));
        Angles.Add(MakeShared<FJsonValueNumber>(Offset.Yaw));
        Angles.Add(MakeShared<FJsonValueNumber>(Offset.Roll));
        Rotations->SetArrayField(Row.FileKey, Angles);
        // An unset name's text is "None".
        Names->SetStringField(Row.FileKey, (this->*Row.Bone).BoneName.ToString());
    }
    Root->SetObjectField(TEXT("bone_rotations"), Rotations);
    Root->SetObjectField(TEXT("bone_names"), Names);

    Root->SetNumberField(TEXT("alpha"), Alpha);
    // Only the details panel's asset is saved; a class on the override pin belongs to the graph.
    UClass* const Asset = retarget_asset_.Get();
    Root->SetStringField(TEXT("retarget_asset"), Asset ? Asset->GetPathName() : FString());
    Root->SetBoolField(TEXT("use_retarget_asset_bones"), bUseRetargetAssetBones);

    FString Text;
    FJsonSerializer::Serialize(Root, TJsonWriterFactory<>::Create(&Text));
    return Text;
}

bool FAnimNode_KivamotA2T::FromJsonString(const FString& Text)
{
    TSharedPtr<FJsonObject> Root;
    if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Root) || !Root.IsValid())
    {
        return false;
    }
    // The loaded offsets are no longer a preset's, whatever the file says it was made from.
    PresetTemplate = EKivamotA2TPreset::Custom;

    if (const TSharedPtr<FJsonObject> Mirror = ReadGroup(*Root, TEXT("mirror_settings")))
    {
        for (const FKivamotMirrorSetting& Setting : MirrorSettings)
        {
            ReadBool(Mirror->TryGetField(Setting.FileKey), this->*Setting.Flag);
        }
    }
    if (const TSharedPtr<FJsonObject> Rotations = ReadGroup(*Root, TEXT("bone_rotations")))
    {
        for (const FKivamotA2TBoneRow& Row : BoneRows)
        {
            ReadRotation(Rotations->TryGetField(Row.FileKey), this->*Row.Offset);
        }
    }
    // Names are resolved against the skeleton at the next bone refresh, not here.
    if (const TSharedPtr<FJsonObject> Names = ReadGroup(*Root, TEXT("bone_names")))
    {
        for (const FKivamotA2TBoneRow& Row : BoneRows)
        {
            ReadBoneName(Names->TryGetField(Row.FileKey), (this->*Row.Bone).BoneName);
        }
    }
    ReadFloat(Root->TryGetField(TEXT("alpha")), Alpha);

    // A path that loads nothing, or no mapping asset class, leaves the asset as it was; the override
    // pin is never touched. Quiet: the text's caller reports the outcome.
    const TSharedPtr<FJsonValue> AssetValue = Root->TryGetField(TEXT("retarget_asset"));
    const FString AssetPath = AssetValue.IsValid() && AssetValue->Type == EJson::String ? AssetValue->AsString() : FString();
    if (!AssetPath.IsEmpty())
    {
        if (UClass* Loaded = LoadClass<UKivamotMapData>(nullptr, *AssetPath, nullptr, LOAD_NoWarn | LOAD_Quiet))
        {
            retarget_asset_ = Loaded;
        }
    }
    ReadBool(Root->TryGetField(TEXT("use_retarget_asset_bones")), bUseRetargetAssetBones);
    return true;
}

void FAnimNode_KivamotA2T::Initialize_AnyThread(const FAnimationInitializeContext& Context)
{
    FAnimNode_Base::Initialize_AnyThread(Context);
    BasePose.Initialize(Context);
}

void FAnimNode_KivamotA2T::CacheBones_AnyThread(const FAnimationCacheBonesContext& Context)
{
    BasePose.CacheBones(Context);
    if (bUseRetargetAssetBones && HasRetargetAsset())
    {
        ApplyRetargetAssetBones();
    }
    const FBoneContainer& RequiredBones = Context.AnimInstanceProxy->GetRequiredBones();
    for (const FKivamotA2TBoneRow& Row : BoneRows)
    {
        (this->*Row.Bone).Initialize(RequiredBones);
    }
    bones_to_resolve_ = 0;
}

void FAnimNode_KivamotA2T::Update_AnyThread(const FAnimationUpdateContext& Context)
{
    BasePose.Update(Context);
    GetEvaluateGraphExposedInputs().Execute(Context);
    // A class linked to or unlinked from the override pin takes effect here, before any bone refresh.
    if (bUseRetargetAssetBones && last_applied_retarget_asset_.Get() != GetEffectiveRetargetAsset())
    {
        ApplyRetargetAssetBones();
    }
}

void FAnimNode_KivamotA2T::Evaluate_AnyThread(FPoseContext& Output)
{
    BasePose.Evaluate(Output);
    if (FMath::Abs(Alpha) <= 1e-8f)
    {
        return;
    }
    const FBoneContainer& BoneContainer = Output.Pose.GetBoneContainer();
    for (int32 RowIndex = 0; RowIndex < A2TBoneCount; ++RowIndex)
    {
        const FKivamotA2TBoneRow& Row = BoneRows[RowIndex];
        const FRotator& Offset = this->*Row.Offset;
        if (IsNearlyZeroOffset(Offset))
        {
            continue;
        }
        // A bone the asset renamed since the last bone refresh is resolved here, once. One the
        // skeleton lacks was looked for then and is skipped without asking again: each attempt
        // warns and builds strings, every frame.
        FBoneReference& Bone = this->*Row.Bone;
        const uint32 RowBit = 1u << RowIndex;
        if (bones_to_resolve_ & RowBit)
        {
            bones_to_resolve_ &= ~RowBit;
            Bone.Initialize(BoneContainer);
        }
        const FCompactPoseBoneIndex PoseIndex = Bone.GetCompactPoseIndex(BoneContainer);
        if (!PoseIndex.IsValid())
        {
            continue;
        }
        // Alpha scales the angles: half of 40 degrees is the rotation by 20, not a blend toward it.
        const FQuat Turn = FRotator(Alpha * Offset.Pitch, Alpha * Offset.Yaw, Alpha * Offset.Roll).Quaternion();
        FTransform& Local = Output.Pose[PoseIndex];
        // The offset acts first, in the bone's own axes; not renormalised.
        Local.SetRotation(Local.GetRotation() * Turn);
    }
}

void FAnimNode_KivamotA2T::GatherDebugData(FNodeDebugData& DebugData)
{
    DebugData.AddDebugItem(DebugData.GetNodeName(this));
    BasePose.GatherDebugData(DebugData);
}
