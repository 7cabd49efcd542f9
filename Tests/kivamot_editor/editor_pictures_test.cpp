// What the animator looks at, drawn and loaded in headless Chromium: the A2T node's and the mapping
// asset's details panels with their button rows, the Body Pose node with its title and tooltip, and
// its bone highlight on the mannequin's front view.
#include "EditorFixture.h"
#include "HeadlessChromium.h"

#include "StandIn/DetailsHooks.h"
#include "StandIn/SlateHooks.h"
#include "Misc/FileHelper.h"
#include "UObject/Package.h"

#include <filesystem>

using namespace kivamot::test;

namespace
{
// Every page, screenshot and DOM dump of these tests goes in this folder, whose path comes from
// the build-defined macro; SetUp creates it if it is missing.
const std::filesystem::path ScreenshotDir = KIVAMOT_SCREENSHOT_DIR;

// Counts matches, overlapping ones included, because each search restarts one character after the
// last hit: Count("aaa", "aa") is 2. An empty Needle matches at every position, so Count("abc",
// "") is 4.
size_t Count(const std::string& Text, const std::string& Needle)
{
    size_t N = 0;
    for (size_t At = Text.find(Needle); At != std::string::npos; At = Text.find(Needle, At + 1))
    {
        ++N;
    }
    return N;
}
}

class FEditorPicturesTest : public FEditorFixture
{
protected:
    void SetUp() override
    {
        // The fixture's own setup runs first, so the test only goes on to Chromium once the editor
        // side is ready.
        FEditorFixture::SetUp();
        std::string Ignored;
        // A throwaway DOM dump of about:blank checks that Chromium can start at all. A nonzero
        // exit skips the whole test instead of failing it, and the screenshot folder is then never
        // created.
        if (RunCommand(ChromiumCommand("--dump-dom about:blank"), Ignored) != 0)
        {
            GTEST_SKIP() << "Chromium cannot start on this machine (install the Debian package chromium)";
        }
        std::filesystem::create_directories(ScreenshotDir);
    }

    // Writes Text as <Name>.<Extension>, has Chromium screenshot it as <Name>.png at Width x Height,
    // and returns the DOM the browser loaded.
    std::string Load(const std::string& Name, const std::string& Extension, const FString& Text, int Width, int Height)
    {
        // The page and its screenshot share the name and differ in extension, so each picture sits
        // next to the source it was taken from.
        const std::filesystem::path Page = ScreenshotDir / (Name + "." + Extension);
        const std::filesystem::path Png = ScreenshotDir / (Name + ".png");
        // Deleting the old screenshot first keeps a picture left from an earlier run from passing
        // the size checks below.
        std::filesystem::remove(Png);
        // The pages hold non-ASCII text, such as the emoji button labels and the "—" in tooltips,
        // so they are written as UTF-8.
        EXPECT_TRUE(FFileHelper::SaveStringToFile(Text, UTF8_TO_TCHAR(Page.c_str()), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM));
        std::string Output;
        // First Chromium run: it only takes the screenshot, with the window size as the picture
        // size.
        EXPECT_EQ(RunCommand(ChromiumCommand("--window-size=" + std::to_string(Width) + "," + std::to_string(Height) + " --screenshot=" + Png.string() +
                                      " file://" + Page.string()),
                             Output),
                  0);
        // The PNG's pixel size must equal the window size asked for, e.g. 620 x 160 for the
        // details panels.
        EXPECT_EQ(PngSize(Png), std::make_pair(uint32_t(Width), uint32_t(Height))) << Png;
        // A blank or failed page compresses to almost nothing.
        EXPECT_GT(std::filesystem::exists(Png) ? std::filesystem::file_size(Png) : 0, 4000u) << Png;
        // A second, separate Chromium run dumps the DOM after loading. These are EXPECTs, not
        // ASSERTs, so a failed run still returns whatever was dumped and the caller's own checks
        // report too.
        std::string Dom;
        EXPECT_EQ(RunCommand(ChromiumCommand("--dump-dom file://" + Page.string()), Dom), 0);
        return Dom;
    }
};

