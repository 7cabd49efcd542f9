// The editor module's start-up and the buttons it puts at the top of the mapping asset's and the A2T
// node's details panels, clicked as a user clicks them, with the file dialogs answered.
#include "EditorFixture.h"

#include "PluginTestHelpers.h"
#include "PropertyEditorModule.h"
#include "StandIn/DetailsHooks.h"
#include "UObject/Package.h"

#include <filesystem>
#include <fstream>
#include <sstream>

using UE::StandIn::EDialogKind;
using UE::StandIn::FDetailsPanel;

namespace
{
// A file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& Path)
{
    std::ifstream In(Path, std::ios::binary);
    std::stringstream Buffer;
    Buffer << In.rdbuf();
    return Buffer.str();
}

// Keeps the dialogs of one kind, in the order they were shown.
TArray<UE::StandIn::FShownDialog> DialogsOf(EDialogKind Kind)
{
    TArray<UE::StandIn::FShownDialog> Out;
    for (const UE::StandIn::FShownDialog& Shown : UE::StandIn::GetShownDialogs())
    {
        if (Shown.Kind == Kind)
        {
            Out.Add(Shown);
        }
    }
    return Out;
}
}

class FDetailsTest : public FEditorFixture
{
protected:
    // mkdtemp replaces the XXXXXX in place and creates the folder, which is why the template is a
    // writable array and not a literal.
    void SetUp() override
    {
        FEditorFixture::SetUp();
        char Template[] = "/tmp/kivamot_details_XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Dir = Template;
    }
    void TearDown() override
    {
        // The error_code overload keeps a folder that is already gone from throwing during
        // teardown.
        std::error_code Ignored;
        std::filesystem::remove_all(Dir, Ignored);
        FEditorFixture::TearDown();
    }
    // Turns a name inside the test folder into the full path the file dialog answers with.
    FString File(const char* Name) const { return UTF8_TO_TCHAR((Dir / Name).c_str()); }

    // A mapping asset saved in its own package, as the content browser holds it.
    static UKivamotMapData* MakeAsset(const TCHAR* Name)
    {
        // The name is used both as the package leaf and as the object name. The export's default
        // file name is built from the object name.
        UPackage* Package = CreatePackage(*(FString(TEXT("/Game/Mappings/")) + Name));
        return NewObject<UKivamotMapData>(Package, FName(Name), RF_Public | RF_Standalone);
    }

    std::filesystem::path Dir;
};

TEST_F(FDetailsTest, BothPanelsGetTheirCategoryAndButtonRowAtTheTop)
{
    struct FCase
    {
        UObject* Object;
        const char* Category;
        const char* Filter;
        std::vector<const char*> Buttons;
    };
    UAnimGraphNode_KivamotA2T* Node = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotA2T>(MakeBlueprint(nullptr));
    const FCase Cases[] = {
        {MakeAsset(TEXT("MapLayout")), "0. Presets & Actions", "Preset Actions Export Import JSON", {"📤 Export to JSON", "📥 Import from JSON"}},
        {Node, "0. Presets & Control", "Preset Actions Export Import JSON A2T", {"📤 Export to JSON", "📥 Import from JSON", "🗺 Fill Bone Names"}},
    };
    for (const FCase& Case : Cases)
    {
        // Each object gets one custom category of Important priority with a single filter text,
        // and its buttons appear in the order listed.
        FDetailsPanel Panel({Case.Object});
        ASSERT_TRUE(Panel.HasCustomLayout()) << Case.Category;
        ASSERT_EQ(Panel.GetCategories().Num(), 1);
        const UE::StandIn::FBuiltDetailCategory& Category = Panel.GetCategories()[0];
        EXPECT_EQ(Category.Name, FName(UTF8_TO_TCHAR(Case.Category)));
        EXPECT_EQ(Str(Category.DisplayName), Case.Category);
        EXPECT_EQ(Category.Priority, ECategoryPriority::Important);
        ASSERT_EQ(Category.RowFilterTexts.Num(), 1);
        EXPECT_EQ(Str(Category.RowFilterTexts[0]), Case.Filter);

        const UE::StandIn::FDrawnWidget Tree = Panel.Draw();
        const TArray<const UE::StandIn::FDrawnWidget*> Buttons = UE::StandIn::FindAllByRole(Tree, TEXT("button"));
        ASSERT_EQ(Buttons.Num(), static_cast<int32>(Case.Buttons.size()));
        for (int32 Index = 0; Index < Buttons.Num(); ++Index)
        {
            EXPECT_EQ(Utf8(Buttons[Index]->AllText()), Case.Buttons[Index]);
            EXPECT_EQ(Utf8(Buttons[Index]->GetStyle(TEXT("padding"))), "10 4 10 4");
            // Only the first button has no left padding in its slot; every later one has no right
            // padding.
            EXPECT_EQ(Utf8(Buttons[Index]->GetSlot(TEXT("padding"))), Index == 0 ? "0 4 4 4" : "4 4 0 4");
            EXPECT_EQ(Utf8(Buttons[Index]->GetSlot(TEXT("size"))), "auto");
        }
    }
}

