// The mapping asset's names, presets, map and lookup, as the editor, the animation nodes and
// Blueprint subclasses reach them.
#include "kivamot_body_remap_asset.h"

#include "EngineTestHelpers.h"
#include "MappingAssetTestUtils.h"
#include "StandIn/BlueprintHooks.h"
#include "Engine/BlueprintGeneratedClass.h"
#include "Templates/SubclassOf.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"
#include "kivamot_bones.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

using KivamotMappingTest::FieldValue;

namespace
{
// The preset columns, in the order of the fields in the details panel. Japanese names are spelled
// by code point: U+FF11 is the full-width digit one, U+0032 the ASCII two.
struct FPresetRow
{
    const TCHAR* Field;
    const TCHAR* Joint; // also what Kivamot_Standard writes
    const TCHAR* UnrealEngine;
    const TCHAR* Mixamo;
    const TCHAR* MixamoPrefix;
    const TCHAR* Mmd;
    const TCHAR* Vrm;
};

// One row per name field, listed in details-panel order rather than capture-joint order;
// JointOrder below holds the same 24 joints in map order. The Mmd column is written as UTF-16
// escapes so each code point is exactly one stored unit.
const FPresetRow PresetRows[] = {
    {TEXT("kivamot_pelvis_"), TEXT("pelvis"), TEXT("pelvis"), TEXT("Hips"), TEXT("mixamorig:Hips"), u"\u30BB\u30F3\u30BF\u30FC", TEXT("Hips")},
    {TEXT("spine1_"), TEXT("spine1"), TEXT("spine_01"), TEXT("Spine"), TEXT("mixamorig:Spine"), u"\u4E0B\u534A\u8EAB", TEXT("Spine")},
    {TEXT("spine2_"), TEXT("spine2"), TEXT("spine_02"), TEXT("Spine1"), TEXT("mixamorig:Spine1"), u"\u4E0A\u534A\u8EAB", TEXT("Chest")},
    {TEXT("spine3_"), TEXT("spine3"), TEXT("spine_03"), TEXT("Spine2"), TEXT("mixamorig:Spine2"), u"\u4E0A\u534A\u8EAB\u0032", TEXT("UpperChest")},
    {TEXT("neck_"), TEXT("neck"), TEXT("neck_01"), TEXT("Neck"), TEXT("mixamorig:Neck"), u"\u9996", TEXT("Neck")},
    {TEXT("head_"), TEXT("head"), TEXT("head"), TEXT("Head"), TEXT("mixamorig:Head"), u"\u982D", TEXT("Head")},
    {TEXT("l_collar_"), TEXT("l_collar"), TEXT("clavicle_l"), TEXT("LeftShoulder"), TEXT("mixamorig:LeftShoulder"), u"\u5DE6\u80A9", TEXT("LeftShoulder")},
    {TEXT("l_shoulder_"), TEXT("l_shoulder"), TEXT("upperarm_l"), TEXT("LeftArm"), TEXT("mixamorig:LeftArm"), u"\u5DE6\u8155", TEXT("LeftUpperArm")},
    {TEXT("l_elbow_"), TEXT("l_elbow"), TEXT("lowerarm_l"), TEXT("LeftForeArm"), TEXT("mixamorig:LeftForeArm"), u"\u5DE6\u3072\u3058", TEXT("LeftLowerArm")},
    {TEXT("l_wrist_"), TEXT("l_wrist"), TEXT("hand_l"), TEXT("LeftHand"), TEXT("mixamorig:LeftHand"), u"\u5DE6\u624B\u9996", TEXT("LeftHand")},
    {TEXT("l_hand_"), TEXT("l_hand"), TEXT("index_01_l"), TEXT("LeftHandIndex1"), TEXT("mixamorig:LeftHandIndex1"), u"\u5DE6\u4EBA\u6307\uFF11",
     TEXT("LeftIndexProximal")},
    {TEXT("r_collar_"), TEXT("r_collar"), TEXT("clavicle_r"), TEXT("RightShoulder"), TEXT("mixamorig:RightShoulder"), u"\u53F3\u80A9", TEXT("RightShoulder")},
    {TEXT("r_shoulder_"), TEXT("r_shoulder"), TEXT("upperarm_r"), TEXT("RightArm"), TEXT("mixamorig:RightArm"), u"\u53F3\u8155", TEXT("RightUpperArm")},
    {TEXT("r_elbow_"), TEXT("r_elbow"), TEXT("lowerarm_r"), TEXT("RightForeArm"), TEXT("mixamorig:RightForeArm"), u"\u53F3\u3072\u3058", TEXT("RightLowerArm")},
    {TEXT("r_wrist_"), TEXT("r_wrist"), TEXT("hand_r"), TEXT("RightHand"), TEXT("mixamorig:RightHand"), u"\u53F3\u624B\u9996", TEXT("RightHand")},
    {TEXT("r_hand_"), TEXT("r_hand"), TEXT("index_01_r"), TEXT("RightHandIndex1"), TEXT("mixamorig:RightHandIndex1"), u"\u53F3\u4EBA\u6307\uFF11",
     TEXT("RightIndexProximal")},
    {TEXT("l_hip_"), TEXT("l_hip"), TEXT("thigh_l"), TEXT("LeftUpLeg"), TEXT("mixamorig:LeftUpLeg"), u"\u5DE6\u8DB3", TEXT("LeftUpperLeg")},
    {TEXT("l_knee_"), TEXT("l_knee"), TEXT("calf_l"), TEXT("LeftLeg"), TEXT("mixamorig:LeftLeg"), u"\u5DE6\u3072\u3056", TEXT("LeftLowerLeg")},
    {TEXT("l_ankle_"), TEXT("l_ankle"), TEXT("foot_l"), TEXT("LeftFoot"), TEXT("mixamorig:LeftFoot"), u"\u5DE6\u8DB3\u9996", TEXT("LeftFoot")},
    {TEXT("l_foot_"), TEXT("l_foot"), TEXT("ball_l"), TEXT("LeftToeBase"), TEXT("mixamorig:LeftToeBase"), u"\u5DE6\u3064\u307E\u5148", TEXT("LeftToes")},
    {TEXT("r_hip_"), TEXT("r_hip"), TEXT("thigh_r"), TEXT("RightUpLeg"), TEXT("mixamorig:RightUpLeg"), u"\u53F3\u8DB3", TEXT("RightUpperLeg")},
    {TEXT("r_knee_"), TEXT("r_knee"), TEXT("calf_r"), TEXT("RightLeg"), TEXT("mixamorig:RightLeg"), u"\u53F3\u3072\u3056", TEXT("RightLowerLeg")},
    {TEXT("r_ankle_"), TEXT("r_ankle"), TEXT("foot_r"), TEXT("RightFoot"), TEXT("mixamorig:RightFoot"), u"\u53F3\u8DB3\u9996", TEXT("RightFoot")},
    {TEXT("r_foot_"), TEXT("r_foot"), TEXT("ball_r"), TEXT("RightToeBase"), TEXT("mixamorig:RightToeBase"), u"\u53F3\u3064\u307E\u5148", TEXT("RightToes")},
};

// The map's keys in capture-joint order.
const char* const JointOrder[] = {"pelvis",   "l_hip",    "r_hip",      "spine1",     "l_knee",  "r_knee",  "spine2",  "l_ankle",
                                  "r_ankle",  "spine3",   "l_foot",     "r_foot",     "neck",    "l_collar", "r_collar", "head",
                                  "l_shoulder", "r_shoulder", "l_elbow", "r_elbow", "l_wrist", "r_wrist", "l_hand", "r_hand"};

// Returns the name a preset is expected to write into Row's field. Custom and any unnamed value
// have no column, because those presets keep what the user typed; a caller that passes one gets a
// test failure and an empty name.
const TCHAR* Column(const FPresetRow& Row, EKivamotBonePreset Preset)
{
    switch (Preset)
    {
    case EKivamotBonePreset::Unreal_Engine:
        return Row.UnrealEngine;
    case EKivamotBonePreset::Mixamo:
        return Row.Mixamo;
    case EKivamotBonePreset::Mixamo_Prefix:
        return Row.MixamoPrefix;
    case EKivamotBonePreset::MMD_Japanese:
        return Row.Mmd;
    case EKivamotBonePreset::VRM_Humanoid:
        return Row.Vrm;
    case EKivamotBonePreset::Kivamot_Standard:
        return Row.Joint;
    case EKivamotBonePreset::Custom:
        break;
    }
    ADD_FAILURE() << "no column for preset " << static_cast<int>(Preset);
    return TEXT("");
}

// The field's name exactly as stored, code unit for code unit (FName equality ignores case).
std::u16string Stored(const UKivamotMapData* Asset, const TCHAR* Field)
{
    const FString Text = FieldValue(Asset, Field).ToString();
    // Copies Len() UTF-16 units from the FString buffer, so a comparison catches a wrong case, a
    // swapped full-width or ASCII digit, or a wrong Japanese character that FName comparison could
    // hide.
    return std::u16string(*Text, *Text + Text.Len());
}

// Every field holds Preset's column, and the map holds the 24 joints in order with those values.
void ExpectPresetNames(const UKivamotMapData* Asset, EKivamotBonePreset Preset)
{
    // Each row is checked twice: once in its reflected field, once in the map under the row's
    // Joint key. This catches a preset that updates the fields but leaves the map stale.
    for (const FPresetRow& Row : PresetRows)
    {
        EXPECT_EQ(Stored(Asset, Row.Field), std::u16string(Column(Row, Preset))) << Utf8(FString(Row.Field));
        const FName* Mapped = Asset->name_mapping_.Find(FName(Row.Joint));
        // ASSERT_NE returns only from this helper, so a missing key stops the rest of the rows but
        // not the calling test.
        ASSERT_NE(Mapped, nullptr) << Utf8(FString(Row.Joint));
        // Compared as UTF-8 strings rather than FNames, because FName equality would accept a
        // value that differs only in case.
        EXPECT_EQ(Utf8(Mapped->ToString()), Utf8(FString(Column(Row, Preset)))) << Utf8(FString(Row.Joint));
    }
}

// Keys come back in the map's iteration order. Comparing them with JointOrder therefore checks
// both which keys exist and the order they were added in.
std::vector<std::string> MapKeys(const UKivamotMapData* Asset)
{
    std::vector<std::string> Keys;
    for (const auto& Pair : Asset->name_mapping_)
    {
        Keys.push_back(Utf8(Pair.Key.ToString()));
    }
    return Keys;
}

void SetField(UKivamotMapData* Asset, const TCHAR* Field, FName Value)
{
    // Writes the field through reflection with no change notification, the way a raw property
    // write happens. The map keeps its old entry until something rebuilds it.
    FProperty* Property = UKivamotMapData::StaticClass()->FindPropertyByName(FName(Field));
    ASSERT_NE(Property, nullptr);
    *Property->ContainerPtrToValuePtr<FName>(Asset) = Value;
}

#if WITH_EDITOR
// What the details panel does after the user changed Field.
void NotifyEdited(UKivamotMapData* Asset, const TCHAR* Field)
{
    // The event carries the looked-up property and ValueSet, as a details-panel edit does. If the
    // name is unknown, Property is null and the assert returns before PostEditChangeProperty runs,
    // because a null-property event is a separate case tested further down.
    FPropertyChangedEvent Event(UKivamotMapData::StaticClass()->FindPropertyByName(FName(Field)), EPropertyChangeType::ValueSet);
    ASSERT_NE(Event.Property, nullptr);
    Asset->PostEditChangeProperty(Event);
}
#endif

// Builds a TArray, so EXPECT_EQ uses TArray's element-by-element equality against FootIndices.
TArray<int32> Ints(std::initializer_list<int32> Values)
{
    TArray<int32> Result;
    for (int32 Value : Values)
    {
        Result.Add(Value);
    }
    return Result;
}

// A substring searched for in captured log lines. The full warning text is checked in
// AMissingEntryWarnsOncePerObject.
const std::string MissingWarning = "has no entry for";

// Restores LogTemp's verbosity however a test ends.
struct FLogTempVerbosityGuard
{
    // Saved when the guard is built, so the guard must be declared before the test changes
    // LogTemp's verbosity.
    ELogVerbosity::Type Saved = LogTemp.GetVerbosity();
    ~FLogTempVerbosityGuard() { LogTemp.SetVerbosity(Saved); }
};
}

