#include "kivamot_body_remap_asset.h"

#include "Misc/AssertionMacros.h"
#include "UObject/UnrealType.h"
#include "kivamot_bones.h"

// The mapping file is read and written through the editor's file dialogs: a packaged game has
// neither DesktopPlatform nor the file, and its build cannot see their headers.
#if WITH_EDITOR
#include "DesktopPlatformModule.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Framework/Application/SlateApplication.h"
#include "IDesktopPlatform.h"
#include "Misc/FileHelper.h"
#include "Misc/MessageDialog.h"
#include "Misc/Paths.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonSerializer.h"
#include "Serialization/JsonWriter.h"
#endif

#include <cmath>

#define LOCTEXT_NAMESPACE "KivamotMapData"

namespace
{
constexpr int32 FootIndexCount = 12;
// The presets that carry a column of names below; Kivamot_Standard takes the joint names instead.
constexpr int32 NamedPresetCount = 5;
static_assert(static_cast<int32>(EKivamotBonePreset::VRM_Humanoid) == NamedPresetCount - 1);

// One capture joint: the asset field that maps it and what each named preset writes there.
struct FKivamotMapRow
{
    FName UKivamotMapData::*Field;
    // Unreal_Engine, Mixamo, Mixamo_Prefix, MMD_Japanese, VRM_Humanoid.
    const TCHAR* PresetNames[NamedPresetCount];
};

// Row i is capture joint i (KivamotJoints), the map entry i and the file's node_i.
const FKivamotMapRow MapRows[KivamotJointCount] = {
    {&UKivamotMapData::kivamot_pelvis_, {TEXT("pelvis"), TEXT("Hips"), TEXT("mixamorig:Hips"), TEXT("センター"), TEXT("Hips")}},
    {&UKivamotMapData::l_hip_, {TEXT("thigh_l"), TEXT("LeftUpLeg"), TEXT("mixamorig:LeftUpLeg"), TEXT("左足"), TEXT("LeftUpperLeg")}},
    {&UKivamotMapData::r_hip_, {TEXT("thigh_r"), TEXT("RightUpLeg"), TEXT("mixamorig:RightUpLeg"), TEXT("右足"), TEXT("RightUpperLeg")}},
    {&UKivamotMapData::spine1_, {TEXT("spine_01"), TEXT("Spine"), TEXT("mixamorig:Spine"), TEXT("下半身"), TEXT("Spine")}},
    {&UKivamotMapData::l_knee_, {TEXT("calf_l"), TEXT("LeftLeg"), TEXT("mixamorig:LeftLeg"), TEXT("左ひざ"), TEXT("LeftLowerLeg")}},
    {&UKivamotMapData::r_knee_, {TEXT("calf_r"), TEXT("RightLeg"), TEXT("mixamorig:RightLeg"), TEXT("右ひざ"), TEXT("RightLowerLeg")}},
    {&UKivamotMapData::spine2_, {TEXT("spine_02"), TEXT("Spine1"), TEXT("mixamorig:Spine1"), TEXT("上半身"), TEXT("Chest")}},
    {&UKivamotMapData::l_ankle_, {TEXT("foot_l"), TEXT("LeftFoot"), TEXT("mixamorig:LeftFoot"), TEXT("左足首"), TEXT("LeftFoot")}},
    {&UKivamotMapData::r_ankle_, {TEXT("foot_r"), TEXT("RightFoot"), TEXT("mixamorig:RightFoot"), TEXT("右足首"), TEXT("RightFoot")}},
    {&UKivamotMapData::spine3_, {TEXT("spine_03"), TEXT("Spine2"), TEXT("mixamorig:Spine2"), TEXT("上半身2"), TEXT("UpperChest")}},
    {&UKivamotMapData::l_foot_, {TEXT("ball_l"), TEXT("LeftToeBase"), TEXT("mixamorig:LeftToeBase"), TEXT("左つま先"), TEXT("LeftToes")}},
    {&UKivamotMapData::r_foot_, {TEXT("ball_r"), TEXT("RightToeBase"), TEXT("mixamorig:RightToeBase"), TEXT("右つま先"), TEXT("RightToes")}},
    {&UKivamotMapData::neck_, {TEXT("neck_01"), TEXT("Neck"), TEXT("mixamorig:Neck"), TEXT("首"), TEXT("Neck")}},
    {&UKivamotMapData::l_collar_, {TEXT("clavicle_l"), TEXT("LeftShoulder"), TEXT("mixamorig:LeftShoulder"), TEXT("左肩"), TEXT("LeftShoulder")}},
    {&UKivamotMapData::r_collar_, {TEXT("clavicle_r"), TEXT("RightShoulder"), TEXT("mixamorig:RightShoulder"), TEXT("右肩"), TEXT("RightShoulder")}},
    {&UKivamotMapData::head_, {TEXT("head"), TEXT("Head"), TEXT("mixamorig:Head"), TEXT("頭"), TEXT("Head")}},
    {&UKivamotMapData::l_shoulder_, {TEXT("upperarm_l"), TEXT("LeftArm"), TEXT("mixamorig:LeftArm"), TEXT("左腕"), TEXT("LeftUpperArm")}},
    {&UKivamotMapData::r_shoulder_, {TEXT("upperarm_r"), TEXT("RightArm"), TEXT("mixamorig:RightArm"), TEXT("右腕"), TEXT("RightUpperArm")}},
    {&UKivamotMapData::l_elbow_, {TEXT("lowerarm_l"), TEXT("LeftForeArm"), TEXT("mixamorig:LeftForeArm"), TEXT("左ひじ"), TEXT("LeftLowerArm")}},
    {&UKivamotMapData::r_elbow_, {TEXT("lowerarm_r"), TEXT("RightForeArm"), TEXT("mixamorig:RightForeArm"), TEXT("右ひじ"), TEXT("RightLowerArm")}},
    {&UKivamotMapData::l_wrist_, {TEXT("hand_l"), TEXT("LeftHand"), TEXT("mixamorig:LeftHand"), TEXT("左手首"), TEXT("LeftHand")}},
    {&UKivamotMapData::r_wrist_, {TEXT("hand_r"), TEXT("RightHand"), TEXT("mixamorig:RightHand"), TEXT("右手首"), TEXT("RightHand")}},
    {&UKivamotMapData::l_hand_, {TEXT("index_01_l"), TEXT("LeftHandIndex1"), TEXT("mixamorig:LeftHandIndex1"), TEXT("左人指１"), TEXT("LeftIndexProximal")}},
    {&UKivamotMapData::r_hand_, {TEXT("index_01_r"), TEXT("RightHandIndex1"), TEXT("mixamorig:RightHandIndex1"), TEXT("右人指１"), TEXT("RightIndexProximal")}},
};

#if WITH_EDITOR
const TCHAR* const JsonFileTypes = TEXT("JSON files (*.json)|*.json");

FString NodeKey(int32 JointIndex)
{
    return FString::Printf(TEXT("node_%d"), JointIndex);
}

FString FootKey(int32 Index)
{
    return FString::Printf(TEXT("foot_idx_%d"), Index);
}

// Without a UI framework (a commandlet, a scripted run) there is no window to parent the dialog, and
// asking the framework for one would fail its check.
const void* ParentWindowForDialogs()
{
    return FSlateApplication::IsInitialized() ? FSlateApplication::Get().FindBestParentWindowHandleForDialogs(nullptr) : nullptr;
}

// The first chosen file, or empty when the user cancelled or chose nothing.
FString FirstChosenFile(bool bAccepted, const TArray<FString>& Chosen)
{
    return bAccepted && Chosen.Num() > 0 ? Chosen[0] : FString();
}

// The file's values are read here by their JSON kind alone, never through the JSON library's
// conversions between kinds (which round numbers to integers and read text as numbers leniently).
// A value that is not what its key expects counts as absent, so that one odd value never costs the
// rest of the file.

// A node_N value: a JSON string whose text becomes the bone; "" and "None" mean no bone. False (the
// bone keeps its name) for any other kind, and for text of NAME_SIZE characters or more, which no
// name can hold: making one stops the editor.
bool ReadBoneName(const TSharedPtr<FJsonValue>& Value, FName& OutName)
{
    if (!Value.IsValid() || Value->Type != EJson::String)
    {
        return false;
    }
    const FString Text = Value->AsString();
    if (Text.Len() >= NAME_SIZE)
    {
        return false;
    }
    OutName = Text.IsEmpty() || Text == TEXT("None") ? FName(NAME_None) : FName(*Text);
    return true;
}

// A foot_idx_N value: a JSON number truncated toward zero (17.9 gives 17, -3.7 gives -3). Any other
// kind, and a number that is not finite or whose truncation lies outside the int32 range, gives -1,
// not set, as an absent key does.
int32 ReadFootIndex(const TSharedPtr<FJsonValue>& Value)
{
    if (!Value.IsValid() || Value->Type != EJson::Number)
    {
        return -1;
    }
    const double Truncated = std::trunc(Value->AsNumber());
    // Written so that NaN fails it too.
    if (!(Truncated >= -2147483648.0 && Truncated <= 2147483647.0))
    {
        return -1;
    }
    return static_cast<int32>(Truncated);
}

// Applies a mapping file's text to the asset. False, with the asset untouched, when the text is not
// a JSON object; everything is parsed before the asset changes.
bool ApplyMappingFile(UKivamotMapData& Asset, const FString& Text)
{
    TSharedPtr<FJsonObject> Root;
    if (!FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Root) || !Root.IsValid())
    {
        return false;
    }
    for (int32 Joint = 0; Joint < KivamotJointCount; ++Joint)
    {
        FName BoneName;
        if (ReadBoneName(Root->TryGetField(NodeKey(Joint)), BoneName))
        {
            Asset.*MapRows[Joint].Field = BoneName;
        }
    }
    if (Asset.FootIndices.Num() < FootIndexCount)
    {
        Asset.FootIndices.SetNum(FootIndexCount);
    }
    for (int32 Index = 0; Index < FootIndexCount; ++Index)
    {
        Asset.FootIndices[Index] = ReadFootIndex(Root->TryGetField(FootKey(Index)));
    }
    Asset.PresetTemplate = EKivamotBonePreset::Custom;
    Asset.InitializeTMap();
    Asset.MarkPackageDirty();
    return true;
}
#else
// What a game says when a Blueprint asks it for a mapping file.
void LogMappingFileIsEditorOnly(const TCHAR* Operation)
{
    UE_LOG(LogTemp, Error, TEXT("DesktopPlatform unavailable for %s"), Operation);
    UE_LOG(LogTemp, Warning, TEXT("[Kivamot] %s is editor-only: a packaged game reads and writes no bone mapping files; the asset is unchanged."),
           Operation);
}
#endif
}

