// The mapping file: export and import through the desktop dialogs, the message box and the log.
#include "kivamot_body_remap_asset.h"
#include "MappingFileFixture.h"

#include "EngineTestHelpers.h"
#include "Engine/BlueprintGeneratedClass.h"
#include "Framework/Application/SlateApplication.h"
#include "MappingAssetTestUtils.h"
#include "Misc/Paths.h"
#include "StandIn/BlueprintHooks.h"
#include "StandIn/DialogHooks.h"
#include "StandIn/PathHooks.h"
#include "UObject/Package.h"
#include "kivamot_bones.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

// Foot indices as numbers in failure messages, not as the array's bytes.
inline void PrintTo(const TArray<int32>& Values, std::ostream* Os)
{
    *Os << '{';
    // Index is zero only for the first value, so the separator goes before every later one: {42,
    // 7} prints as "{42, 7}" and an empty array as "{}".
    for (int32 Index = 0; Index < Values.Num(); ++Index)
    {
        *Os << (Index ? ", " : "") << Values[Index];
    }
    *Os << '}';
}

using KivamotMappingTest::FieldValue;
using KivamotMappingTest::NewSavedAsset;
using KivamotMappingTest::Snapshot;
using UE::StandIn::EDialogKind;
using UE::StandIn::FShownDialog;

namespace
{
// Each of these strings is compared byte for byte with what the dialog hooks recorded, so a change
// to a dialog title or to the filter must be made here as well.
const char* const ExportTitle = "Export Kivamot bone mapping as a JSON file (fully compatible with Blender format)";
const char* const ImportTitle = "Select the Kivamot bone mapping JSON file to import (fully compatible with Blender format)";
// The filter pairs a description with its pattern, separated by '|'.
const char* const JsonFilter = "JSON files (*.json)|*.json";
// The counts are fixed text: every case that imports expects this same message, even the empty
// object, so it does not report how many entries the file supplied.
const char* const ImportSuccessText = "Bone mapping config imported successfully!\nLoaded 24 bones and 12 foot vertices in total.";


// Builds a TArray from a brace list, in order, so that cases can state foot indices inline and
// compare them with FootIndices through EXPECT_EQ and the PrintTo above.
TArray<int32> Ints(std::initializer_list<int32> Values)
{
    TArray<int32> Result;
    for (int32 Value : Values)
    {
        Result.Add(Value);
    }
    return Result;
}

// Reads a property by its C++ member name, such as "spine1_", not by its file key such as
// "node_3". It returns the name as UTF-8 so that it compares with std::string literals.
std::string Name(const UKivamotMapData* Asset, const TCHAR* Field)
{
    return Utf8(FieldValue(Asset, Field).ToString());
}

// Each test gets a fresh directory under /tmp. The project directory points into it, so
// FPaths::ProjectSavedDir and every file a test writes stay inside it. The dialog record is
// cleared before and after each test.
class MappingFile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp rewrites the six X's in place, so the template must be a writable array. A null
        // result means no directory was made, and the ASSERT ends SetUp there.
        char Template[] = "/tmp/kivamot_mapping_XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Root = Template;
        // Saved must exist because both dialogs default to it, and
        // CancelledOrEmptyDialogsDoNothing checks that it is still empty at the end.
        std::filesystem::create_directories(Root / "Project" / "Saved");
        UE::StandIn::SetProjectDir(ToFString(Root / "Project"));
        UE::StandIn::ResetDialogs();
    }

    void TearDown() override
    {
        UE::StandIn::ResetDialogs();
        UE::StandIn::SetProjectDir(FString());
        // The error_code overload of remove_all reports failure through Ignored instead of
        // throwing during teardown.
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }

    static FString ToFString(const std::filesystem::path& Path) { return FString(UTF8_TO_TCHAR(Path.string().c_str())); }

    FString PathOf(const char* FileName) const { return ToFString(Root / FileName); }

    // The temporary stream is flushed and closed at the end of the full expression, so the file is
    // complete before its path is returned. Binary mode keeps byte-order marks and "\r\n" exactly
    // as given.
    FString WriteFile(const char* FileName, const std::string& Bytes) const
    {
        std::ofstream(Root / FileName, std::ios::binary) << Bytes;
        return PathOf(FileName);
    }

    // Binary mode, so the exporter's "\r\n" line ends compare exactly. A file that cannot be
    // opened reads as an empty string rather than failing here.
    std::string ReadFile(const FString& Path) const
    {
        std::ifstream In(TCHAR_TO_UTF8(*Path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }

    static void Export(UKivamotMapData* Asset, const FString& Path)
    {
        // The answer must be queued before the call, because the file dialog takes the queued
        // answer when the function opens it.
        UE::StandIn::QueueFileDialogAnswer({Path});
        Asset->ExportToJson();
    }

    static void Import(UKivamotMapData* Asset, const FString& Path)
    {
        UE::StandIn::QueueFileDialogAnswer({Path});
        Asset->ImportFromJson();
    }

    // The key of a message box's localisable text; for a formatted message, its pattern's. The
    // namespace must be the asset's.
    static std::string MessageKey(const FShownDialog& Shown)
    {
        TOptional<FString> Namespace = Shown.MessageNamespace;
        TOptional<FString> Key = Shown.MessageKey;
        TArray<FHistoricTextFormatData> History;
        Shown.Message.GetHistoricFormatData(History);
        // A message built by formatting, such as the export success text that embeds the path, has
        // no key of its own. Its single history entry's source pattern carries the namespace and
        // key instead.
        if (!Key.IsSet() && History.Num() == 1)
        {
            Namespace = FTextInspector::GetNamespace(History[0].SourceFmt);
            Key = FTextInspector::GetKey(History[0].SourceFmt);
        }
        // A missing namespace becomes an empty string and fails this check. The key is still
        // returned, so the caller's own comparison also reports.
        EXPECT_EQ(Utf8(Namespace.Get(FString())), "KivamotMapData");
        return Utf8(Key.Get(FString()));
    }

    // The one message box shown since the last reset, after the one file dialog.
    static FShownDialog OnlyMessageBox()
    {
        const TArray<FShownDialog> Shown = UE::StandIn::GetShownDialogs();
        // Index 0 is the file dialog and index 1 the message box. On any other count a default
        // dialog is returned, so callers go on without indexing out of range.
        EXPECT_EQ(Shown.Num(), 2);
        if (Shown.Num() != 2)
        {
            return FShownDialog();
        }
        EXPECT_EQ(Shown[1].Kind, EDialogKind::MessageBox);
        // The message box must be a plain OK box with no title.
        EXPECT_EQ(Shown[1].MessageType, EAppMsgType::Ok);
        EXPECT_FALSE(Shown[1].bHasTitle);
        return Shown[1];
    }

    // Set by SetUp to the unique temporary directory; everything under it is removed in TearDown.
    std::filesystem::path Root;
};
}

