// The calibration node's settings: defaults, editor texts, presets, symmetrical editing and the
// bone names it takes from a mapping asset.
#include "kivamot_a2t_node.h"

#include "A2TTestUtils.h"
#include "EngineTestHelpers.h"
#include "LiveLinkRemapAsset.h"
#include "StandIn/BlueprintHooks.h"
#include "Engine/BlueprintGeneratedClass.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"
#include "kivamot_body_remap_asset.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using namespace KivamotA2TTest;

namespace
{
// Prints the components in pitch, yaw, roll order, the same order FRotator's constructor takes.
void PrintRotator(const FRotator& R, std::ostream* Os) { *Os << '(' << R.Pitch << ", " << R.Yaw << ", " << R.Roll << ')'; }

// Compares bit patterns, so 0 and -0 count as different. The failure message adds each component's
// sign bit as 0 or 1, because both zeros print as 0.
testing::AssertionResult BitsEqual(const FRotator& Actual, const FRotator& Expected)
{
    if (SameBits(Actual, Expected))
    {
        return testing::AssertionSuccess();
    }
    std::ostringstream Text;
    Text << "actual ";
    PrintRotator(Actual, &Text);
    Text << " (sign bits " << std::signbit(Actual.Pitch) << std::signbit(Actual.Yaw) << std::signbit(Actual.Roll) << "), expected ";
    PrintRotator(Expected, &Text);
    Text << " (sign bits " << std::signbit(Expected.Pitch) << std::signbit(Expected.Yaw) << std::signbit(Expected.Roll) << ')';
    return testing::AssertionFailure() << Text.str();
}

// A node whose every setting differs from what a preset writes.
FAnimNode_KivamotA2T ScrambledNode()
{
    // Every offset here is nonzero and unlike any preset value; row 0, for example, is (1.5, -2.5,
    // 1). Every name is typed_N, each flag is the opposite of a fresh node's, and Alpha is 0.25.
    // As a result, any field that a preset or a sync touches shows a change.
    FAnimNode_KivamotA2T Node;
    for (int32 Row = 0; Row < 20; ++Row)
    {
        Offset(Node, Row) = FRotator(Row + 1.5f, -Row - 2.5f, Row * 3.f + 1.f);
        Bone(Node, Row).BoneName = FName(*FString::Printf(TEXT("typed_%d"), Row));
    }
    Node.bMirrorEdit = false;
    Node.bMirrorInvertRoll = Node.bMirrorInvertPitch = Node.bMirrorInvertYaw = true;
    Node.Alpha = 0.25f;
    return Node;
}

#if WITH_EDITOR
// Makes a Blueprint subclass of the mapping class with its PresetTemplate default set to Preset,
// plus any further default edits.
UClass* MakeMappingBlueprint(const TCHAR* Preset, const TArray<UE::StandIn::FBlueprintDefaultEdit>& MoreEdits = {})
{
    // The shared counter gives each call its own package path, BP_Map_0, BP_Map_1 and so on, so
    // classes made by different tests never share a name.
    static std::atomic<int32> Counter{0};
    TArray<UE::StandIn::FBlueprintDefaultEdit> Edits{{FName(TEXT("PresetTemplate")), Preset}};
    Edits.Append(MoreEdits);
    return UE::StandIn::MakeBlueprintClass(UKivamotMapData::StaticClass(),
                                           FString::Printf(TEXT("/Game/A2T/BP_Map_%d"), Counter.fetch_add(1)), Edits);
}
#endif
}

