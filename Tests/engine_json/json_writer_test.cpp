// The pretty and condensed writers: the two plugin file texts byte for byte, built the way the
// plugin builds them, then number, escape and layout rules on tables.
#include "Serialization/JsonWriter.h"
#include "CalibrationFileFixture.h"
#include "MappingFileFixture.h"

#include "Dom/JsonObject.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Serialization/JsonSerializer.h"

#include "EngineTestHelpers.h"
#include "JsonTestText.h"

#include <cmath>
#include <limits>

namespace
{
// Serializes Object with the default pretty writer into a fresh string. EXPECT_TRUE only records a
// failure, so the text is still returned and the byte comparison that follows shows what was
// written.
FString PrettyText(const TSharedRef<FJsonObject>& Object)
{
    FString Text;
    const TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Text);
    EXPECT_TRUE(FJsonSerializer::Serialize(Object, Writer));
    return Text;
}

// Same path with the condensed print policy; the expected texts for it carry no spaces, tabs or
// line breaks between tokens, as in {"n":40}.
FString CondensedText(const TSharedRef<FJsonObject>& Object)
{
    FString Text;
    const TSharedRef<TJsonWriter<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>> Writer =
        TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Text);
    EXPECT_TRUE(FJsonSerializer::Serialize(Object, Writer));
    return Text;
}

// These wrap a raw value in the shared FJsonValue subclass that array literals and SetField take,
// which keeps the case tables short; Number widens float arguments to double.
TSharedPtr<FJsonValue> Number(double Value) { return MakeShared<FJsonValueNumber>(Value); }
TSharedPtr<FJsonValue> String(const TCHAR* Value) { return MakeShared<FJsonValueString>(FString(Value)); }
TSharedPtr<FJsonValue> Object(const TSharedPtr<FJsonObject>& Value) { return MakeShared<FJsonValueObject>(Value); }
TSharedPtr<FJsonValue> Array(const TArray<TSharedPtr<FJsonValue>>& Value) { return MakeShared<FJsonValueArray>(Value); }
}

TEST(JsonWriterFileTexts, FreshBoneMappingExportsExactly)
{
    // The index is the joint number, so node_0 gets pelvis and node_23 gets index_01_r.
    const TCHAR* const BoneNames[24] = {
        TEXT("pelvis"),     TEXT("thigh_l"),    TEXT("thigh_r"),    TEXT("spine_01"),   TEXT("calf_l"),
        TEXT("calf_r"),     TEXT("spine_02"),   TEXT("foot_l"),     TEXT("foot_r"),     TEXT("spine_03"),
        TEXT("ball_l"),     TEXT("ball_r"),     TEXT("neck_01"),    TEXT("clavicle_l"), TEXT("clavicle_r"),
        TEXT("head"),       TEXT("upperarm_l"), TEXT("upperarm_r"), TEXT("lowerarm_l"), TEXT("lowerarm_r"),
        TEXT("hand_l"),     TEXT("hand_r"),     TEXT("index_01_l"), TEXT("index_01_r")};
    const TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
    // The text is compared byte for byte, so the order of these calls, the key spellings and the
    // values must match the fixture: the 24 node_N strings come first, then the 12 foot_idx_N
    // numbers.
    for (int32 Joint = 0; Joint < 24; ++Joint)
    {
        Root->SetStringField(FString::Printf(TEXT("node_%d"), Joint), BoneNames[Joint]);
    }
    for (int32 Foot = 0; Foot < 12; ++Foot)
    {
        // The -1 is stored as a double, and an integer value prints with no decimal point, so the
        // file shows -1.
        Root->SetNumberField(FString::Printf(TEXT("foot_idx_%d"), Foot), -1);
    }

    EXPECT_EQ(Bytes(PrettyText(Root)), FreshMappingFileText());
}