TEST_F(MappingFile, AFreshAssetExportsExactlyTheDocumentedText)
{
    UKivamotMapData* Asset = NewSavedAsset(TEXT("RobotMap"));
    const FString Before = Snapshot(Asset);
    const FString Path = PathOf("fresh.json");
    FLogCapture Log;
    Export(Asset, Path);

    EXPECT_EQ(ReadFile(Path), FreshMappingFileText());
    // Snapshot serialises the whole asset, so any field the export touched would show up as a
    // difference.
    EXPECT_EQ(Snapshot(Asset), Before) << "an export changes nothing";

    const TArray<FShownDialog> Shown = UE::StandIn::GetShownDialogs();
    ASSERT_EQ(Shown.Num(), 2);
    EXPECT_EQ(Shown[0].Kind, EDialogKind::SaveFile);
    EXPECT_EQ(Utf8(Shown[0].Title), ExportTitle);
    EXPECT_EQ(Shown[0].DefaultPath, FPaths::ProjectSavedDir());
    // The default file name embeds the asset name: "RobotMap" gives
    // "kivamot_bone_mapping_RobotMap.json".
    EXPECT_EQ(Utf8(Shown[0].DefaultFile), "kivamot_bone_mapping_" + Utf8(Asset->GetName()) + ".json");
    EXPECT_EQ(Utf8(Shown[0].FileTypes), JsonFilter);
    // The UI framework is initialised by default, so the dialog is parented to the main window.
    // DialogsOpenWithoutAParentWhenThereIsNoUiFramework covers the other case.
    EXPECT_EQ(Shown[0].ParentWindowHandle, UE::StandIn::GetMainWindowHandle());

    const FShownDialog Message = OnlyMessageBox();
    EXPECT_EQ(MessageKey(Message), "ExportJsonSuccess");
    EXPECT_EQ(Utf8(Message.Message.ToString()), "Bone mapping exported to file:\n" + Utf8(Path));
    EXPECT_EQ(Log.Matching("Exported Kivamot", ELogVerbosity::Display),
              std::vector<std::string>{"Exported Kivamot bone mapping to JSON: " + Utf8(Path)});
}

