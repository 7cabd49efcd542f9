// The calibration text: what a node writes, byte for byte, and what the reader takes back.
#include "kivamot_a2t_node.h"
#include "CalibrationFileFixture.h"

#include "A2TTestUtils.h"
#include "EngineTestHelpers.h"
#include "LiveLinkRemapAsset.h"
#include "kivamot_body_remap_asset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

using namespace KivamotA2TTest;

namespace
{
// A node changed in every written setting, with values that test the number and text rules: a
// fraction a float cannot hold exactly, a negative zero, a non-ASCII and an unset bone name.
FAnimNode_KivamotA2T EditedNode()
{
    // Mixamo is applied first, so the written preset_template is 3. The preset also clears the
    // invert flags, which is why they are set again below, and the loop then overwrites every
    // offset the preset wrote.
    FAnimNode_KivamotA2T Node;
    Node.ApplyPreset(EKivamotA2TPreset::Mixamo_APose);
    Node.bMirrorEdit = false;
    Node.bMirrorInvertRoll = true;
    Node.bMirrorInvertYaw = true;
    for (int32 Row = 0; Row < 20; ++Row)
    {
        // Row 1 gives (1.25 - 7, 0.3, -11) = (-5.75, 0.3f, -11). It is written as [ -5.75,
        // 0.30000001192092896, -11 ], in pitch, yaw, roll order, with the float widened to the
        // exact digits of its double.
        Offset(Node, Row) = FRotator(Row * 1.25f - 7.f, 0.3f * Row, -Row * 11.f);
        Bone(Node, Row).BoneName = FName(*FString::Printf(TEXT("bone_%d"), Row));
    }
    // Row 3 (left_hand) gets a negative-zero yaw, which must be written as -0 and must come back
    // with its sign bit set.
    Offset(Node, 3) = FRotator(1.f, -0.f, 0.f);
    // Row 4 (right_clavicle) gets a name outside ASCII, which is written as the characters
    // themselves rather than as escapes. Row 5 (right_upperarm) gets NAME_None, which is written
    // as the text None.
    Bone(Node, 4).BoneName = FName(u"\u5DE6\u80A9");
    Bone(Node, 5).BoneName = NAME_None;
    Node.Alpha = 0.3f;
    // The class is written by its path, /Script/kivamot_runtime.KivamotMapData. The false set on
    // the next line becomes the last key in the text.
    Node.retarget_asset_ = UKivamotMapData::StaticClass();
    Node.bUseRetargetAssetBones = false;
    return Node;
}
}

TEST(A2TCalibrationFile, AFreshNodeWritesExactlyTheDocumentedText)
{
    // The whole text is compared, so the fixture fixes the key order, tabs, CRLF line ends and
    // number format of a fresh node.
    EXPECT_EQ(Utf8(FAnimNode_KivamotA2T().ToJsonString()), FreshCalibrationFileText());
}

TEST(A2TCalibrationFile, WrittenNumbersAndNamesFollowTheTextRules)
{
    const std::string Text = Utf8(EditedNode().ToJsonString());
    // Each piece pins one rule: tab indents, CRLF line ends, "key": value, arrays as [ a, b, c ],
    // and the last key followed by a line end and the closing brace with no comma.
    for (const char* Expected : {"\t\"preset_template\": 3,\r\n", "\t\t\"left_hand\": [ 1, -0, 0 ],\r\n",
                                 "\t\t\"left_upperarm\": [ -5.75, 0.30000001192092896, -11 ],\r\n",
                                 "\t\t\"right_clavicle\": \"\u5DE6\u80A9\",\r\n", "\t\t\"right_upperarm\": \"None\",\r\n",
                                 "\t\"alpha\": 0.30000001192092896,\r\n",
                                 "\t\"retarget_asset\": \"/Script/kivamot_runtime.KivamotMapData\",\r\n",
                                 "\t\"use_retarget_asset_bones\": false\r\n}"})
    {
        // find locates each piece anywhere in the text, and on a miss the whole text is printed.
        EXPECT_NE(Text.find(Expected), std::string::npos) << Expected << "\nin\n" << Text;
    }
}