UKivamotMapData::UKivamotMapData(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer)
{
    FootIndices.Init(-1, FootIndexCount);
    ApplyPreset(EKivamotBonePreset::Unreal_Engine);
}

void UKivamotMapData::ApplyPreset(EKivamotBonePreset InPreset)
{
    PresetTemplate = InPreset;
    const int32 Column = static_cast<int32>(InPreset);
    for (int32 Joint = 0; Joint < KivamotJointCount; ++Joint)
    {
        FName& Field = this->*MapRows[Joint].Field;
        if (InPreset == EKivamotBonePreset::Kivamot_Standard)
        {
            Field = *KivamotJoints[Joint].Name;
        }
        else if (Column < NamedPresetCount)
        {
            Field = FName(MapRows[Joint].PresetNames[Column]);
        }
        // Custom, and any value beyond the enumeration, keep what the user typed.
    }
    InitializeTMap();
}

void UKivamotMapData::InitializeTMap()
{
    name_mapping_.Empty();
    name_mapping_.Reserve(KivamotJointCount);
    for (int32 Joint = 0; Joint < KivamotJointCount; ++Joint)
    {
        name_mapping_.Add(*KivamotJoints[Joint].Name, this->*MapRows[Joint].Field);
    }
}

FName UKivamotMapData::GetRemappedBoneName_Implementation(FName BoneName) const
{
    if (const FName* Mapped = name_mapping_.Find(BoneName))
    {
        return *Mapped;
    }
    // The flag is taken even when LogTemp hides warnings, so that an asset never warns later.
    if (!bWarnedMissingEntry.exchange(true))
    {
        UE_LOG(LogTemp, Warning, TEXT("[Kivamot] Bone mapping asset '%s' has no entry for '%s' (and possibly others); those bones will not be driven."),
               *GetName(), *BoneName.ToString());
    }
    return NAME_None;
}