TEST_F(MappingFile, ExportWritesNoneForEmptyFieldsAndExactlyTwelveFootIndices)
{
    struct FCase
    {
        const char* Name;
        TArray<int32> FootIndices;
        std::string ExpectedFootLines;
    };
    // The export always writes exactly twelve foot_idx keys. Fifteen values are cut after index
    // 11, so 1523 is the last one and takes no trailing comma before "\r\n}". Two values are
    // padded with -1 for indices 2 to 11.
    const FCase Cases[] = {
        {"fifteen entries", Ints({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 1523, 12, 13, 14}),
         "\t\"foot_idx_0\": 0,\r\n\t\"foot_idx_1\": 1,\r\n\t\"foot_idx_2\": 2,\r\n\t\"foot_idx_3\": 3,\r\n\t\"foot_idx_4\": 4,\r\n"
         "\t\"foot_idx_5\": 5,\r\n\t\"foot_idx_6\": 6,\r\n\t\"foot_idx_7\": 7,\r\n\t\"foot_idx_8\": 8,\r\n\t\"foot_idx_9\": 9,\r\n"
         "\t\"foot_idx_10\": 10,\r\n\t\"foot_idx_11\": 1523\r\n}"},
        {"two entries", Ints({42, 7}),
         "\t\"foot_idx_0\": 42,\r\n\t\"foot_idx_1\": 7,\r\n\t\"foot_idx_2\": -1,\r\n\t\"foot_idx_3\": -1,\r\n\t\"foot_idx_4\": -1,\r\n"
         "\t\"foot_idx_5\": -1,\r\n\t\"foot_idx_6\": -1,\r\n\t\"foot_idx_7\": -1,\r\n\t\"foot_idx_8\": -1,\r\n\t\"foot_idx_9\": -1,\r\n"
         "\t\"foot_idx_10\": -1,\r\n\t\"foot_idx_11\": -1\r\n}"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        UKivamotMapData* Asset = NewSavedAsset();
        Asset->FootIndices = Case.FootIndices;
        // An empty field is written as the string "None"; spine3_ is the field behind node_9.
        Asset->spine3_ = NAME_None;
        const FString Path = PathOf("feet.json");
        Export(Asset, Path);
        const std::string Text = ReadFile(Path);
        EXPECT_NE(Text.find("\t\"node_9\": \"None\",\r\n"), std::string::npos);
        const size_t Feet = Text.find("\t\"foot_idx_0\"");
        ASSERT_NE(Feet, std::string::npos);
        EXPECT_EQ(Text.substr(Feet), Case.ExpectedFootLines);
        // Only the file is cut or padded; the array keeps all fifteen, or both, of its entries.
        EXPECT_EQ(Asset->FootIndices, Case.FootIndices);
        // Clears the dialog record so that each case starts from an empty list.
        UE::StandIn::ResetDialogs();
    }
}

TEST_F(MappingFile, JapaneseAndEmptyNamesSurviveARoundTrip)
{
    UKivamotMapData* Source = NewSavedAsset();
    Source->ApplyPreset(EKivamotBonePreset::MMD_Japanese);
    Source->l_foot_ = NAME_None;
    Source->FootIndices = Ints({10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120});
    // The fields are edited directly above, before the export reads them.
    Source->InitializeTMap();
    const FString Path = PathOf("mmd.json");
    Export(Source, Path);

    // Written as UTF-8 without a byte-order mark, non-ASCII unescaped.
    const std::string Bytes = ReadFile(Path);
    ASSERT_GE(Bytes.size(), 3u);
    // The file must begin directly with "{\r\n", so no UTF-8 byte-order mark (EF BB BF) comes
    // before it.
    EXPECT_EQ(Bytes.substr(0, 3), "{\r\n");
    EXPECT_NE(Bytes.find("\"node_0\": \"\u30BB\u30F3\u30BF\u30FC\""), std::string::npos);
    EXPECT_NE(Bytes.find("\"node_22\": \"\u5DE6\u4EBA\u6307\uFF11\""), std::string::npos);
    EXPECT_EQ(Bytes.find("\\u"), std::string::npos);

    UKivamotMapData* Target = NewSavedAsset();
    Import(Target, Path);
    // Every FName property of the class is compared as exact code units, and the property name is
    // streamed into the failure message so that a mismatch names the field.
    for (TFieldIterator<FNameProperty> It(UKivamotMapData::StaticClass()); It; ++It)
    {
        const FString Expected = It->GetPropertyValue_InContainer(Source).ToString();
        const FString Actual = It->GetPropertyValue_InContainer(Target).ToString();
        EXPECT_EQ(std::u16string(*Actual, *Actual + Actual.Len()), std::u16string(*Expected, *Expected + Expected.Len())) << Utf8(It->GetName());
    }
    // "None" on export reads back as an empty name, matching the "None and empty" import case.
    EXPECT_TRUE(Target->l_foot_.IsNone());
    EXPECT_EQ(Target->FootIndices, Source->FootIndices);
    // Importing does not carry the source's MMD_Japanese preset; the target becomes Custom.
    EXPECT_EQ(Target->PresetTemplate, EKivamotBonePreset::Custom);
    EXPECT_EQ(Utf8(Target->GetRemappedBoneName(kivamot_bones::spine3).ToString()), "\u4E0A\u534A\u8EAB2");
}

TEST_F(MappingFile, ImportAppliesWhatTheFileHoldsAndRejectsWhatItCannotRead)
{
    enum class EOutcome
    {
        Imported,
        ReadFailed,
        ParseFailed,
    };
    struct FCase
    {
        const char* Name;
        std::string Bytes; // written to the chosen file unless the case points elsewhere
        std::function<FString(const FString& Written)> ChoosePath;
        std::function<void(UKivamotMapData*)> Prepare;
        EOutcome Outcome;
        std::function<void(const UKivamotMapData*)> Check;
    };
    const auto SameFile = [](const FString& Written) { return Written; };
    const auto Nothing = [](UKivamotMapData*) {};
    const auto NoCheck = [](const UKivamotMapData*) {};
    // Encodes the text as UTF-16 little-endian after the FF FE mark, low byte first. For example,
    // '{' (U+007B) becomes 7B 00, and U+30BB becomes BB 30.
    const std::string Utf16Bom = [] {
        const std::u16string Text = u"{ \"node_0\": \"\u30BB\u30F3\u30BF\u30FC\", \"foot_idx_1\": 7 }";
        std::string Bytes = "\xFF\xFE";
        for (char16_t Unit : Text)
        {
            Bytes += static_cast<char>(Unit & 0xFF);
            Bytes += static_cast<char>(Unit >> 8);
        }
        return Bytes;
    }();

    const FCase Cases[] = {
        {"only node_3", "{\"node_3\": \"Spine_Custom\"}", SameFile, [](UKivamotMapData* A) { A->FootIndices[0] = 5; }, EOutcome::Imported,
         [](const UKivamotMapData* A) {
             EXPECT_EQ(Name(A, TEXT("spine1_")), "Spine_Custom");
             EXPECT_EQ(Name(A, TEXT("kivamot_pelvis_")), "pelvis");
             EXPECT_EQ(Name(A, TEXT("r_hand_")), "index_01_r");
             // Prepare set index 0 to 5, but the file has no foot_idx_0, so index 0 becomes -1
             // like the other eleven. Nodes absent from the file keep their default names.
             EXPECT_EQ(A->FootIndices, Ints({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}));
             EXPECT_EQ(Utf8(A->GetRemappedBoneName(kivamot_bones::spine1).ToString()), "Spine_Custom");
         }},
        {"None and empty", "{\"node_0\": \"None\", \"node_1\": \"\", \"node_2\": \"thigh_R_new\"}", SameFile, Nothing, EOutcome::Imported,
         [](const UKivamotMapData* A) {
             // Both "None" and "" clear the bone, and the name map entries follow the fields.
             EXPECT_TRUE(A->kivamot_pelvis_.IsNone());
             EXPECT_TRUE(A->l_hip_.IsNone());
             EXPECT_EQ(Name(A, TEXT("r_hip_")), "thigh_R_new");
             EXPECT_TRUE(A->name_mapping_.FindChecked(kivamot_bones::pelvis).IsNone());
             EXPECT_TRUE(A->name_mapping_.FindChecked(kivamot_bones::l_hip).IsNone());
         }},
        {"fractions truncate toward zero", "{\"foot_idx_2\": 17.9, \"foot_idx_5\": -3.7, \"foot_idx_11\": 1523}", SameFile, Nothing,
         EOutcome::Imported,
         [](const UKivamotMapData* A) { EXPECT_EQ(A->FootIndices, Ints({-1, -1, 17, -1, -1, -3, -1, -1, -1, -1, -1, 1523})); }},
        {"entries beyond the twelfth are kept", "{\"foot_idx_0\": 100, \"foot_idx_12\": 555}", SameFile,
         [](UKivamotMapData* A) { A->FootIndices = Ints({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}); }, EOutcome::Imported,
         [](const UKivamotMapData* A) {
             // foot_idx_12 is not read, so 555 never appears. Indices 1 to 11 are absent from the
             // file and become -1. Entries 12 to 14 are past the twelve the file governs and keep
             // 12, 13 and 14.
             EXPECT_EQ(A->FootIndices, Ints({100, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 12, 13, 14}));
         }},
        {"a short array grows to twelve", "{\"foot_idx_11\": 9}", SameFile, [](UKivamotMapData* A) { A->FootIndices = Ints({3}); },
         EOutcome::Imported,
         [](const UKivamotMapData* A) { EXPECT_EQ(A->FootIndices, Ints({-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 9})); }},
        {"any order, whitespace and extra members", "\n\t{ \"version\": 3,\n\"node_23\" :\"R_Hand\" , \"node_0\":\"Root\",\"extra\":[{}]}  \n",
         SameFile, Nothing, EOutcome::Imported,
         [](const UKivamotMapData* A) {
             // Leading and trailing whitespace, member order and unknown members such as "version"
             // and "extra" do not stop the import.
             EXPECT_EQ(Name(A, TEXT("r_hand_")), "R_Hand");
             EXPECT_EQ(Name(A, TEXT("kivamot_pelvis_")), "Root");
         }},
        {"UTF-16 with a byte-order mark", Utf16Bom, SameFile, Nothing, EOutcome::Imported,
         [](const UKivamotMapData* A) {
             EXPECT_EQ(Name(A, TEXT("kivamot_pelvis_")), "\u30BB\u30F3\u30BF\u30FC");
             EXPECT_EQ(A->FootIndices[1], 7);
         }},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF{\"node_15\": \"Kopf\"}", SameFile, Nothing, EOutcome::Imported,
         [](const UKivamotMapData* A) { EXPECT_EQ(Name(A, TEXT("head_")), "Kopf"); }},
        {"empty object", "{}", SameFile, Nothing, EOutcome::Imported,
         [](const UKivamotMapData* A) { EXPECT_EQ(Name(A, TEXT("head_")), "head"); }},
        {"root is an array", "[{\"node_0\": \"Hips\"}]", SameFile, Nothing, EOutcome::ParseFailed, NoCheck},
        {"root is a string", "\"node_0\"", SameFile, Nothing, EOutcome::ParseFailed, NoCheck},
        {"invalid JSON", "{\"node_0\": \"Hips\",", SameFile, Nothing, EOutcome::ParseFailed, NoCheck},
        {"trailing text", "{\"node_0\": \"Hips\"} {}", SameFile, Nothing, EOutcome::ParseFailed, NoCheck},
        {"empty file", "", SameFile, Nothing, EOutcome::ParseFailed, NoCheck},
        {"file missing", "", [](const FString& Written) { return Written + TEXT(".missing"); }, Nothing, EOutcome::ReadFailed, NoCheck},
        {"a directory", "", [](const FString& Written) { return FPaths::GetPath(Written); }, Nothing, EOutcome::ReadFailed, NoCheck},
    };

    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Cleared at the start of each case, so an earlier case's dialogs never count here.
        UE::StandIn::ResetDialogs();
        UKivamotMapData* Asset = NewSavedAsset();
        Case.Prepare(Asset);
        const FString Before = Snapshot(Asset);
        // The file is always written, then ChoosePath may redirect. ".missing" names a file that
        // does not exist, and FPaths::GetPath gives the temporary directory itself; both must fail
        // to read.
        const FString Path = Case.ChoosePath(WriteFile("import.json", Case.Bytes));
        FLogCapture Log;
        Import(Asset, Path);

        const TArray<FShownDialog> Shown = UE::StandIn::GetShownDialogs();
        // At least the file dialog must exist before Shown[0] is read. OnlyMessageBox then checks
        // for exactly two entries.
        ASSERT_GE(Shown.Num(), 1);
        EXPECT_EQ(Shown[0].Kind, EDialogKind::OpenFile);
        EXPECT_EQ(Utf8(Shown[0].Title), ImportTitle);
        EXPECT_EQ(Shown[0].DefaultPath, FPaths::ProjectSavedDir());
        EXPECT_TRUE(Shown[0].DefaultFile.IsEmpty());
        EXPECT_EQ(Utf8(Shown[0].FileTypes), JsonFilter);
        // The open dialog is shown with no flags set.
        EXPECT_EQ(Shown[0].Flags, 0u);
        EXPECT_EQ(Shown[0].ParentWindowHandle, UE::StandIn::GetMainWindowHandle());
        const FShownDialog Message = OnlyMessageBox();

        switch (Case.Outcome)
        {
        case EOutcome::Imported:
            EXPECT_EQ(MessageKey(Message), "ImportJsonSuccess");
            EXPECT_EQ(Utf8(Message.Message.ToString()), ImportSuccessText);
            EXPECT_EQ(Asset->PresetTemplate, EKivamotBonePreset::Custom);
            // After a successful import the name map holds 24 entries and the package is marked
            // dirty, whatever subset of keys the file held.
            EXPECT_EQ(Asset->name_mapping_.Num(), 24);
            EXPECT_GE(Asset->FootIndices.Num(), 12);
            EXPECT_TRUE(Asset->GetOutermost()->IsDirty());
            EXPECT_EQ(Log.Matching("Imported Kivamot", ELogVerbosity::Display),
                      std::vector<std::string>{"Imported Kivamot bone mapping from JSON: " + Utf8(Path)});
            Case.Check(Asset);
            break;
        case EOutcome::ReadFailed:
            EXPECT_EQ(MessageKey(Message), "ImportJsonReadFailed");
            EXPECT_EQ(Utf8(Message.Message.ToString()), "Failed to read file:\n" + Utf8(Path));
            break;
        case EOutcome::ParseFailed:
            EXPECT_EQ(MessageKey(Message), "ImportJsonParseFailed");
            EXPECT_EQ(Utf8(Message.Message.ToString()), "Failed to parse JSON: invalid file format!");
            break;
        }
        // A rejected file must leave the snapshot unchanged and produce no "Imported" log line.
        if (Case.Outcome != EOutcome::Imported)
        {
            EXPECT_EQ(Snapshot(Asset), Before) << "a rejected file leaves the asset as it was";
            EXPECT_EQ(Log.Count("Imported Kivamot"), 0u);
        }
    }
}