TEST_F(FDetailsTest, SeveralMappingAssetsExportTheFirstAndImportEach)
{
    UKivamotMapData* First = MakeAsset(TEXT("MapFirst"));
    UKivamotMapData* Second = MakeAsset(TEXT("MapSecond"));
    // The first asset gets the Mixamo preset, so the export holds Mixamo bone names.
    First->ApplyPreset(EKivamotBonePreset::Mixamo_Prefix);
    FDetailsPanel Panel({First, Second});

    UE::StandIn::QueueFileDialogAnswer({File("export.json")});
    // With two assets selected, export asks for only one file, named after the first asset, and
    // does not refresh the panel.
    EXPECT_TRUE(Panel.Click(TEXT("📤 Export to JSON")));
    const TArray<UE::StandIn::FShownDialog> Saves = DialogsOf(EDialogKind::SaveFile);
    ASSERT_EQ(Saves.Num(), 1);
    EXPECT_EQ(Utf8(Saves[0].DefaultFile), "kivamot_bone_mapping_MapFirst.json");
    EXPECT_NE(ReadFile(Dir / "export.json").find("\"mixamorig:Hips\""), std::string::npos) << "the first asset's Mixamo names";
    EXPECT_EQ(Panel.GetRefreshCount(), 0);

    // Each asset asks for its own file.
    UE::StandIn::ResetDialogs();
    std::filesystem::copy_file(Dir / "export.json", Dir / "second.json");
    // Answers are used in queue order: the first asset's open dialog is cancelled and the second
    // asset's gets the file.
    UE::StandIn::QueueFileDialogCancel();
    UE::StandIn::QueueFileDialogAnswer({File("second.json")});
    EXPECT_TRUE(Panel.Click(TEXT("📥 Import from JSON")));
    EXPECT_EQ(DialogsOf(EDialogKind::OpenFile).Num(), 2);
    // The first asset still has the Mixamo names from its preset. The second asset gets them from
    // the file. Only a completed import refreshes the panel.
    EXPECT_EQ(First->kivamot_pelvis_, FName(TEXT("mixamorig:Hips"))) << "cancelled: unchanged";
    EXPECT_EQ(Second->kivamot_pelvis_, FName(TEXT("mixamorig:Hips")));
    EXPECT_EQ(Panel.GetRefreshCount(), 1);
}