TEST_F(FEditorPicturesTest, DetailsPanelsLoadInChromium)
{
    UAnimGraphNode_KivamotA2T* Node = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotA2T>(MakeBlueprint(nullptr));
    Node->Node.retarget_asset_ = MakeMapping("BP_PictureMap");
    UE::StandIn::FDetailsPanel A2TPanel({Node});
    const std::string A2T = Load("a2t-details-panel", "html", UE::StandIn::RenderHtmlPage(A2TPanel.Draw(), TEXT("Kivamot A2T details")), 620, 160);
    // The DOM dump escapes the heading's ampersand, hence "&amp;" in the expected text.
    for (const char* Text : {"0. Presets &amp; Control", "📤 Export to JSON", "📥 Import from JSON", "🗺 Fill Bone Names"})
    {
        EXPECT_NE(A2T.find(Text), std::string::npos) << Text;
    }
    // Exactly three buttons, matching the three button labels searched for above.
    EXPECT_EQ(Count(A2T, "<button"), 3u);
    EXPECT_EQ(A2T.find(" disabled"), std::string::npos) << "a retarget asset is set";

    // The mapping asset gets its own package and is public and standalone, like an asset saved
    // under /Game.
    UPackage* Package = CreatePackage(TEXT("/Game/Mappings/HeroMapping"));
    UKivamotMapData* Mapping = NewObject<UKivamotMapData>(Package, TEXT("HeroMapping"), RF_Public | RF_Standalone);
    UE::StandIn::FDetailsPanel MapPanel({Mapping});
    const std::string Map = Load("mapping-details-panel", "html", UE::StandIn::RenderHtmlPage(MapPanel.Draw(), TEXT("Kivamot mapping details")), 620, 160);
    EXPECT_NE(Map.find("0. Presets &amp; Actions"), std::string::npos);
    // The mapping asset's panel has one button fewer than the A2T node's.
    EXPECT_EQ(Count(Map, "<button"), 2u);
}

TEST_F(FEditorPicturesTest, PoseNodeTitleAndTooltipLoadInChromium)
{
    UAnimGraphNode_KivamotPose* Node = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotPose>(MakeBlueprint(nullptr));
    const std::string Dom = Load("pose-node-tooltip", "html",
                                 UE::StandIn::RenderHtmlPage(UE::StandIn::DrawWidget(UE::StandIn::MakeGraphNodeWidget(Node)), TEXT("Kivamot Body Pose node")),
                                 1000, 560);
    // The two leading spaces before "•" are the legend indentation that the graph-node tooltip
    // tests also expect.
    for (const char* Text : {"Kivamot Body Pose", "○ Status: Disconnected", "Pins:", "  • Connect Kivamot — Controls whether", "○ Retarget Asset"})
    {
        EXPECT_NE(Dom.find(Text), std::string::npos) << Text;
    }
}

TEST_F(FEditorPicturesTest, BoneHighlightFrontViewLoadsInChromium)
{
    UAnimBlueprint* Blueprint = MakeBlueprint(nullptr);
    UAnimGraphNode_KivamotPose* Node = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotPose>(Blueprint);
    Node->Node.retarget_asset_ = MakeMapping("BP_PictureHighlight");
    UE::StandIn::FAnimBlueprintPreview Preview(Blueprint, UE::StandIn::MakeMannequin());
    // The T-pose is shown before drawing, so the recorded spheres sit on the posed mannequin's
    // bones.
    Preview.ShowPose(UE::StandIn::GetMannequinTPoseComponentSpace());
    UE::StandIn::FRecordingDrawInterface PDI;
    Preview.DrawSelectedNodes(&PDI, {Node});
    // An ASSERT, because the SVG check below compares against this same count of 24.
    ASSERT_EQ(PDI.Spheres.Num(), 24);

    const FString Svg = UE::StandIn::RenderFrontViewSvg(PDI, Preview.GetComponent(), TEXT("Kivamot Body Pose bone highlight"));
    const std::string Dom = Load("pose-node-bone-highlight", "svg", Svg, 640, 640);
    EXPECT_EQ(Count(Dom, "<circle"), 24u);
    // Each recorded line must become one stroke. The node's linear link colour (1.0, 0.2, 0.6)
    // converts to sRGB as 255, 124, 203.
    EXPECT_EQ(Count(Dom, "stroke=\"rgb(255,124,203)\""), static_cast<size_t>(PDI.Lines.Num())) << "links in the node's sRGB link colour";
}