// Each value is read by its JSON kind alone: a node takes only a string short enough for a name, a
// foot index only a number, truncated toward zero into the int32 range. Anything else counts as an
// absent key (the bone keeps its name, the index becomes -1), and the rest of the file still applies.
TEST_F(MappingFile, ImportReadsEachValueByItsKindAndSkipsTheRest)
{
    // NAME_SIZE - 1 characters is the longest name accepted. One more character makes the node
    // count as absent.
    const std::string LongestName(NAME_SIZE - 1, 'n');
    const std::string TooLongName(NAME_SIZE, 'n');
    struct FCase
    {
        const char* Name;
        std::string Json; // written as node_3 and as foot_idx_2
        std::string Bone; // spine1_ afterwards
        int32 FootIndex; // FootIndices[2] afterwards
    };
    const FCase Cases[] = {
        {"text", R"("Spine_X")", "Spine_X", -1},
        {"numeric text", R"("17")", "17", -1},
        {"whole number", "42", "spine_01", 42},
        {"fraction", "17.9", "spine_01", 17},
        {"negative fraction", "-3.7", "spine_01", -3},
        {"half", "2.5", "spine_01", 2},
        {"negative half", "-0.5", "spine_01", 0},
        {"exponent", "1.5e3", "spine_01", 1500},
        {"largest int32 and a fraction", "2147483647.9", "spine_01", 2147483647},
        {"smallest int32 and a fraction", "-2147483648.9", "spine_01", std::numeric_limits<int32>::min()},
        {"just past int32", "2147483648", "spine_01", -1},
        {"just below int32", "-2147483649", "spine_01", -1},
        {"huge", "1e300", "spine_01", -1},
        {"true", "true", "spine_01", -1},
        {"false", "false", "spine_01", -1},
        {"null", "null", "spine_01", -1},
        {"array", "[5]", "spine_01", -1},
        {"object", R"({"a": 5})", "spine_01", -1},
        {"the longest name", "\"" + LongestName + "\"", LongestName, -1},
        {"a name one character too long", "\"" + TooLongName + "\"", "spine_01", -1},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        UE::StandIn::ResetDialogs();
        UKivamotMapData* Asset = NewSavedAsset();
        Asset->FootIndices = Ints({9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9});
        // The same JSON value is written both as node_3 and as foot_idx_2. Two valid entries
        // follow, to show that the rest of the file still applies. For example, 17.9 leaves
        // spine1_ at "spine_01" and sets index 2 to 17, while 2147483648 is past int32 and gives
        // -1.
        Import(Asset, WriteFile("kinds.json", "{\"node_3\": " + Case.Json + ", \"foot_idx_2\": " + Case.Json +
                                                  ", \"node_4\": \"Calf_OK\", \"foot_idx_7\": 7}"));
        EXPECT_EQ(MessageKey(OnlyMessageBox()), "ImportJsonSuccess");
        EXPECT_EQ(Name(Asset, TEXT("spine1_")), Case.Bone);
        EXPECT_EQ(Utf8(Asset->GetRemappedBoneName(kivamot_bones::spine1).ToString()), Case.Bone);
        // The 9s set beforehand are all replaced. Only index 2 (the case value) and index 7 (from
        // foot_idx_7) differ from -1.
        EXPECT_EQ(Asset->FootIndices, Ints({-1, -1, Case.FootIndex, -1, -1, -1, -1, 7, -1, -1, -1, -1}));
        EXPECT_EQ(Name(Asset, TEXT("l_knee_")), "Calf_OK");
        EXPECT_EQ(Asset->PresetTemplate, EKivamotBonePreset::Custom);
    }
}