// The Fill button is enabled only while the first selected node has a mapping. The second node's
// mapping does not count.
TEST_F(FDetailsTest, FillBoneNamesFollowsTheFirstSelectedNode)
{
    UAnimBlueprint* Blueprint = MakeBlueprint(nullptr);
    UAnimGraphNode_KivamotA2T* First = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotA2T>(Blueprint);
    UAnimGraphNode_KivamotA2T* Second = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotA2T>(Blueprint);
    UClass* Mixamo = MakeMapping("BP_FillMixamo", {{TEXT("PresetTemplate"), TEXT("Mixamo")}});
    Second->Node.retarget_asset_ = Mixamo;
    FDetailsPanel Panel({First, Second});

    const UE::StandIn::FDrawnWidget Before = Panel.Draw();
    const UE::StandIn::FDrawnWidget* Fill = UE::StandIn::FindByText(Before, TEXT("🗺 Fill Bone Names"));
    ASSERT_NE(Fill, nullptr);
    EXPECT_FALSE(Fill->bEnabled);
    // A click on the disabled button returns false, and the second node keeps its default name,
    // thigh_l.
    EXPECT_FALSE(Panel.Click(TEXT("🗺 Fill Bone Names")));
    EXPECT_EQ(Second->Node.LeftThigh.BoneName, FName(TEXT("thigh_l")));

    First->Node.retarget_asset_ = Mixamo;
    // The same panel is drawn again, and the button's state follows the first node's current
    // mapping.
    EXPECT_TRUE(UE::StandIn::FindByText(Panel.Draw(), TEXT("🗺 Fill Bone Names"))->bEnabled) << "read each time the panel draws";
    EXPECT_TRUE(Panel.Click(TEXT("🗺 Fill Bone Names")));
    // Once enabled, Fill writes the mapping's names into every selected node.
    for (UAnimGraphNode_KivamotA2T* Node : {First, Second})
    {
        EXPECT_EQ(Node->Node.LeftThigh.BoneName, FName(TEXT("LeftUpLeg")));
    }
    EXPECT_EQ(Panel.GetRefreshCount(), 1);
}

TEST_F(FDetailsTest, A2TExportWritesTheCalibrationAndImportRestoresIt)
{
    UAnimBlueprint* Blueprint = MakeBlueprint(nullptr);
    UAnimGraphNode_KivamotA2T* Node = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotA2T>(Blueprint);
    Node->Node.LeftHandOffset = FRotator(1.f, 2.f, 3.f);
    FDetailsPanel Panel({Node});

    UE::StandIn::QueueFileDialogAnswer({File("calibration.json")});
    EXPECT_TRUE(Panel.Click(TEXT("📤 Export to JSON")));
    const TArray<UE::StandIn::FShownDialog> Saves = DialogsOf(EDialogKind::SaveFile);
    ASSERT_EQ(Saves.Num(), 1);
    EXPECT_EQ(Utf8(Saves[0].Title), "Export Kivamot A2T config file");
    EXPECT_EQ(Utf8(Saves[0].DefaultFile), "Kivamot_A2T_Config.json");
    EXPECT_EQ(Utf8(Saves[0].FileTypes), "JSON files (*.json)|*.json");
    // The exported file holds exactly the node's JSON string, and a single message box reports
    // where it went.
    EXPECT_EQ(ReadFile(Dir / "calibration.json"), Str(Node->Node.ToJsonString()));
    EXPECT_EQ(ShownMessageBoxes(), std::vector<std::string>{"Exported A2T config to:\n" + (Dir / "calibration.json").string()});

    const FString Saved = Node->Node.ToJsonString();
    Node->Node.LeftHandOffset = FRotator::ZeroRotator;
    // The dirty flag is cleared first, so the later check proves that the import set it.
    Blueprint->GetOutermost()->SetDirtyFlag(false);
    UE::StandIn::ResetDialogs();
    UE::StandIn::QueueFileDialogAnswer({File("calibration.json")});
    // Import restores the saved offset, marks the Blueprint's package dirty and refreshes the
    // panel once.
    EXPECT_TRUE(Panel.Click(TEXT("📥 Import from JSON")));
    EXPECT_EQ(Node->Node.LeftHandOffset, FRotator(1.f, 2.f, 3.f));
    EXPECT_TRUE(Blueprint->GetOutermost()->IsDirty());
    EXPECT_EQ(ShownMessageBoxes(), std::vector<std::string>{"A2T config imported successfully!\nAll limb rotations and bone bindings restored."});
    EXPECT_EQ(Panel.GetRefreshCount(), 1);
}