// Everything written comes back on a second node, bit for bit (-0 included); only the preset becomes
// Custom, and the second node's override pin is its own.
TEST(A2TCalibrationFile, ARoundTripReproducesEveryWrittenSetting)
{
    const FAnimNode_KivamotA2T Source = EditedNode();
    FAnimNode_KivamotA2T Target;
    // A class that is not a mapping asset is put on the target's pin first, so the checks below
    // can show that reading leaves the pin as it was.
    Target.retarget_asset_override_ = ULiveLinkRemapAsset::StaticClass();
    ASSERT_TRUE(Target.FromJsonString(Source.ToJsonString()));

    // Every accepted read marks the node Custom, whatever preset the text names.
    EXPECT_EQ(Target.PresetTemplate, EKivamotA2TPreset::Custom);
    EXPECT_EQ(Target.bMirrorEdit, Source.bMirrorEdit);
    EXPECT_EQ(Target.bMirrorInvertRoll, Source.bMirrorInvertRoll);
    EXPECT_EQ(Target.bMirrorInvertPitch, Source.bMirrorInvertPitch);
    EXPECT_EQ(Target.bMirrorInvertYaw, Source.bMirrorInvertYaw);
    for (int32 Row = 0; Row < 20; ++Row)
    {
        SCOPED_TRACE(Utf8(BoneRows[Row].Bone));
        // SameBits compares bit patterns, so row 3's -0 yaw would fail here if it came back as +0.
        EXPECT_TRUE(SameBits(Offset(Target, Row), Offset(Source, Row)));
        EXPECT_EQ(Bone(Target, Row).BoneName, Bone(Source, Row).BoneName);
    }
    EXPECT_TRUE(std::signbit(Offset(Target, 3).Yaw));
    EXPECT_TRUE(SameBits(Target.Alpha, Source.Alpha));
    EXPECT_EQ(Target.retarget_asset_.Get(), UKivamotMapData::StaticClass());
    EXPECT_EQ(Target.bUseRetargetAssetBones, false);
    // Get() is expected to give null because the pin's class is not a mapping asset. The next line
    // reads the raw field to show that the pin still holds that class.
    EXPECT_EQ(Target.retarget_asset_override_.Get(), nullptr) << "the pin class read as a mapping asset";
    EXPECT_EQ(Field<UClass*>(Target, TEXT("retarget_asset_override_")), ULiveLinkRemapAsset::StaticClass()) << "the pin was touched";

    // What the second node writes differs only in the preset it names.
    FString Expected = Source.ToJsonString();
    // Mixamo is written as 3 and Custom as 4, so changing that one value must give exactly the
    // second node's text.
    Expected.ReplaceInline(TEXT("\"preset_template\": 3"), TEXT("\"preset_template\": 4"));
    EXPECT_EQ(Utf8(Target.ToJsonString()), Utf8(Expected));
}

// Only the details panel's asset is written; a class on the override pin is the graph's.
TEST(A2TCalibrationFile, TheOverridePinIsNotWritten)
{
    FAnimNode_KivamotA2T Node;
    // Even a mapping class on the pin leaves the text identical to a fresh node's.
    Node.retarget_asset_override_ = UKivamotMapData::StaticClass();
    EXPECT_EQ(Utf8(Node.ToJsonString()), FreshCalibrationFileText());
}