TEST_F(MappingFile, CancelledOrEmptyDialogsDoNothing)
{
    struct FCase
    {
        const char* Name;
        std::function<void()> Answer;
    };
    const FCase Cases[] = {
        {"cancelled", [] { UE::StandIn::QueueFileDialogCancel(); }},
        {"nothing queued", [] {}},
        {"accepted without a file", [] { UE::StandIn::QueueFileDialogAnswer({}); }},
        {"accepted with an empty name", [] { UE::StandIn::QueueFileDialogAnswer({FString()}); }},
    };
    for (const FCase& Case : Cases)
    {
        // Each of the four answers is tried on both functions, so this loop runs eight times.
        for (const bool bExport : {true, false})
        {
            SCOPED_TRACE(std::string(Case.Name) + (bExport ? " export" : " import"));
            UE::StandIn::ResetDialogs();
            UKivamotMapData* Asset = NewSavedAsset();
            const FString Before = Snapshot(Asset);
            FLogCapture Log;
            Case.Answer();
            bExport ? Asset->ExportToJson() : Asset->ImportFromJson();
            const TArray<FShownDialog> Shown = UE::StandIn::GetShownDialogs();
            // Only the file dialog is shown: no message box follows an empty or cancelled choice.
            ASSERT_EQ(Shown.Num(), 1);
            EXPECT_EQ(Shown[0].Kind, bExport ? EDialogKind::SaveFile : EDialogKind::OpenFile);
            EXPECT_EQ(Snapshot(Asset), Before);
            // No log line of either function mentions the mapping when nothing was chosen.
            EXPECT_EQ(Log.Count("Kivamot bone mapping"), 0u);
        }
    }
    // None of the eight runs wrote anything into the default folder.
    EXPECT_TRUE(std::filesystem::is_empty(Root / "Project" / "Saved"));
}