#if WITH_EDITOR
void UKivamotMapData::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent)
{
    Super::PostEditChangeProperty(PropertyChangedEvent);
    if (PropertyChangedEvent.GetPropertyName() == GET_MEMBER_NAME_CHECKED(UKivamotMapData, PresetTemplate))
    {
        // Choosing Custom keeps the names and the map as they are.
        if (PresetTemplate != EKivamotBonePreset::Custom)
        {
            ApplyPreset(PresetTemplate);
        }
        return;
    }
    InitializeTMap();
}
#endif

void UKivamotMapData::Initialize()
{
    Super::Initialize();
    InitializeTMap();
}

void UKivamotMapData::ExportToJson()
{
#if !WITH_EDITOR
    LogMappingFileIsEditorOnly(TEXT("ExportToJson"));
#else
    IDesktopPlatform* DesktopPlatform = FDesktopPlatformModule::Get();
    if (!DesktopPlatform)
    {
        UE_LOG(LogTemp, Error, TEXT("DesktopPlatform unavailable for ExportToJson"));
        return;
    }
    TArray<FString> Chosen;
    const bool bAccepted = DesktopPlatform->SaveFileDialog(
        ParentWindowForDialogs(), TEXT("Export Kivamot bone mapping as a JSON file (fully compatible with Blender format)"),
        FPaths::ProjectSavedDir(), FString::Printf(TEXT("kivamot_bone_mapping_%s.json"), *GetName()), JsonFileTypes,
        EFileDialogFlags::None, Chosen);
    const FString Path = FirstChosenFile(bAccepted, Chosen);
    if (Path.IsEmpty())
    {
        return;
    }

    const TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
    for (int32 Joint = 0; Joint < KivamotJointCount; ++Joint)
    {
        // An empty field's text is "None".
        Root->SetStringField(NodeKey(Joint), (this->*MapRows[Joint].Field).ToString());
    }
    for (int32 Index = 0; Index < FootIndexCount; ++Index)
    {
        Root->SetNumberField(FootKey(Index), FootIndices.IsValidIndex(Index) ? FootIndices[Index] : -1);
    }

    FString Text;
    if (!FJsonSerializer::Serialize(Root, TJsonWriterFactory<>::Create(&Text)))
    {
        return;
    }
    // A user who saw no message would believe the mapping saved; say that it was not.
    if (!FFileHelper::SaveStringToFile(Text, *Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
    {
        UE_LOG(LogTemp, Error, TEXT("Failed to write Kivamot bone mapping JSON: %s"), *Path);
        FMessageDialog::Open(EAppMsgType::Ok, FText::Format(LOCTEXT("ExportJsonWriteFailed", "Failed to write file:\n{0}\nThe bone mapping was not exported."),
                                                            FText::FromString(Path)));
        return;
    }
    UE_LOG(LogTemp, Display, TEXT("Exported Kivamot bone mapping to JSON: %s"), *Path);
    FMessageDialog::Open(EAppMsgType::Ok, FText::Format(LOCTEXT("ExportJsonSuccess", "Bone mapping exported to file:\n{0}"), FText::FromString(Path)));
#endif
}

void UKivamotMapData::ImportFromJson()
{
#if !WITH_EDITOR
    LogMappingFileIsEditorOnly(TEXT("ImportFromJson"));
#else
    IDesktopPlatform* DesktopPlatform = FDesktopPlatformModule::Get();
    if (!DesktopPlatform)
    {
        UE_LOG(LogTemp, Error, TEXT("DesktopPlatform unavailable for ImportFromJson"));
        return;
    }
    TArray<FString> Chosen;
    const bool bAccepted = DesktopPlatform->OpenFileDialog(
        ParentWindowForDialogs(), TEXT("Select the Kivamot bone mapping JSON file to import (fully compatible with Blender format)"),
        FPaths::ProjectSavedDir(), FString(), JsonFileTypes, EFileDialogFlags::None, Chosen);
    const FString Path = FirstChosenFile(bAccepted, Chosen);
    if (Path.IsEmpty())
    {
        return;
    }

    FString Text;
    if (!FFileHelper::LoadFileToString(Text, *Path))
    {
        FMessageDialog::Open(EAppMsgType::Ok, FText::Format(LOCTEXT("ImportJsonReadFailed", "Failed to read file:\n{0}"), FText::FromString(Path)));
        return;
    }
    if (!ApplyMappingFile(*this, Text))
    {
        FMessageDialog::Open(EAppMsgType::Ok, LOCTEXT("ImportJsonParseFailed", "Failed to parse JSON: invalid file format!"));
        return;
    }
    UE_LOG(LogTemp, Display, TEXT("Imported Kivamot bone mapping from JSON: %s"), *Path);
    FMessageDialog::Open(EAppMsgType::Ok, LOCTEXT("ImportJsonSuccess",
                                                  "Bone mapping config imported successfully!\nLoaded 24 bones and 12 foot vertices in total."));
#endif
}

#undef LOCTEXT_NAMESPACE