TEST_F(FDetailsTest, A2TImportOfAnotherFileChangesNothing)
{
    UAnimGraphNode_KivamotA2T* Node = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotA2T>(MakeBlueprint(nullptr));
    std::ofstream(Dir / "notes.json") << "these are my notes, not JSON";
    const FString Before = Node->Node.ToJsonString();
    UE::StandIn::QueueFileDialogAnswer({File("notes.json")});
    // Called on the node directly, without going through the panel. Text that is not JSON leaves
    // the node's JSON unchanged and shows one failure message.
    Node->ImportFromJson();
    EXPECT_EQ(Str(Node->Node.ToJsonString()), Str(Before));
    EXPECT_EQ(ShownMessageBoxes(), std::vector<std::string>{"Import failed: JSON format does not match the A2T spec!"});
}

TEST_F(FDetailsTest, A2TExportThatCannotBeWrittenSaysSo)
{
    FLogCapture Capture;
    UAnimGraphNode_KivamotA2T* Node = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotA2T>(MakeBlueprint(nullptr));
    // A file stands where the chosen folder should be, so nothing can be written there.
    std::ofstream(Dir / "blocker") << "a file, not a folder";
    // The chosen path runs through a regular file, so it cannot be created.
    const FString Path = File("blocker/calibration.json");
    UE::StandIn::QueueFileDialogAnswer({Path});
    Node->ExportToJson();
    EXPECT_EQ(ShownMessageBoxes(), std::vector<std::string>{"Failed to write file:\n" + Utf8(Path) + "\nThe A2T config was not written."});
    // The failure is logged exactly once as an error, and no success line is logged.
    EXPECT_EQ(Capture.Matching("Failed to write A2T config: " + Utf8(Path), ELogVerbosity::Error).size(), 1u);
    EXPECT_TRUE(Capture.Matching("Exported A2T config to:").empty());
}

TEST_F(FDetailsTest, ModuleRegistersAndUnregistersBothLayouts)
{
    FPropertyEditorModule& PropertyEditor = FModuleManager::GetModuleChecked<FPropertyEditorModule>(TEXT("PropertyEditor"));
    // Layouts are looked up by class name without the U prefix. Unloading the module removes both.
    EXPECT_NE(PropertyEditor.FindCustomClassLayout(TEXT("KivamotMapData")), nullptr);
    EXPECT_NE(PropertyEditor.FindCustomClassLayout(TEXT("AnimGraphNode_KivamotA2T")), nullptr);
    // The capture starts after the lookups, so it sees only the shutdown and restart messages.
    FLogCapture Capture;
    FModuleManager::Get().UnloadModule(FName(TEXT("kivamot_editor")));
    EXPECT_EQ(PropertyEditor.FindCustomClassLayout(TEXT("KivamotMapData")), nullptr);
    EXPECT_EQ(PropertyEditor.FindCustomClassLayout(TEXT("AnimGraphNode_KivamotA2T")), nullptr);
    EXPECT_EQ(Capture.Matching("KivamotEditor module shut down", ELogVerbosity::Display).size(), 1u);

    ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("kivamot_editor"))), nullptr);
    EXPECT_EQ(Capture.Matching("KivamotEditor module started and registered custom details", ELogVerbosity::Display).size(), 1u);
}

TEST_F(FDetailsTest, ShutDownAfterThePropertyEditorWasUnloaded)
{
    // The PropertyEditor module is unloaded before kivamot_editor. Shutdown still succeeds and
    // logs its message.
    ASSERT_TRUE(FModuleManager::Get().UnloadModule(FName(TEXT("PropertyEditor"))));
    FLogCapture Capture;
    EXPECT_TRUE(FModuleManager::Get().UnloadModule(FName(TEXT("kivamot_editor"))));
    EXPECT_EQ(Capture.Matching("KivamotEditor module shut down", ELogVerbosity::Display).size(), 1u);
    // Shutting down does not load PropertyEditor again.
    EXPECT_FALSE(FModuleManager::Get().IsModuleLoaded(FName(TEXT("PropertyEditor")))) << "not brought back";
}