TEST_F(MappingFile, WithoutADesktopPlatformOnlyAnErrorIsLogged)
{
    UE::StandIn::SetDesktopPlatformAvailable(false);
    UKivamotMapData* Asset = NewSavedAsset();
    const FString Before = Snapshot(Asset);
    FLogCapture Log;
    Asset->ExportToJson();
    Asset->ImportFromJson();
    // No dialog of any kind opens, so the queued-answer mechanism is never reached.
    EXPECT_EQ(UE::StandIn::GetShownDialogs().Num(), 0);
    EXPECT_EQ(Log.Matching("DesktopPlatform unavailable", ELogVerbosity::Error),
              (std::vector<std::string>{"DesktopPlatform unavailable for ExportToJson", "DesktopPlatform unavailable for ImportFromJson"}));
    EXPECT_EQ(Log.GetLines().back().Category, "LogTemp");
    EXPECT_EQ(Snapshot(Asset), Before);
}

// The user must learn that the mapping was not saved: an error line and a message naming the file,
// never the success message. A folder that is a file, and a folder chosen as the file, fail to write
// in the engine too (a missing folder would be created).
TEST_F(MappingFile, AFailedWriteIsLoggedAndShownAsNotWritten)
{
    // plain_file is a regular file, so "plain_file/map.json" has a file as its folder. a_folder is
    // an existing directory chosen as the file itself.
    WriteFile("plain_file", "x");
    std::filesystem::create_directory(Root / "a_folder");
    const FString Paths[] = {PathOf("plain_file/map.json"), PathOf("a_folder")};
    for (const FString& Path : Paths)
    {
        SCOPED_TRACE(Utf8(Path));
        UE::StandIn::ResetDialogs();
        UKivamotMapData* Asset = NewSavedAsset();
        const FString Before = Snapshot(Asset);
        FLogCapture Log;
        Export(Asset, Path);

        const FShownDialog Message = OnlyMessageBox();
        EXPECT_EQ(MessageKey(Message), "ExportJsonWriteFailed");
        // The message names the path and says that nothing was exported, instead of showing the
        // success text.
        EXPECT_EQ(Utf8(Message.Message.ToString()), "Failed to write file:\n" + Utf8(Path) + "\nThe bone mapping was not exported.");
        EXPECT_EQ(Log.Matching("Kivamot bone mapping", ELogVerbosity::Error),
                  std::vector<std::string>{"Failed to write Kivamot bone mapping JSON: " + Utf8(Path)});
        EXPECT_EQ(Log.Count("Exported"), 0u);
        EXPECT_EQ(Snapshot(Asset), Before);
    }
    // The failed writes changed neither target: plain_file stays a file and a_folder stays empty.
    EXPECT_TRUE(std::filesystem::is_regular_file(Root / "plain_file"));
    EXPECT_TRUE(std::filesystem::is_empty(Root / "a_folder"));
}