TEST(A2TCalibrationFile, TheReaderAppliesWhatItCanAndKeepsTheRest)
{
    // One reader input: the text, whether FromJsonString should return true, and how the expected
    // node differs from a fresh one.
    struct FCase
    {
        const char* Name;
        std::string Json;
        bool bAccepted;
        // Changes the expectation, which starts as a fresh node (Custom when accepted).
        std::function<void(FAnimNode_KivamotA2T&)> Expect;
    };
    const auto None = [](FAnimNode_KivamotA2T&) {};
    // Row numbers follow the bone rows: 1 is left_upperarm, 15 spine, 18 neck and 19 head. An
    // array is dropped whole if it has fewer than three numbers, holds any non-number, or holds a
    // number beyond float range. Numbers past the third are ignored.
    const FCase Cases[] = {
        {"an empty object", "{}", true, None},
        {"preset_template is not read", R"({"preset_template": 0, "version": "9", "type": "other"})", true, None},
        {"two numbers keep the offset", R"({"bone_rotations": {"left_upperarm": [10, 20]}})", true, None},
        {"four numbers set three", R"({"bone_rotations": {"left_upperarm": [10, 20, 30, 99]}})", true,
         [](FAnimNode_KivamotA2T& N) { Offset(N, 1) = FRotator(10, 20, 30); }},
        {"whitespace and key order are free", "\n{ \"alpha\" :0.5,\"bone_rotations\":{\"head\":[ 1,2,3 ]}\t}\n", true,
         [](FAnimNode_KivamotA2T& N) {
             N.Alpha = 0.5f;
             Offset(N, 19) = FRotator(1, 2, 3);
         }},
        {"an empty name keeps the bone", R"({"bone_names": {"spine": ""}})", true, None},
        {"None clears the bone", R"({"bone_names": {"spine": "None"}})", true, [](FAnimNode_KivamotA2T& N) { Bone(N, 15).BoneName = NAME_None; }},
        {"alpha is not clamped", R"({"alpha": 2.5})", true, [](FAnimNode_KivamotA2T& N) { N.Alpha = 2.5f; }},
        {"negative alpha", R"({"alpha": -1})", true, [](FAnimNode_KivamotA2T& N) { N.Alpha = -1.f; }},
        {"an empty asset path keeps the asset", R"({"retarget_asset": ""})", true, None},
        {"a path that loads nothing keeps the asset", R"({"retarget_asset": "/Game/Nowhere.Nothing_C"})", true, None},
        {"a class that is no mapping asset keeps the asset", R"({"retarget_asset": "/Script/LiveLink.LiveLinkRemapAsset"})", true, None},
        {"mirror flags one by one", R"({"mirror_settings": {"invert_yaw": true, "mirror_edit": false}})", true,
         [](FAnimNode_KivamotA2T& N) {
             N.bMirrorInvertYaw = true;
             N.bMirrorEdit = false;
         }},
        {"groups that are not objects", R"({"mirror_settings": [true], "bone_rotations": [1, 2, 3], "bone_names": "head", "alpha": 0.5})",
         true, [](FAnimNode_KivamotA2T& N) { N.Alpha = 0.5f; }},
        {"wrong value types are skipped", R"({"mirror_settings": {"mirror_edit": 0, "invert_roll": "true", "invert_yaw": true},
             "bone_rotations": {"left_clavicle": "1, 2, 3", "left_upperarm": [1, "2", 3], "head": {"0": 1}, "neck": [7, 8, 9]},
             "bone_names": {"left_hand": 5, "right_hand": ["x"], "neck": "Neck_X"},
             "alpha": "0.5", "retarget_asset": 3, "use_retarget_asset_bones": "false"})",
         true,
         [](FAnimNode_KivamotA2T& N) {
             N.bMirrorInvertYaw = true;
             Offset(N, 18) = FRotator(7, 8, 9);
             Bone(N, 18).BoneName = FName(TEXT("Neck_X"));
         }},
        {"numbers a float cannot hold are skipped", R"({"alpha": 1e39, "bone_rotations": {"head": [1e39, 0, 0], "neck": [1, 2, 3]}})", true,
         [](FAnimNode_KivamotA2T& N) { Offset(N, 18) = FRotator(1, 2, 3); }},
        {"a name too long for the engine is skipped", "{\"bone_names\": {\"head\": \"" + std::string(NAME_SIZE, 'h') + "\", \"neck\": \"n\"}}",
         true, [](FAnimNode_KivamotA2T& N) { Bone(N, 18).BoneName = FName(TEXT("n")); }},
        {"a root array", R"([{"alpha": 0.5}])", false, None},
        {"a root string", R"("alpha")", false, None},
        {"not JSON", R"({"alpha": 0.5,)", false, None},
        {"trailing text", R"({"alpha": 0.5} {})", false, None},
        {"empty text", "", false, None},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FAnimNode_KivamotA2T Node;
        // A mapping class is set first, so the cases that keep the asset can be told apart from a
        // reader that clears it.
        Node.retarget_asset_ = UKivamotMapData::StaticClass();
        // The expectation starts as a copy of the node, so a rejected text must leave the node
        // exactly as it was, preset included.
        FAnimNode_KivamotA2T Expected = Node;
        if (Case.bAccepted)
        {
            Expected.PresetTemplate = EKivamotA2TPreset::Custom;
            Case.Expect(Expected);
        }
        FLogCapture Log;
        EXPECT_EQ(Node.FromJsonString(FString(UTF8_TO_TCHAR(Case.Json.c_str()))), Case.bAccepted);
        // Comparing the two snapshots checks every setting at once, not only the one a case names.
        EXPECT_EQ(Utf8(Snapshot(Node)), Utf8(Snapshot(Expected)));
        EXPECT_TRUE(Log.GetLines().empty()) << "the reader logs nothing, not even a failed class load";
    }
}

TEST(A2TCalibrationFile, TheReaderLoadsAMappingAssetClassByItsPath)
{
    FAnimNode_KivamotA2T Node;
    // Unlike the round trip, this node starts with no asset, so the path alone must load the class
    // while the pin stays empty.
    ASSERT_TRUE(Node.FromJsonString(TEXT("{\"retarget_asset\": \"/Script/kivamot_runtime.KivamotMapData\"}")));
    EXPECT_EQ(Node.retarget_asset_.Get(), UKivamotMapData::StaticClass());
    EXPECT_EQ(Node.retarget_asset_override_.Get(), nullptr);
}