TEST(JsonWriterFileTexts, FreshCalibrationNodeExportsExactly)
{
    // Key names the entry in both bone_rotations and bone_names. The angles here are whole
    // numbers, so after widening to double they print exactly, such as -40 or 15.
    struct FBone
    {
        const TCHAR* Key;
        float Pitch, Yaw, Roll; // degrees, as the node stores them
        const TCHAR* Name;
    };
    const FBone Bones[20] = {
        {TEXT("left_clavicle"), 15, 0, 0, TEXT("clavicle_l")},   {TEXT("left_upperarm"), 40, 0, 0, TEXT("upperarm_l")},
        {TEXT("left_lowerarm"), 0, -40, 0, TEXT("lowerarm_l")},  {TEXT("left_hand"), 0, 0, 0, TEXT("hand_l")},
        {TEXT("right_clavicle"), 15, 0, 0, TEXT("clavicle_r")},  {TEXT("right_upperarm"), 40, 0, 0, TEXT("upperarm_r")},
        {TEXT("right_lowerarm"), 0, -40, 0, TEXT("lowerarm_r")}, {TEXT("right_hand"), 0, 0, 0, TEXT("hand_r")},
        {TEXT("left_thigh"), -3, 0, -5, TEXT("thigh_l")},        {TEXT("left_calf"), 0, 0, 0, TEXT("calf_l")},
        {TEXT("left_foot"), 0, 0, 0, TEXT("foot_l")},            {TEXT("right_thigh"), -3, 0, -5, TEXT("thigh_r")},
        {TEXT("right_calf"), 0, 0, 0, TEXT("calf_r")},           {TEXT("right_foot"), 0, 0, 0, TEXT("foot_r")},
        {TEXT("pelvis"), 0, 0, 0, TEXT("pelvis")},               {TEXT("spine"), 0, 0, 0, TEXT("spine_02")},
        {TEXT("chest"), 0, 0, 0, TEXT("spine_04")},              {TEXT("up_chest"), 0, 0, 0, TEXT("spine_05")},
        {TEXT("neck"), 0, 0, 0, TEXT("neck_01")},                {TEXT("head"), 0, 0, 0, TEXT("head")},
    };

    const TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
    Root->SetStringField(TEXT("version"), TEXT("2.0"));
    Root->SetStringField(TEXT("type"), TEXT("kivamot_a2t_calibration"));
    Root->SetNumberField(TEXT("preset_template"), 0);
    const TSharedPtr<FJsonObject> Mirror = MakeShared<FJsonObject>();
    Mirror->SetBoolField(TEXT("mirror_edit"), true);
    Mirror->SetBoolField(TEXT("invert_roll"), false);
    Mirror->SetBoolField(TEXT("invert_pitch"), false);
    Mirror->SetBoolField(TEXT("invert_yaw"), false);
    Root->SetObjectField(TEXT("mirror_settings"), Mirror);
    const TSharedPtr<FJsonObject> Rotations = MakeShared<FJsonObject>();
    const TSharedPtr<FJsonObject> Names = MakeShared<FJsonObject>();
    // Each bone adds a three-number array of pitch, yaw and roll and a string name under the same
    // key. Scalars in an array stay on one line in the pretty layout, as [ 0, -40, 0 ] for
    // left_lowerarm.
    for (const FBone& Bone : Bones)
    {
        Rotations->SetArrayField(Bone.Key, {Number(Bone.Pitch), Number(Bone.Yaw), Number(Bone.Roll)});
        Names->SetStringField(Bone.Key, Bone.Name);
    }
    Root->SetObjectField(TEXT("bone_rotations"), Rotations);
    Root->SetObjectField(TEXT("bone_names"), Names);
    Root->SetNumberField(TEXT("alpha"), 1.0f);
    Root->SetStringField(TEXT("retarget_asset"), TEXT(""));
    Root->SetBoolField(TEXT("use_retarget_asset_bones"), true);

    EXPECT_EQ(Bytes(PrettyText(Root)), FreshCalibrationFileText());
}