TEST(A2TNode, AFreshNodeHasTheUe5PresetSymmetricalEditingAndTheMannequinsBones)
{
    const FAnimNode_KivamotA2T Node;
    EXPECT_EQ(Node.PresetTemplate, EKivamotA2TPreset::UE5_Manny_Quinn);
    EXPECT_TRUE(Node.bMirrorEdit);
    EXPECT_FALSE(Node.bMirrorInvertRoll || Node.bMirrorInvertPitch || Node.bMirrorInvertYaw);
    EXPECT_TRUE(Node.bUseRetargetAssetBones);
    EXPECT_EQ(Node.Alpha, 1.f);
    // All three class fields start empty, which is why HasRetargetAsset is expected to be false.
    EXPECT_EQ(Node.retarget_asset_.Get(), nullptr);
    EXPECT_EQ(Node.retarget_asset_override_.Get(), nullptr);
    EXPECT_EQ(Node.last_applied_retarget_asset_.Get(), nullptr);
    EXPECT_FALSE(Node.HasRetargetAsset());
    for (int32 Row = 0; Row < 20; ++Row)
    {
        SCOPED_TRACE(Utf8(BoneRows[Row].Bone));
        EXPECT_EQ(Bone(Node, Row).BoneName, FName(BoneRows[Row].DefaultBoneName));
        // Offsets are compared bit for bit with each row's UE5 values, so even a -0 where +0 is
        // expected would fail.
        EXPECT_TRUE(BitsEqual(Offset(Node, Row), BoneRows[Row].Ue5));
    }
}