TEST(MappingAsset, ANewAssetHoldsTheUnrealEnginePresetAndNoFootIndices)
{
    // Created with no outer, so the object lands in the transient package and its values come
    // straight from the class defaults.
    UKivamotMapData* Asset = NewObject<UKivamotMapData>();
    ASSERT_NE(Asset, nullptr);
    EXPECT_EQ(Asset->PresetTemplate, EKivamotBonePreset::Unreal_Engine);
    ExpectPresetNames(Asset, EKivamotBonePreset::Unreal_Engine);
    EXPECT_EQ(MapKeys(Asset), std::vector<std::string>(std::begin(JointOrder), std::end(JointOrder)));
    // Twelve foot indices, all -1, straight from construction; no preset is involved here.
    EXPECT_EQ(Asset->FootIndices, Ints({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
    EXPECT_FALSE(Asset->bWarnedMissingEntry.load());
    // The map keys are the joint table's names, in its order.
    int32 Index = 0;
    // The map is also checked against the KivamotJoints table itself, entry by entry, not only
    // against the local JointOrder copy.
    for (const auto& Pair : Asset->name_mapping_)
    {
        EXPECT_EQ(Pair.Key, *KivamotJoints[Index++].Name);
    }
    // The class default object also holds all 24 entries, so the map is filled whenever an object
    // is constructed, not only after an explicit initialize call.
    EXPECT_EQ(GetDefault<UKivamotMapData>()->name_mapping_.Num(), 24);
}

TEST(MappingAsset, EachPresetWritesItsWholeColumnAndLeavesFootIndicesAlone)
{
    UKivamotMapData* Asset = NewObject<UKivamotMapData>();
    // Thirteen values that differ from the twelve -1 defaults, so any reset or resize done by
    // ApplyPreset would show up.
    Asset->FootIndices = Ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    // Unreal_Engine comes last so it is also tested as a switch away from another preset, not only
    // as the value set at construction.
    const EKivamotBonePreset Presets[] = {EKivamotBonePreset::Mixamo,       EKivamotBonePreset::Mixamo_Prefix,
                                          EKivamotBonePreset::MMD_Japanese, EKivamotBonePreset::VRM_Humanoid,
                                          EKivamotBonePreset::Kivamot_Standard, EKivamotBonePreset::Unreal_Engine};
    for (EKivamotBonePreset Preset : Presets)
    {
        SCOPED_TRACE(static_cast<int>(Preset));
        Asset->ApplyPreset(Preset);
        EXPECT_EQ(Asset->PresetTemplate, Preset);
        ExpectPresetNames(Asset, Preset);
        // Still 24 after six presets in a row: applying a preset replaces the entries and never
        // adds duplicate or leftover keys.
        EXPECT_EQ(Asset->name_mapping_.Num(), 24);
        EXPECT_EQ(Asset->FootIndices, Ints({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    }
}

TEST(MappingAsset, JapaneseNamesAreStoredCodePointForCodePoint)
{
    UKivamotMapData* Asset = NewObject<UKivamotMapData>();
    Asset->ApplyPreset(EKivamotBonePreset::MMD_Japanese);
    struct FCase
    {
        const TCHAR* Field;
        std::vector<uint32> CodePoints;
    };
    // The cases include names that differ only in their last unit (ASCII digit versus full-width
    // digit) and kana that look alike. Every listed value is below 0x10000, so each one is a
    // single UTF-16 unit.
    const FCase Cases[] = {
        {TEXT("kivamot_pelvis_"), {0x30BB, 0x30F3, 0x30BF, 0x30FC}},
        {TEXT("spine3_"), {0x4E0A, 0x534A, 0x8EAB, 0x0032}},
        {TEXT("l_hand_"), {0x5DE6, 0x4EBA, 0x6307, 0xFF11}},
        {TEXT("r_hand_"), {0x53F3, 0x4EBA, 0x6307, 0xFF11}},
        {TEXT("l_elbow_"), {0x5DE6, 0x3072, 0x3058}},
        {TEXT("r_knee_"), {0x53F3, 0x3072, 0x3056}},
        {TEXT("l_foot_"), {0x5DE6, 0x3064, 0x307E, 0x5148}},
    };
    for (const FCase& Case : Cases)
    {
        const std::u16string Text = Stored(Asset, Case.Field);
        // Building the vector widens each char16_t unit to uint32, so the comparison is exact code
        // point against code point.
        EXPECT_EQ(std::vector<uint32>(Text.begin(), Text.end()), Case.CodePoints) << Utf8(FString(Case.Field));
    }
}

TEST(MappingAsset, CustomAndOutOfRangePresetsKeepTypedNamesButRebuildTheMap)
{
    // Custom, then 7 (the first value past the seven named enumerators, 0 through 6), then 255,
    // the largest value the one-byte enum can hold.
    const uint8 Values[] = {static_cast<uint8>(EKivamotBonePreset::Custom), 7, 255};
    for (uint8 Value : Values)
    {
        SCOPED_TRACE(static_cast<int>(Value));
        UKivamotMapData* Asset = NewObject<UKivamotMapData>();
        // Typed without the editor's notification: only the rebuild brings them into the map.
        SetField(Asset, TEXT("l_elbow_"), FName(TEXT("MyElbow")));
        SetField(Asset, TEXT("head_"), NAME_None);
        // Still the default name, which shows the map is a separate copy of the fields, not a view
        // of them.
        ASSERT_EQ(Utf8(Asset->name_mapping_.FindChecked(kivamot_bones::l_elbow).ToString()), "lowerarm_l");

        Asset->ApplyPreset(static_cast<EKivamotBonePreset>(Value));
        // ApplyPreset stores even an unnamed value as is. It does not clamp it or fall back to a
        // named preset.
        EXPECT_EQ(static_cast<uint8>(Asset->PresetTemplate), Value);
        EXPECT_EQ(Utf8(FieldValue(Asset, TEXT("l_elbow_")).ToString()), "MyElbow");
        EXPECT_TRUE(FieldValue(Asset, TEXT("head_")).IsNone());
        // An untouched field keeps its construction-time default, confirming these presets write
        // no field at all.
        EXPECT_EQ(Utf8(FieldValue(Asset, TEXT("spine1_")).ToString()), "spine_01");
        EXPECT_EQ(Utf8(Asset->name_mapping_.FindChecked(kivamot_bones::l_elbow).ToString()), "MyElbow");
        // An empty field becomes a None value under its key rather than a missing key, so the key
        // list still matches JointOrder exactly.
        EXPECT_TRUE(Asset->name_mapping_.FindChecked(kivamot_bones::head).IsNone());
        EXPECT_EQ(MapKeys(Asset), std::vector<std::string>(std::begin(JointOrder), std::end(JointOrder)));
    }
}

TEST(MappingAsset, LookupIgnoresCaseAndEmptyFieldsResolveToNoneSilently)
{
    UKivamotMapData* Asset = NewObject<UKivamotMapData>();
    FLogCapture Log;
    for (const TCHAR* Name : {TEXT("pelvis"), TEXT("PELVIS"), TEXT("Pelvis")})
    {
        // FName lookup ignores case, so all three spellings find the key "pelvis". The result is
        // the Unreal Engine column's value, which happens to be spelled the same.
        EXPECT_EQ(Utf8(Asset->GetRemappedBoneName(FName(Name)).ToString()), "pelvis") << Utf8(FString(Name));
    }
    EXPECT_EQ(Utf8(Asset->GetRemappedBoneName(FName(TEXT("L_ELBOW"))).ToString()), "lowerarm_l");

    SetField(Asset, TEXT("l_elbow_"), NAME_None);
#if WITH_EDITOR
    // Either path rebuilds the map from the fields, so l_elbow ends up mapped to None.
    NotifyEdited(Asset, TEXT("l_elbow_"));
#else
    Asset->InitializeTMap();
#endif
    EXPECT_TRUE(Asset->GetRemappedBoneName(kivamot_bones::l_elbow).IsNone());
    // The key exists with an empty value, which counts as found: no warning and no flag. Only a
    // key absent from the map counts as missing.
    EXPECT_EQ(Log.Count(MissingWarning), 0u);
    EXPECT_FALSE(Asset->bWarnedMissingEntry.load());
}

TEST(MappingAsset, AMissingEntryWarnsOncePerObject)
{
    // Given a fixed name because the warning text quotes the object's name.
    UKivamotMapData* Asset = NewObject<UKivamotMapData>(GetTransientPackage(), FName(TEXT("RobotMap")));
    UKivamotMapData* Other = NewObject<UKivamotMapData>();
    FLogCapture Log;
    EXPECT_TRUE(Asset->GetRemappedBoneName(FName(TEXT("tail_01"))).IsNone());
    EXPECT_TRUE(Asset->GetRemappedBoneName(FName(TEXT("wing_l"))).IsNone());
    EXPECT_TRUE(Asset->GetRemappedBoneName(FName(TEXT("tail_01"))).IsNone());
    // Three lookups of two different missing names produce a single warning, and it quotes only
    // the first name seen.
    EXPECT_EQ(Log.Matching(MissingWarning, ELogVerbosity::Warning),
              std::vector<std::string>{"[Kivamot] Bone mapping asset 'RobotMap' has no entry for 'tail_01' (and possibly others); those "
                                       "bones will not be driven."});
    EXPECT_TRUE(Asset->bWarnedMissingEntry.load());
    // A found name does not warn and other objects keep their own flag.
    EXPECT_EQ(Utf8(Asset->GetRemappedBoneName(kivamot_bones::head).ToString()), "head");
    // Other has its own flag, so its first miss warns too, bringing the total to two.
    EXPECT_TRUE(Other->GetRemappedBoneName(FName(TEXT("tail_01"))).IsNone());
    EXPECT_EQ(Log.Count(MissingWarning), 2u);
    EXPECT_EQ(Log.GetLines().back().Category, "LogTemp");
}

TEST(MappingAsset, TheWarningFlagIsTakenEvenWhileLogTempHidesWarnings)
{
    FLogTempVerbosityGuard Guard;
    UKivamotMapData* Asset = NewObject<UKivamotMapData>();
    FLogCapture Log;
    // Warnings are hidden from here on. The lookup below must still set the flag, even though
    // nothing is printed.
    LogTemp.SetVerbosity(ELogVerbosity::Error);
    EXPECT_TRUE(Asset->GetRemappedBoneName(FName(TEXT("tail_01"))).IsNone());
    EXPECT_TRUE(Asset->bWarnedMissingEntry.load());
    LogTemp.SetVerbosity(ELogVerbosity::Log);
    // With warnings visible again, this different missing name stays silent because the flag was
    // already taken. The capture therefore sees zero warnings overall.
    EXPECT_TRUE(Asset->GetRemappedBoneName(FName(TEXT("tail_02"))).IsNone());
    EXPECT_EQ(Log.Count(MissingWarning), 0u);
}

TEST(MappingAsset, LookupsFromManyThreadsWarnExactlyOnce)
{
    // Animation threads share one class default object when several nodes use one class.
    UKivamotMapData* Asset = NewObject<UKivamotMapData>();
    FLogCapture Log;
    std::vector<std::thread> Threads;
    // Four threads, each doing 200 rounds that mix a missing lookup with a found one. The flag
    // must let exactly one thread's first miss emit the single warning.
    for (int32 Thread = 0; Thread < 4; ++Thread)
    {
        Threads.emplace_back([Asset] {
            for (int32 Round = 0; Round < 200; ++Round)
            {
                Asset->GetRemappedBoneName(FName(TEXT("tail_01")));
                Asset->GetRemappedBoneName(kivamot_bones::pelvis);
            }
        });
    }
    for (std::thread& Thread : Threads)
    {
        Thread.join();
    }
    EXPECT_EQ(Log.Count(MissingWarning), 1u);
}

#if WITH_EDITOR // edits come from the details panel
TEST(MappingAsset, EditorEditsKeepTheMapAndPresetsConsistent)
{
    UKivamotMapData* Asset = NewObject<UKivamotMapData>();
    // A marker value that a preset change must not overwrite.
    Asset->FootIndices[3] = 99;

    // Choosing a preset in the details panel rewrites every name; foot indices stay.
    Asset->PresetTemplate = EKivamotBonePreset::Mixamo_Prefix;
    // Changing PresetTemplate and notifying applies that preset to every name field and to the
    // map.
    NotifyEdited(Asset, TEXT("PresetTemplate"));
    ExpectPresetNames(Asset, EKivamotBonePreset::Mixamo_Prefix);
    EXPECT_EQ(Asset->FootIndices[3], 99);

    // Typing a name changes its map entry at once.
    SetField(Asset, TEXT("l_elbow_"), FName(TEXT("Elbow_Typed")));
    // Notifying a name-field change rebuilds the map at once, so a lookup sees the typed value.
    NotifyEdited(Asset, TEXT("l_elbow_"));
    EXPECT_EQ(Utf8(Asset->GetRemappedBoneName(kivamot_bones::l_elbow).ToString()), "Elbow_Typed");

    // Choosing Custom keeps names and map as they are, even a name typed without notification.
    SetField(Asset, TEXT("r_elbow_"), FName(TEXT("Unnotified")));
    Asset->PresetTemplate = EKivamotBonePreset::Custom;
    // Switching to Custom neither rewrites the fields nor rebuilds the map, as the next two checks
    // show.
    NotifyEdited(Asset, TEXT("PresetTemplate"));
    EXPECT_EQ(Utf8(FieldValue(Asset, TEXT("l_elbow_")).ToString()), "Elbow_Typed");
    EXPECT_EQ(Utf8(Asset->name_mapping_.FindChecked(kivamot_bones::r_elbow).ToString()), "mixamorig:RightForeArm");

    // Any other change, or a change naming no property, rebuilds the map.
    FPropertyChangedEvent Unnamed(nullptr);
    // An event with no property still triggers a full rebuild, which finally picks up the
    // unnotified r_elbow value.
    Asset->PostEditChangeProperty(Unnamed);
    EXPECT_EQ(Utf8(Asset->name_mapping_.FindChecked(kivamot_bones::r_elbow).ToString()), "Unnotified");
    SetField(Asset, TEXT("r_elbow_"), FName(TEXT("Again")));
    // A change to a property that holds no name also rebuilds the map from the current fields.
    NotifyEdited(Asset, TEXT("FootIndices"));
    EXPECT_EQ(Utf8(Asset->name_mapping_.FindChecked(kivamot_bones::r_elbow).ToString()), "Again");
    // Rebuilding never reapplies a preset, so Custom stays selected.
    EXPECT_EQ(Asset->PresetTemplate, EKivamotBonePreset::Custom);
}
#endif

TEST(MappingAsset, InitializeRebuildsTheMapFromTheFields)
{
    UKivamotMapData* Asset = NewObject<UKivamotMapData>();
    // Leaves the map holding one bogus key and none of the 24 joint keys.
    Asset->name_mapping_.Empty();
    Asset->name_mapping_.Add(FName(TEXT("stale")), FName(TEXT("entry")));
    SetField(Asset, TEXT("neck_"), FName(TEXT("Neck_Custom")));
    // Called through the ULiveLinkRetargetAsset type, as code that knows only the base class would
    // call it. The rebuild drops the stale key and picks up the unnotified neck value.
    ULiveLinkRetargetAsset* AsRetarget = Asset;
    AsRetarget->Initialize();
    EXPECT_EQ(MapKeys(Asset), std::vector<std::string>(std::begin(JointOrder), std::end(JointOrder)));
    EXPECT_EQ(Utf8(Asset->GetRemappedBoneName(kivamot_bones::neck).ToString()), "Neck_Custom");

    Asset->name_mapping_.Empty();
    // InitializeTMap refills an emptied map with all 24 entries.
    Asset->InitializeTMap();
    EXPECT_EQ(Asset->name_mapping_.Num(), 24);
}

#if WITH_EDITOR // metadata exists only in the editor
TEST(MappingAsset, ReflectionCarriesTheEditorTexts)
{
    UClass* Class = UKivamotMapData::StaticClass();
    EXPECT_EQ(Utf8(Class->GetPathName()), "/Script/kivamot_runtime.KivamotMapData");
    EXPECT_EQ(Class->GetSuperClass(), ULiveLinkRemapAsset::StaticClass());
    EXPECT_EQ(Utf8(Class->GetMetaData(TEXT("BlueprintType"))), "true");
    EXPECT_EQ(Utf8(Class->GetMetaData(TEXT("IsBlueprintBase"))), "true");
    EXPECT_EQ(Utf8(Class->GetToolTipText().ToString()),
              "Kivamot bone mapping asset for retargeting mocap bones to character skeleton joint names.");

    // Declaration order, as the details panel lists them; the warning flag is not reflected.
    std::vector<std::string> Names;
    // ExcludeSuper limits the walk to this class's own properties, in declaration order.
    for (TFieldIterator<FProperty> It(Class, EFieldIteratorFlags::ExcludeSuper); It; ++It)
    {
        Names.push_back(Utf8(It->GetName()));
    }
    // Expected order: the preset selector, the map, the 24 name fields in PresetRows order, then
    // the foot indices.
    std::vector<std::string> Expected = {"PresetTemplate", "name_mapping_"};
    for (const FPresetRow& Row : PresetRows)
    {
        Expected.push_back(Utf8(FString(Row.Field)));
    }
    Expected.push_back("FootIndices");
    EXPECT_EQ(Names, Expected);

    const FProperty* Preset = Class->FindPropertyByName(FName(TEXT("PresetTemplate")));
    EXPECT_EQ(Utf8(Preset->GetMetaData(TEXT("Category"))), "0. Presets & Actions");
    EXPECT_EQ(Utf8(Preset->GetDisplayNameText().ToString()), "Select Bone Preset");
    EXPECT_EQ(Utf8(Preset->GetToolTipText().ToString()), "Select a bone preset to automatically populate all joint names below.");
    EXPECT_TRUE(Preset->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible));
    // The selector is editable in the details panel and writable from Blueprint.
    EXPECT_FALSE(Preset->HasAnyPropertyFlags(CPF_BlueprintReadOnly | CPF_EditConst));

    const FProperty* Map = Class->FindPropertyByName(FName(TEXT("name_mapping_")));
    EXPECT_EQ(Utf8(Map->GetMetaData(TEXT("Category"))), "0. Mapping Preview");
    EXPECT_EQ(Utf8(Map->GetDisplayNameText().ToString()), "Name Mapping");
    EXPECT_FALSE(Map->HasMetaData(TEXT("ToolTip")));
    // The map is shown for preview only: read-only in both the editor and Blueprint.
    EXPECT_TRUE(Map->HasAllPropertyFlags(CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_BlueprintReadOnly));

    const FProperty* Foot = Class->FindPropertyByName(FName(TEXT("FootIndices")));
    // Foot indices are hidden from the editor and from Blueprint, yet not transient, so they are
    // still saved with the asset.
    EXPECT_FALSE(Foot->HasAnyPropertyFlags(CPF_Edit | CPF_BlueprintVisible | CPF_Transient));
    EXPECT_EQ(Utf8(Foot->GetMetaData(TEXT("ToolTip"))), "--- 6. Foot Sole Collision Indices ---");

    struct FFieldText
    {
        const char* Field;
        const char* DisplayName;
        const char* Category;
        const char* ToolTip;
    };
    const FFieldText Fields[] = {
        {"kivamot_pelvis_", "Pelvis / Hips", "1. Root & Spine & Head", "Root mocap bone, receives root motion translation."},
        {"spine1_", "Spine1 / Waist", "1. Root & Spine & Head", "Waist / Lower spine joint."},
        {"spine2_", "Spine2 / Chest", "1. Root & Spine & Head", "Chest joint for mid-torso bend."},
        {"spine3_", "Spine3 / Up Chest", "1. Root & Spine & Head", "Upper chest joint (leave empty if skeleton has no spine3)."},
        {"neck_", "Neck", "1. Root & Spine & Head", "Neck joint."},
        {"head_", "Head", "1. Root & Spine & Head", "Head joint."},
        {"l_collar_", "Left Collar / Clavicle", "2. Left Arm", "Left shoulder / clavicle joint."},
        {"l_shoulder_", "Left Shoulder / UpperArm", "2. Left Arm", "Left upper arm joint."},
        {"l_elbow_", "Left Elbow / LowerArm", "2. Left Arm", "Left forearm / lower arm joint."},
        {"l_wrist_", "Left Wrist / Hand", "2. Left Arm", "Left wrist / hand joint."},
        {"l_hand_", "Left Hand End / Fingers", "2. Left Arm", "Left hand end / fingers joint (optional)."},
        {"r_collar_", "Right Collar / Clavicle", "3. Right Arm", "Right shoulder / clavicle joint."},
        {"r_shoulder_", "Right Shoulder / UpperArm", "3. Right Arm", "Right upper arm joint."},
        {"r_elbow_", "Right Elbow / LowerArm", "3. Right Arm", "Right forearm / lower arm joint."},
        {"r_wrist_", "Right Wrist / Hand", "3. Right Arm", "Right wrist / hand joint."},
        {"r_hand_", "Right Hand End / Fingers", "3. Right Arm", "Right hand end / fingers joint (optional)."},
        {"l_hip_", "Left Hip / Thigh", "4. Left Leg", "Left thigh / upper leg joint."},
        {"l_knee_", "Left Knee / Calf", "4. Left Leg", "Left knee / lower leg joint."},
        {"l_ankle_", "Left Ankle / Foot", "4. Left Leg", "Left ankle / foot joint."},
        {"l_foot_", "Left Foot End / Toe", "4. Left Leg", "Left toe joint (optional)."},
        {"r_hip_", "Right Hip / Thigh", "5. Right Leg", "Right thigh / upper leg joint."},
        {"r_knee_", "Right Knee / Calf", "5. Right Leg", "Right knee / lower leg joint."},
        {"r_ankle_", "Right Ankle / Foot", "5. Right Leg", "Right ankle / foot joint."},
        {"r_foot_", "Right Foot End / Toe", "5. Right Leg", "Right toe joint (optional)."},
    };
    for (const FFieldText& Text : Fields)
    {
        SCOPED_TRACE(Text.Field);
        const FProperty* Property = Class->FindPropertyByName(FName(UTF8_TO_TCHAR(Text.Field)));
        ASSERT_NE(Property, nullptr);
        EXPECT_TRUE(Property->IsA<FNameProperty>());
        EXPECT_EQ(Utf8(Property->GetDisplayNameText().ToString()), Text.DisplayName);
        EXPECT_EQ(Utf8(Property->GetMetaData(TEXT("Category"))), Text.Category);
        EXPECT_EQ(Utf8(Property->GetToolTipText().ToString()), Text.ToolTip);
        // Each name field can be edited in the details panel, but Blueprint can only read it.
        EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly));
        EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_EditConst));
    }

    struct FFunctionText
    {
        const char* Name;
        const char* DisplayName;
    };
    // InitializeTMap carries no DisplayName, so for it the check below expects the metadata to be
    // absent.
    for (const FFunctionText& Function : {FFunctionText{"ApplyPreset", "Apply Bone Preset"}, FFunctionText{"InitializeTMap", nullptr},
                                          FFunctionText{"ExportToJson", "Export to JSON"}, FFunctionText{"ImportFromJson", "Import from JSON"}})
    {
        SCOPED_TRACE(Function.Name);
        const UFunction* Found = Class->FindFunctionByName(FName(UTF8_TO_TCHAR(Function.Name)));
        ASSERT_NE(Found, nullptr);
        EXPECT_TRUE(Found->HasAllFunctionFlags(FUNC_BlueprintCallable));
        EXPECT_EQ(Utf8(Found->GetMetaData(TEXT("Category"))), "BoneRemapping");
        EXPECT_EQ(Found->HasMetaData(TEXT("DisplayName")), Function.DisplayName != nullptr);
        if (Function.DisplayName)
        {
            EXPECT_EQ(Utf8(Found->GetMetaData(TEXT("DisplayName"))), Function.DisplayName);
        }
    }

    const UEnum* Enum = StaticEnum<EKivamotBonePreset>();
    EXPECT_EQ(Utf8(Enum->GetMetaData(TEXT("ToolTip"))), "Bone Naming Preset Standards");
    EXPECT_EQ(Utf8(Enum->GetMetaData(TEXT("BlueprintType"))), "true");
    const char* const DisplayNames[] = {"Unreal Engine (UE4 / UE5 / MetaHuman Standard)",
                                        "Adobe Mixamo (No Prefix: Hips, Spine...)",
                                        "Adobe Mixamo (With Prefix: mixamorig:Hips...)",
                                        "MMD Standard Japanese Bones (\u30BB\u30F3\u30BF\u30FC, \u4E0A\u534A\u8EAB, \u5DE6\u8155...)",
                                        "VRM / VRoid / Unity Humanoid Standard",
                                        "Kivamot 24 Bones Standard (Default)",
                                        "Custom"};
    // Values 0 through 6 cover every enumerator, with Custom at 6. That is why 7 was the first
    // out-of-range value used earlier.
    for (int64 Value = 0; Value < 7; ++Value)
    {
        EXPECT_EQ(Utf8(Enum->GetDisplayNameTextByValue(Value).ToString()), DisplayNames[Value]) << Value;
    }
    EXPECT_EQ(Utf8(Enum->GetNameStringByValue(6)), "Custom");
    // A one-byte enum is what makes 255 the highest value worth testing in the out-of-range case.
    EXPECT_EQ(sizeof(EKivamotBonePreset), 1u);
}
#endif

TEST(MappingAsset, ClassPathLoadsBackThroughTheClassLoader)
{
    const FString Path = UKivamotMapData::StaticClass()->GetPathName();
    EXPECT_EQ(LoadClass<UKivamotMapData>(nullptr, *Path), UKivamotMapData::StaticClass());
    // StaticLoadClass checks against the base class LiveLink sees, and the path is spelled out in
    // full here.
    EXPECT_EQ(StaticLoadClass(ULiveLinkRemapAsset::StaticClass(), nullptr, TEXT("/Script/kivamot_runtime.KivamotMapData")),
              UKivamotMapData::StaticClass());
    // The base class is not a child of UKivamotMapData, so the typed load returns null;
    // LOAD_NoWarn keeps the rejection out of the log.
    EXPECT_EQ(LoadClass<UKivamotMapData>(nullptr, TEXT("/Script/LiveLink.LiveLinkRemapAsset"), nullptr, LOAD_NoWarn), nullptr);
}

#if WITH_EDITOR // a Blueprint is made by editing its defaults in the editor; a game loads what was saved
TEST(MappingAsset, ABlueprintSubclassStartsItsObjectsFromItsEditedDefaults)
{
    // Builds a Blueprint-generated subclass whose defaults set two properties from their exported
    // text.
    UBlueprintGeneratedClass* Class = UE::StandIn::MakeBlueprintClass(
        UKivamotMapData::StaticClass(), TEXT("/Game/Characters/BP_Robot_Map"),
        {{FName(TEXT("PresetTemplate")), TEXT("Mixamo_Prefix")}, {FName(TEXT("l_elbow_")), TEXT("mixamorig:LeftForeArmTwist")}});
    ASSERT_NE(Class, nullptr);
    EXPECT_EQ(Utf8(Class->GetPathName()), "/Game/Characters/BP_Robot_Map.BP_Robot_Map_C");
    EXPECT_TRUE(Class->IsChildOf(UKivamotMapData::StaticClass()));
    EXPECT_EQ(LoadClass<UKivamotMapData>(nullptr, *Class->GetPathName()), Class);

    // What a consumer holds: the class, restricted to the mapping asset.
    const TSubclassOf<UKivamotMapData> Held = LoadClass<UKivamotMapData>(nullptr, TEXT("/Game/Characters/BP_Robot_Map.BP_Robot_Map_C"));
    // The class default object already shows the edited values in its map. l_elbow comes from the
    // override; r_elbow comes from the Mixamo_Prefix preset.
    const UKivamotMapData* Defaults = Held.GetDefaultObject();
    ASSERT_NE(Defaults, nullptr);
    EXPECT_EQ(Defaults->PresetTemplate, EKivamotBonePreset::Mixamo_Prefix);
    EXPECT_EQ(Utf8(Defaults->GetRemappedBoneName(kivamot_bones::l_elbow).ToString()), "mixamorig:LeftForeArmTwist");
    EXPECT_EQ(Utf8(Defaults->GetRemappedBoneName(kivamot_bones::r_elbow).ToString()), "mixamorig:RightForeArm");

    // The pose node's way: its own object of the class, then Initialize().
    UKivamotMapData* Object = NewObject<UKivamotMapData>(GetTransientPackage(), *Held);
    ASSERT_NE(Object, nullptr);
    Object->Initialize();
    EXPECT_EQ(Object->GetClass(), Class);
    EXPECT_EQ(Object->PresetTemplate, EKivamotBonePreset::Mixamo_Prefix);
    EXPECT_EQ(Utf8(FieldValue(Object, TEXT("l_elbow_")).ToString()), "mixamorig:LeftForeArmTwist");
    EXPECT_EQ(Utf8(Object->GetRemappedBoneName(kivamot_bones::l_elbow).ToString()), "mixamorig:LeftForeArmTwist");
    EXPECT_EQ(Utf8(Object->GetRemappedBoneName(kivamot_bones::pelvis).ToString()), "mixamorig:Hips");
    // The foot index count comes through unchanged from the native defaults.
    EXPECT_EQ(Object->FootIndices.Num(), 12);

    // Each object has its own warning flag.
    FLogCapture Log;
    // The default object and the new instance each warn once, because each has its own flag.
    Defaults->GetRemappedBoneName(FName(TEXT("tail")));
    Object->GetRemappedBoneName(FName(TEXT("tail")));
    EXPECT_EQ(Log.Count(MissingWarning), 2u);
    // The default object's generated name appears in exactly one warning, which shows the warning
    // names whichever object missed.
    EXPECT_EQ(Log.Count("'Default__BP_Robot_Map_C'"), 1u);
}
#endif