// Each value sits alone in a one-member object written condensed, so only its number text varies.
// The cases follow printf %.17g: 17 significant digits with trailing zeros dropped, so 2.5 stays
// short while 0.1, which has no exact double, shows 0.10000000000000001. Exponent form is used
// once the exponent is below -4 or at least 17, as for 1e21 and 1e-5, and -0.0 keeps its sign.
TEST(JsonWriterNumbers, PrintAsPercent17gInEveryForm)
{
    struct FCase
    {
        double Value;
        const char* Text;
    };
    const FCase Cases[] = {
        {40, "40"},
        {-3, "-3"},
        {0, "0"},
        {-0.0, "-0"},
        {-1, "-1"},
        {1523, "1523"},
        {static_cast<float>(0.3), "0.30000001192092896"}, // a float offset widened to double
        {0.1, "0.10000000000000001"},
        {2.5, "2.5"},
        {-3.7, "-3.7000000000000002"},
        {1e21, "1e+21"},
        {123456789012345678.0, "1.2345678901234568e+17"},
        {1e-5, "1.0000000000000001e-05"},
        {std::numeric_limits<double>::denorm_min(), "4.9406564584124654e-324"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
    };
    for (const FCase& Case : Cases)
    {
        const TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
        Root->SetNumberField(TEXT("n"), Case.Value);
        EXPECT_EQ(Bytes(CondensedText(Root)), std::string("{\"n\":") + Case.Text + "}") << Case.Text;
    }
}

TEST(JsonWriterStrings, EscapeOnlyWhatJsonRequires)
{
    struct FCase
    {
        FString Value;
        const char* Json; // UTF-8
    };
    const FCase Cases[] = {
        {TEXT("plain"), "\"plain\""},
        {TEXT("quote\" backslash\\ slash/"), "\"quote\\\" backslash\\\\ slash/\""},
        {TEXT("\b\f\n\r\t"), "\"\\b\\f\\n\\r\\t\""},
        {FString(3, TEXT("\x01\x1f\x7f")), "\"\\u0001\\u001f\x7f\""},
        {FString(1, TEXT("\0")), "\"\\u0000\""},
        {TEXT("骨盤_ボーン ü"), "\"骨盤_ボーン ü\""},
        {TEXT("\U0001F600"), "\"\U0001F600\""},
    };
    for (const FCase& Case : Cases)
    {
        const TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
        Root->SetStringField(Case.Value, Case.Value); // keys take the same escaping
        EXPECT_EQ(Bytes(CondensedText(Root)), std::string("{") + Case.Json + ":" + Case.Json + "}") << Case.Json;
    }
}

// The layouts the plugin's files do not show, decided once (see JsonWriter.h).
TEST(JsonWriterLayout, ContainersTheFilesDoNotShow)
{
    // Build fills a fresh root. PrettyLines are joined by JoinCrLf into the expected pretty text,
    // and Condensed is the exact condensed text.
    struct FCase
    {
        const char* Name;
        TFunction<void(FJsonObject&)> Build;
        std::vector<const char*> PrettyLines;
        const char* Condensed;
    };
    // These cases show the pretty layout rules. An object value puts its key alone on a line and
    // its braces on the following lines at the same depth, even when it is empty. An empty array
    // stays [] inline, and an array of scalars stays inline as [ a, b ]. Once an array element is
    // an object or an array, that element and every later one take a line one tab deeper.
    const FCase Cases[] = {
        {"empty root", [](FJsonObject&) {}, {"{", "}"}, "{}"},
        {"empty object and array",
         [](FJsonObject& Root) {
             Root.SetObjectField(TEXT("o"), MakeShared<FJsonObject>());
             Root.SetArrayField(TEXT("a"), {});
         },
         {"{", "\t\"o\":", "\t{", "\t},", "\t\"a\": []", "}"},
         "{\"o\":{},\"a\":[]}"},
        {"scalars in an array stay inline",
         [](FJsonObject& Root) {
             Root.SetArrayField(TEXT("a"), {String(TEXT("x")), MakeShared<FJsonValueBoolean>(false), MakeShared<FJsonValueNull>()});
         },
         {"{", "\t\"a\": [ \"x\", false, null ]", "}"},
         "{\"a\":[\"x\",false,null]}"},
        {"objects and arrays in an array take lines of their own",
         [](FJsonObject& Root) {
             const TSharedPtr<FJsonObject> Inner = MakeShared<FJsonObject>();
             Inner->SetNumberField(TEXT("k"), 1);
             // An object, a two-number array and an empty array each go on their own line two tabs
             // deep, and the inner arrays themselves stay inline.
             Root.SetArrayField(TEXT("a"), {Object(Inner), Array({Number(1), Number(2)}), Array({})});
         },
         {"{", "\t\"a\": [", "\t\t{", "\t\t\t\"k\": 1", "\t\t},", "\t\t[ 1, 2 ],", "\t\t[]", "\t]", "}"},
         "{\"a\":[{\"k\":1},[1,2],[]]}"},
        {"after the first container every element takes a line",
         [](FJsonObject& Root) { Root.SetArrayField(TEXT("a"), {Number(1), Array({}), Number(2)}); },
         {"{", "\t\"a\": [ 1,", "\t\t[],", "\t\t2", "\t]", "}"},
         "{\"a\":[1,[],2]}"},
        {"null members and missing objects write null",
         [](FJsonObject& Root) {
             Root.SetField(TEXT("n"), MakeShared<FJsonValueNull>());
             // A null pointer stored as the field value writes null, the same as an explicit
             // FJsonValueNull and as an object value holding no object.
             Root.SetField(TEXT("p"), nullptr);
             Root.SetField(TEXT("o"), Object(nullptr));
         },
         {"{", "\t\"n\": null,", "\t\"p\": null,", "\t\"o\": null", "}"},
         "{\"n\":null,\"p\":null,\"o\":null}"},
    };
    // Each case gets a fresh root, so fields from one case never reach the next; both writers then
    // read the same built object.
    for (const FCase& Case : Cases)
    {
        const TSharedRef<FJsonObject> Root = MakeShared<FJsonObject>();
        Case.Build(*Root);
        EXPECT_EQ(Bytes(PrettyText(Root)), Bytes(JoinCrLf(Case.PrettyLines))) << Case.Name;
        EXPECT_EQ(Bytes(CondensedText(Root)), Case.Condensed) << Case.Name;
    }
}

TEST(JsonWriterTokens, RootArrayAndClose)
{
    // The string is prefilled so the test can see when the writer first touches it.
    FString Text = TEXT("previous content");
    const TSharedRef<TJsonWriter<>> Writer = TJsonWriterFactory<>::Create(&Text);
    Writer->WriteArrayStart();
    Writer->WriteValue(1);
    Writer->WriteValue(TEXT("two"));
    Writer->WriteObjectStart();
    Writer->WriteValue(TEXT("three"), 3.5f);
    Writer->WriteNull(TEXT("four"));
    Writer->WriteObjectEnd();
    EXPECT_EQ(Bytes(Text), "previous content") << "nothing reaches the string before Close";
    // Close fails while the array is open and writes nothing. The final text below keeps no trace
    // of a partial write or of the previous content, which Close replaces instead of appending to.
    EXPECT_FALSE(Writer->Close()) << "the array is still open";
    Writer->WriteArrayEnd();
    EXPECT_TRUE(Writer->Close());
    // The root array opens with its scalars inline, and the object then moves to its own line one
    // tab deep. 3.5f is exact in binary, so it prints as 3.5.
    EXPECT_EQ(Bytes(Text), Bytes(JoinCrLf({"[ 1, \"two\",", "\t{", "\t\t\"three\": 3.5,", "\t\t\"four\": null", "\t}", "]"})));
}

TEST(JsonWriterTokens, SerializeValueWithAndWithoutIdentifier)
{
    FString Text;
    const auto Writer = TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Text);
    Writer->WriteObjectStart();
    // With an identifier, the value becomes a named member of the object that is already open. The
    // false last argument leaves the writer open for the test's own WriteObjectEnd and Close.
    EXPECT_TRUE(FJsonSerializer::Serialize(Array({Number(1), String(TEXT("x"))}), TEXT("member"), Writer, false));
    Writer->WriteObjectEnd();
    EXPECT_TRUE(Writer->Close());
    EXPECT_EQ(Bytes(Text), "{\"member\":[1,\"x\"]}");

    FString RootText;
    // An empty identifier writes the value as the root. Text reaches the string only at Close, so
    // getting [] shows that this call, with its default last argument, closed the writer itself.
    EXPECT_TRUE(FJsonSerializer::Serialize(Array({}), FString(),
                                           TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&RootText)));
    EXPECT_EQ(Bytes(RootText), "[]");
}