#if WITH_EDITOR // metadata exists only in the editor
TEST(A2TNode, ReflectionCarriesTheEditorTexts)
{
    const UScriptStruct* Struct = FAnimNode_KivamotA2T::StaticStruct();
    EXPECT_EQ(Struct->GetSuperStruct(), FAnimNode_Base::StaticStruct());
    EXPECT_EQ(Utf8(Struct->GetMetaData(TEXT("BlueprintInternalUseOnly"))), "true");
    EXPECT_EQ(Utf8(Struct->GetMetaData(TEXT("BlueprintType"))), "true");
    EXPECT_EQ(Utf8(Struct->GetMetaData(TEXT("ToolTip"))),
              "Kivamot A-Pose to T-Pose Limb Calibrator Node (Local Space)\nIn Local Space, rotates limbs and lets the engine hierarchical FK "
              "chain propagate smoothly to all child and twist joints.");

    const UEnum* Enum = StaticEnum<EKivamotA2TPreset>();
    EXPECT_EQ(Utf8(Enum->GetMetaData(TEXT("ToolTip"))), "A-Pose to T-Pose Presets");
    const std::vector<std::string> PresetNames = {"Unreal Engine 5 (Manny / Quinn / MetaHuman Standard A-Pose)",
                                                  "MMD / Japanese Models Standard A-Pose (~40\u00B0)", "VRoid / VRM Common A-Pose (~40\u00B0)",
                                                  "Mixamo Standard A-Pose (~45\u00B0)", "Custom"};
    // NumEnums also counts the _MAX entry the engine appends, so five presets report six.
    ASSERT_EQ(Enum->NumEnums() - 1, static_cast<int32>(PresetNames.size())); // the engine adds _MAX
    for (int32 Index = 0; Index < static_cast<int32>(PresetNames.size()); ++Index)
    {
        // Values run from 0 to 4 in display order, which is why Mixamo is written as 3 and Custom
        // as 4 in the calibration text.
        EXPECT_EQ(Enum->GetValueByIndex(Index), Index);
        EXPECT_EQ(Utf8(Enum->GetDisplayNameTextByIndex(Index).ToString()), PresetNames[Index]);
    }
    // The preset enum must stay one byte wide.
    EXPECT_EQ(sizeof(EKivamotA2TPreset), 1u);

    // Every reflected field in declaration order, with what the details panel and the graph show.
    enum EAccess
    {
        DetailsOnly,   // editable, no Blueprint access
        BlueprintRW,   // editable and Blueprint read-write
        Internal,      // transient, not editable
    };
    struct FFieldText
    {
        std::string Name;
        std::string Category;
        std::string DisplayName; // "" when none
        std::string ToolTip;
        EAccess Access;
        std::string Pin;           // PinHiddenByDefault, PinShownByDefault or ""
        std::string EditCondition; // "" when none
    };
    // The ten node-wide fields come first. The loop below then appends a bone field and an offset
    // field for each of the 20 rows, and Alpha closes the list: 51 fields in declaration order.
    std::vector<FFieldText> Expected = {
        {"BasePose", "Links", "", "Base Pose (Local Space)", BlueprintRW, "", ""},
        {"PresetTemplate", "0. Presets & Control", "Select Preset Template", "Preset Template.", BlueprintRW, "PinHiddenByDefault", ""},
        {"bMirrorEdit", "0. Presets & Control", "Symmetrical Edit", "Symmetrical Edit (Default ON).", BlueprintRW, "PinHiddenByDefault", ""},
        {"bMirrorInvertRoll", "0. Presets & Control", "Invert Roll (-X / +X)", "Invert Roll (-X / +X).", BlueprintRW, "", "bMirrorEdit"},
        {"bMirrorInvertPitch", "0. Presets & Control", "Invert Pitch (-Y / +Y)", "Invert Pitch (-Y / +Y).", BlueprintRW, "", "bMirrorEdit"},
        {"bMirrorInvertYaw", "0. Presets & Control", "Invert Yaw (-Z / +Z)", "Invert Yaw (-Z / +Z).", BlueprintRW, "", "bMirrorEdit"},
        {"retarget_asset_", "0.1 Retarget Asset", "Retarget Asset",
         "Bone mapping asset shared with the Kivamot Body Pose node. When set, the 20 bone names below are resolved through it.", BlueprintRW, "",
         ""},
        {"retarget_asset_override_", "0.1 Retarget Asset", "Retarget Asset Override (Pin)",
         "Optional pin override for the retarget asset. Leave unlinked to use the Retarget Asset above.", BlueprintRW, "PinShownByDefault", ""},
        {"bUseRetargetAssetBones", "0.1 Retarget Asset", "Use Retarget Asset Bones",
         "When enabled, bone names are overwritten from the Retarget Asset on every bone refresh. Disable to type them manually.", BlueprintRW,
         "", ""},
        {"last_applied_retarget_asset_", "", "", "Retarget asset that was applied last (internal: detects pin-driven changes).", Internal, "",
         ""},
    };
    struct FPairText
    {
        const char* BoneDisplay;
        const char* OffsetDisplay;
        const char* OffsetToolTip;
        const char* Category;
    };
    // Display texts per row, in bone-row order. Each bone field's display name doubles as its
    // tooltip.
    const FPairText Pairs[20] = {
        {"Left Collar / Clavicle Bone", "Left Collar / Clavicle Offset", "Left collar / clavicle rotation offset in local space.", "1. Left Arm"},
        {"Left Shoulder / UpperArm Bone", "Left Shoulder / UpperArm Offset", "Left shoulder / upperarm rotation offset in local space.",
         "1. Left Arm"},
        {"Left Elbow / LowerArm Bone", "Left Elbow / LowerArm Offset", "Left elbow / lowerarm rotation offset in local space.", "1. Left Arm"},
        {"Left Wrist / Hand Bone", "Left Wrist / Hand Offset", "Left wrist / hand rotation offset in local space.", "1. Left Arm"},
        {"Right Collar / Clavicle Bone", "Right Collar / Clavicle Offset", "Right collar / clavicle rotation offset in local space.",
         "2. Right Arm"},
        {"Right Shoulder / UpperArm Bone", "Right Shoulder / UpperArm Offset", "Right shoulder / upperarm rotation offset in local space.",
         "2. Right Arm"},
        {"Right Elbow / LowerArm Bone", "Right Elbow / LowerArm Offset", "Right elbow / lowerarm rotation offset in local space.", "2. Right Arm"},
        {"Right Wrist / Hand Bone", "Right Wrist / Hand Offset", "Right wrist / hand rotation offset in local space.", "2. Right Arm"},
        {"Left Hip / Thigh Bone", "Left Hip / Thigh Offset", "Left hip / thigh rotation offset in local space.", "3. Left Leg"},
        {"Left Knee / Calf Bone", "Left Knee / Calf Offset", "Left knee / calf rotation offset in local space.", "3. Left Leg"},
        {"Left Ankle / Foot Bone", "Left Ankle / Foot Offset", "Left ankle / foot rotation offset in local space.", "3. Left Leg"},
        {"Right Hip / Thigh Bone", "Right Hip / Thigh Offset", "Right thigh rotation offset in local space.", "4. Right Leg"},
        {"Right Knee / Calf Bone", "Right Knee / Calf Offset", "Right knee / calf rotation offset in local space.", "4. Right Leg"},
        {"Right Ankle / Foot Bone", "Right Ankle / Foot Offset", "Right ankle / foot rotation offset in local space.", "4. Right Leg"},
        {"Pelvis / Hips Bone", "Pelvis / Hips Offset", "Pelvis / hips rotation offset in local space.", "5. Root & Spine & Head"},
        {"Spine1 / Waist Bone", "Spine1 / Waist Offset", "Spine1 / waist rotation offset in local space.", "5. Root & Spine & Head"},
        {"Spine2 / Chest Bone", "Spine2 / Chest Offset", "Spine2 / chest rotation offset in local space.", "5. Root & Spine & Head"},
        {"Spine3 / Up Chest Bone", "Spine3 / Up Chest Offset", "Spine3 / up chest rotation offset in local space.", "5. Root & Spine & Head"},
        {"Neck Bone", "Neck Offset", "Neck rotation offset in local space.", "5. Root & Spine & Head"},
        {"Head Bone", "Head Offset", "Head rotation offset in local space.", "5. Root & Spine & Head"},
    };
    for (int32 Row = 0; Row < 20; ++Row)
    {
        const FPairText& Pair = Pairs[Row];
        // Bone fields are editable only in the details panel, with no Blueprint access and no pin
        // metadata.
        Expected.push_back({Utf8(BoneRows[Row].Bone), Pair.Category, Pair.BoneDisplay, Pair.BoneDisplay, DetailsOnly, "", ""});
        // The offsets of rows that have a MirrorSource are editable only while symmetrical editing
        // is off, because a sync writes those rows.
        Expected.push_back({Utf8(BoneRows[Row].Offset), Pair.Category, Pair.OffsetDisplay, Pair.OffsetToolTip, BlueprintRW, "PinHiddenByDefault",
                            BoneRows[Row].MirrorSource >= 0 ? "!bMirrorEdit" : ""});
    }
    Expected.push_back({"Alpha", "Settings", "Alpha", "Alpha.", BlueprintRW, "PinShownByDefault", ""});

    std::vector<std::string> Names;
    // ExcludeSuper keeps the base struct's fields out, so only the node's own properties are
    // listed.
    for (TFieldIterator<FProperty> It(Struct, EFieldIteratorFlags::ExcludeSuper); It; ++It)
    {
        Names.push_back(Utf8(It->GetName()));
    }
    std::vector<std::string> ExpectedNames;
    for (const FFieldText& Text : Expected)
    {
        ExpectedNames.push_back(Text.Name);
    }
    // A missing, extra or reordered field ends the test here, rather than in a cascade of
    // per-field failures below.
    ASSERT_EQ(Names, ExpectedNames);

    for (const FFieldText& Text : Expected)
    {
        SCOPED_TRACE(Text.Name);
        const FProperty* Property = Struct->FindPropertyByName(FName(UTF8_TO_TCHAR(Text.Name.c_str())));
        ASSERT_NE(Property, nullptr);
        EXPECT_EQ(Utf8(Property->GetMetaData(TEXT("Category"))), Text.Category);
        EXPECT_EQ(Utf8(Property->GetMetaData(TEXT("DisplayName"))), Text.DisplayName);
        EXPECT_EQ(Utf8(Property->GetMetaData(TEXT("ToolTip"))), Text.ToolTip);
        EXPECT_EQ(Utf8(Property->GetMetaData(TEXT("EditCondition"))), Text.EditCondition);
        // Each field must carry exactly the pin metadata named in its entry and not the other
        // kind. An empty Pin means the field carries neither.
        for (const TCHAR* Pin : {TEXT("PinHiddenByDefault"), TEXT("PinShownByDefault")})
        {
            EXPECT_EQ(Property->HasMetaData(Pin), Text.Pin == Utf8(Pin)) << Utf8(Pin);
        }
        // DetailsOnly fields must be editable with no Blueprint visibility. BlueprintRW fields
        // must be editable and visible but not read-only. Internal fields must be transient and
        // hidden from both the details panel and Blueprints.
        switch (Text.Access)
        {
        case DetailsOnly:
            EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_Edit));
            EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_BlueprintVisible | CPF_EditConst | CPF_Transient));
            break;
        case BlueprintRW:
            EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_Edit | CPF_BlueprintVisible));
            EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_BlueprintReadOnly | CPF_EditConst | CPF_Transient));
            break;
        case Internal:
            EXPECT_TRUE(Property->HasAllPropertyFlags(CPF_Transient));
            EXPECT_FALSE(Property->HasAnyPropertyFlags(CPF_Edit | CPF_BlueprintVisible));
            break;
        }
    }
    const FProperty* Alpha = Struct->FindPropertyByName(FName(TEXT("Alpha")));
    // The 0 to 1 range is editor metadata only; the calibration reader still accepts alpha values
    // of 2.5 and -1 unchanged.
    EXPECT_EQ(Utf8(Alpha->GetMetaData(TEXT("ClampMin"))), "0.0");
    EXPECT_EQ(Utf8(Alpha->GetMetaData(TEXT("ClampMax"))), "1.0");
    EXPECT_TRUE(Alpha->IsA<FFloatProperty>());
    for (const TCHAR* Asset : {TEXT("retarget_asset_"), TEXT("retarget_asset_override_"), TEXT("last_applied_retarget_asset_")})
    {
        // Each of the three class fields must be limited to the mapping class through its
        // MetaClass.
        const FClassProperty* Class = CastField<FClassProperty>(Struct->FindPropertyByName(FName(Asset)));
        ASSERT_NE(Class, nullptr) << Utf8(Asset);
        EXPECT_EQ(Class->MetaClass, UKivamotMapData::StaticClass()) << Utf8(Asset);
    }
}
#endif