TEST_F(MappingFile, ExportReplacesAnExistingFile)
{
    const FString Path = WriteFile("existing.json", std::string(5000, 'x'));
    Export(NewSavedAsset(), Path);
    // The result equals the fresh text exactly, so none of the 5000 old bytes is left past the new
    // end.
    EXPECT_EQ(ReadFile(Path), FreshMappingFileText());
}

TEST_F(MappingFile, DialogsOpenWithoutAParentWhenThereIsNoUiFramework)
{
    UE::StandIn::SetSlateInitialized(false);
    UKivamotMapData* Asset = NewSavedAsset();
    const FString Path = PathOf("headless.json");
    Export(Asset, Path);
    Import(Asset, Path);
    const TArray<FShownDialog> Shown = UE::StandIn::GetShownDialogs();
    // Save dialog, export message, open dialog, import message, in that order; indices 0 and 2 are
    // the file dialogs.
    ASSERT_EQ(Shown.Num(), 4);
    EXPECT_EQ(Shown[0].ParentWindowHandle, nullptr);
    EXPECT_EQ(Shown[2].ParentWindowHandle, nullptr);
    // The file just exported reads back without error.
    EXPECT_EQ(MessageKey(Shown[3]), "ImportJsonSuccess");
}

TEST_F(MappingFile, ABlueprintsDefaultsImportedFromAFileReachItsNewObjects)
{
    UBlueprintGeneratedClass* Class = UE::StandIn::MakeBlueprintClass(UKivamotMapData::StaticClass(), TEXT("/Game/Characters/BP_FromFile"));
    ASSERT_NE(Class, nullptr);
    UKivamotMapData* Defaults = Class->GetDefaultObject<UKivamotMapData>();
    // The import goes into the class default object of the generated class.
    Import(Defaults, WriteFile("robot.json", R"({"node_0": "Robot_Root", "node_18": "Robot_ElbowL", "foot_idx_3": 812})"));
    // The class's package, not a separate asset, is what gets marked dirty.
    EXPECT_TRUE(Class->GetOutermost()->IsDirty());

    // A new object of the class takes the imported values from its default object.
    UKivamotMapData* Object = NewObject<UKivamotMapData>(GetTransientPackage(), Class);
    ASSERT_NE(Object, nullptr);
    EXPECT_EQ(Object->PresetTemplate, EKivamotBonePreset::Custom);
    EXPECT_EQ(Utf8(Object->GetRemappedBoneName(kivamot_bones::pelvis).ToString()), "Robot_Root");
    EXPECT_EQ(Utf8(Object->GetRemappedBoneName(kivamot_bones::l_elbow).ToString()), "Robot_ElbowL");
    // r_elbow is not in the file, so it keeps its default "lowerarm_r".
    EXPECT_EQ(Utf8(Object->GetRemappedBoneName(kivamot_bones::r_elbow).ToString()), "lowerarm_r");
    EXPECT_EQ(Object->FootIndices[3], 812);
    // The native class's default object is untouched and still maps the pelvis to "pelvis".
    EXPECT_TRUE(GetDefault<UKivamotMapData>()->GetRemappedBoneName(kivamot_bones::pelvis) == FName(TEXT("pelvis")));
}