TEST(A2TNode, PresetsWriteTheirOffsetsOnBothSidesAndClearOnlyTheInvertFlags)
{
    struct FCase
    {
        EKivamotA2TPreset Preset;
        FRotator Clavicle, UpperArm, LowerArm, Thigh;
    };
    // These are the four offset kinds a preset writes; every other row must come out as (0, 0, 0).
    const FCase Cases[] = {
        {EKivamotA2TPreset::UE5_Manny_Quinn, FRotator(15, 0, 0), FRotator(40, 0, 0), FRotator(0, -40, 0), FRotator(-3, 0, -5)},
        {EKivamotA2TPreset::MMD_Standard, FRotator(0, 0, 0), FRotator(35, 0, 0), FRotator(0, 0, 0), FRotator(0, 0, 0)},
        {EKivamotA2TPreset::VRoid_VRM, FRotator(0, 0, 0), FRotator(35, 0, 0), FRotator(0, 0, 0), FRotator(0, 0, 0)},
        {EKivamotA2TPreset::Mixamo_APose, FRotator(0, 0, 0), FRotator(40, 0, 0), FRotator(0, 0, 0), FRotator(0, 0, 0)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(static_cast<int>(Case.Preset));
        // Starting from the scrambled node shows which fields the preset writes and which it
        // leaves alone.
        FAnimNode_KivamotA2T Node = ScrambledNode();
        const FAnimNode_KivamotA2T Before = Node;
        Node.ApplyPreset(Case.Preset);

        EXPECT_EQ(Node.PresetTemplate, Case.Preset);
        EXPECT_FALSE(Node.bMirrorInvertRoll || Node.bMirrorInvertPitch || Node.bMirrorInvertYaw);
        // The scrambled node has bMirrorEdit off, so keeping that value shows the preset does not
        // switch symmetrical editing back on.
        EXPECT_EQ(Node.bMirrorEdit, Before.bMirrorEdit);
        EXPECT_EQ(Node.Alpha, Before.Alpha);
        for (int32 Row = 0; Row < 20; ++Row)
        {
            SCOPED_TRACE(Utf8(BoneRows[Row].Offset));
            const FString Name = BoneRows[Row].Offset;
            FRotator Expected(0, 0, 0);
            // Left and right rows are matched by the same word, so each preset writes identical
            // values on both sides rather than mirrored ones. UE5, for example, gives (-3, 0, -5)
            // to both thighs.
            Expected = Name.Contains(TEXT("Clavicle")) ? Case.Clavicle : Expected;
            Expected = Name.Contains(TEXT("UpperArm")) ? Case.UpperArm : Expected;
            Expected = Name.Contains(TEXT("LowerArm")) ? Case.LowerArm : Expected;
            Expected = Name.Contains(TEXT("Thigh")) ? Case.Thigh : Expected;
            // Because the comparison is bit for bit, a zero written by a preset must be +0, not
            // -0.
            EXPECT_TRUE(BitsEqual(Offset(Node, Row), Expected));
            EXPECT_EQ(Bone(Node, Row).BoneName, Bone(Before, Row).BoneName) << "presets never rename bones";
        }
    }
}

TEST(A2TNode, CustomAndUnknownPresetsChangeOnlyThePresetField)
{
    // 7 lies past Custom (4). Like Custom, it is only stored, and no offsets are written.
    for (const EKivamotA2TPreset Preset : {EKivamotA2TPreset::Custom, static_cast<EKivamotA2TPreset>(7)})
    {
        FAnimNode_KivamotA2T Node = ScrambledNode();
        const FAnimNode_KivamotA2T Before = Node;
        Node.ApplyPreset(Preset);
        EXPECT_EQ(Node.PresetTemplate, Preset);
        // The preset field is put back so the snapshot comparison can show that nothing else
        // changed.
        Node.PresetTemplate = Before.PresetTemplate;
        EXPECT_EQ(Snapshot(Node), Snapshot(Before));
    }
}

TEST(A2TNode, SymmetricalEditMirrorsTheSevenLimbPairsByTheInvertFlags)
{
    struct FCase
    {
        const char* Name;
        bool bRoll, bPitch, bYaw;
        FRotator Left, Right;
    };
    // Each set flag negates one component: the roll flag acts on Roll, pitch on Pitch and yaw on
    // Yaw. With all three set, (40, -10, 5) becomes (-40, 10, -5).
    const FCase Cases[] = {
        {"no flags copy", false, false, false, FRotator(40, 10, 5), FRotator(40, 10, 5)},
        {"yaw only", false, false, true, FRotator(40, 10, 5), FRotator(40, -10, 5)},
        {"pitch only", false, true, false, FRotator(40, 10, 5), FRotator(-40, 10, 5)},
        {"roll only", true, false, false, FRotator(40, 10, 5), FRotator(40, 10, -5)},
        {"all three", true, true, true, FRotator(40, -10, 5), FRotator(-40, 10, -5)},
        {"a negated zero is negative zero", true, true, true, FRotator(0, 0, 0), FRotator(-0.f, -0.f, -0.f)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FAnimNode_KivamotA2T Node = ScrambledNode();
        // Symmetrical editing is switched on here because the scrambled node has it off, and a
        // sync would otherwise do nothing.
        Node.bMirrorEdit = true;
        Node.bMirrorInvertRoll = Case.bRoll;
        Node.bMirrorInvertPitch = Case.bPitch;
        Node.bMirrorInvertYaw = Case.bYaw;
        // The last case needs the sign bit flipped, so that 0 becomes -0; computing 0 - x would
        // give +0 and fail the bit comparison.
        EXPECT_TRUE(BitsEqual(Node.CalculateMirroredRotator(Case.Left), Case.Right));

        for (int32 Row = 0; Row < 20; ++Row)
        {
            // Each row with a MirrorSource is one mirrored row, and the row it names receives the
            // case's Left value.
            if (BoneRows[Row].MirrorSource >= 0)
            {
                Offset(Node, BoneRows[Row].MirrorSource) = Case.Left;
            }
        }
        const FAnimNode_KivamotA2T Before = Node;
        // Although only the left upper arm is named, every mirrored row is expected to change, so
        // the name passed in does not limit the copy to one pair.
        Node.SyncMirrorLimbOffsets(FName(TEXT("LeftUpperArmOffset")));
        for (int32 Row = 0; Row < 20; ++Row)
        {
            SCOPED_TRACE(Utf8(BoneRows[Row].Offset));
            // Rows without a MirrorSource, including the source rows themselves, must keep their
            // values.
            EXPECT_TRUE(BitsEqual(Offset(Node, Row), BoneRows[Row].MirrorSource >= 0 ? Case.Right : Offset(Before, Row)));
        }
    }
}

TEST(A2TNode, WithoutSymmetricalEditSyncChangesNothing)
{
    FAnimNode_KivamotA2T Node = ScrambledNode();
    const FAnimNode_KivamotA2T Before = Node;
    // This is called with no name while bMirrorEdit is off, so no field may change, the invert
    // flags included.
    Node.SyncMirrorLimbOffsets();
    EXPECT_EQ(Snapshot(Node), Snapshot(Before));
}

TEST(A2TNode, TheOverridePinWinsWhenItHoldsAMappingAssetClass)
{
    UClass* const Mapping = UKivamotMapData::StaticClass();
    UClass* const NotMapping = ULiveLinkRemapAsset::StaticClass(); // the parent is not a mapping asset
    struct FCase
    {
        const char* Name;
        UClass* Asset;
        UClass* Override;
        UClass* Effective;
    };
    // The pin wins only when it holds a mapping class. A pin holding another class falls back to
    // the details asset, and a details asset that is not a mapping class counts as none.
    const FCase Cases[] = {
        {"none", nullptr, nullptr, nullptr},
        {"details panel only", Mapping, nullptr, Mapping},
        {"pin only", nullptr, Mapping, Mapping},
        {"pin not a mapping asset", Mapping, NotMapping, Mapping},
        {"neither a mapping asset", NotMapping, NotMapping, nullptr},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FAnimNode_KivamotA2T Node;
        Node.retarget_asset_ = Case.Asset;
        Node.retarget_asset_override_ = Case.Override;
        // HasRetargetAsset must agree with whether an effective asset was found.
        EXPECT_EQ(Node.GetEffectiveRetargetAsset(), Case.Effective);
        EXPECT_EQ(Node.HasRetargetAsset(), Case.Effective != nullptr);
    }
#if WITH_EDITOR
    // A Blueprint subclass of the mapping class is accepted on the pin and is chosen over the
    // native class set in the details panel.
    UClass* const Blueprint = MakeMappingBlueprint(TEXT("Mixamo"));
    ASSERT_NE(Blueprint, nullptr);
    FAnimNode_KivamotA2T Node;
    Node.retarget_asset_ = Mapping;
    Node.retarget_asset_override_ = Blueprint;
    EXPECT_EQ(Node.GetEffectiveRetargetAsset(), Blueprint);
#endif
}

// The native class's defaults are the Unreal Engine names: they differ from the node's defaults in the
// three spine bones (the node's defaults skip spine_01 and spine_03).
TEST(A2TNode, ApplyingTheAssetRenamesChangedBonesAndLogsHowMany)
{
    FAnimNode_KivamotA2T Node;
    Node.retarget_asset_ = UKivamotMapData::StaticClass();
    for (int32 Row = 0; Row < 20; ++Row)
    {
        // Setting index 3 on every row marks them all as resolved, so the test can see which rows
        // get their index reset.
        Bone(Node, Row).BoneIndex = 3;
    }
    FLogCapture Log;
    Node.ApplyRetargetAssetBones();
    EXPECT_EQ(Node.last_applied_retarget_asset_.Get(), UKivamotMapData::StaticClass());
    // Only Display-level lines are matched here. The count of 3 is the three spine rows that get
    // renamed.
    EXPECT_EQ(Log.Matching("[Kivamot A2T]", ELogVerbosity::Display),
              std::vector<std::string>{"[Kivamot A2T] Retarget Asset 'KivamotMapData' mapped 3 bone names"});
    for (int32 Row = 0; Row < 20; ++Row)
    {
        SCOPED_TRACE(Utf8(BoneRows[Row].Bone));
        const FString Joint = BoneRows[Row].Joint;
        const FName Expected = Joint == TEXT("spine1")   ? FName(TEXT("spine_01"))
                               : Joint == TEXT("spine2") ? FName(TEXT("spine_02"))
                               : Joint == TEXT("spine3") ? FName(TEXT("spine_03"))
                                                         : FName(BoneRows[Row].DefaultBoneName);
        EXPECT_EQ(Bone(Node, Row).BoneName, Expected);
        // A renamed bone must be resolved again; the others keep their index.
        EXPECT_EQ(Bone(Node, Row).BoneIndex, Expected == FName(BoneRows[Row].DefaultBoneName) ? 3 : INDEX_NONE);
    }

    Log.Clear();
    // Applying the same asset again changes no name, so the count is zero and no line is logged.
    Node.ApplyRetargetAssetBones();
    EXPECT_EQ(Log.Count("[Kivamot A2T]"), 0u) << "nothing changed, nothing logged";

    // Without an asset only the remembered asset is reset.
    Node.retarget_asset_ = nullptr;
    // The written text includes every bone name, so an unchanged text shows that no name was
    // touched.
    const FString Names = Node.ToJsonString();
    Node.ApplyRetargetAssetBones();
    EXPECT_EQ(Node.last_applied_retarget_asset_.Get(), nullptr);
    EXPECT_EQ(Node.ToJsonString(), Names);
}

#if WITH_EDITOR // mapping Blueprints are made in the editor
TEST(A2TNode, AJointTheAssetLeavesEmptyKeepsTheTypedName)
{
    // This edit sets the Blueprint's l_collar_ default to None, leaving that joint without a name
    // in the asset.
    UClass* const Blueprint = MakeMappingBlueprint(TEXT("Mixamo_Prefix"), {{FName(TEXT("l_collar_")), TEXT("None")}});
    ASSERT_NE(Blueprint, nullptr);
    FAnimNode_KivamotA2T Node;
    // Only the pin is set, so the Blueprint is the effective asset.
    Node.retarget_asset_override_ = Blueprint;
    Bone(Node, 0).BoneName = FName(TEXT("MyClavicle"));
    FLogCapture Log;
    Node.ApplyRetargetAssetBones();
    // The typed name survives because the asset has no name for this joint. The other rows take
    // the Blueprint's names.
    EXPECT_EQ(Bone(Node, 0).BoneName, FName(TEXT("MyClavicle")));
    EXPECT_EQ(Bone(Node, 1).BoneName, FName(TEXT("mixamorig:LeftArm")));
    EXPECT_EQ(Bone(Node, 15).BoneName, FName(TEXT("mixamorig:Spine")));
    EXPECT_EQ(Bone(Node, 19).BoneName, FName(TEXT("mixamorig:Head")));
    // Every row except the kept collar gets a new name, giving 19. The log line quotes the
    // generated class's own name.
    EXPECT_EQ(Log.Matching("[Kivamot A2T]"),
              std::vector<std::string>{"[Kivamot A2T] Retarget Asset '" + Utf8(Blueprint->GetName()) + "' mapped 19 bone names"});
    EXPECT_EQ(Node.last_applied_retarget_asset_.Get(), Blueprint);
}
#endif
