// What the animator looks at, drawn and loaded in headless Chromium: the A2T node's and the mapping
// asset's details panels with their button rows, the Body Pose node with its title and tooltip, and
// its bone highlight on the mannequin's front view.
#include "EditorFixture.h"

#include "StandIn/DetailsHooks.h"
#include "StandIn/SlateHooks.h"
#include "Misc/FileHelper.h"
#include "UObject/Package.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <unistd.h>

namespace
{
const std::filesystem::path ScreenshotDir = KIVAMOT_SCREENSHOT_DIR;

int RunCommand(const std::string& Command, std::string& Output)
{
    Output.clear();
    FILE* Pipe = popen(Command.c_str(), "r");
    if (!Pipe)
    {
        return -1;
    }
    std::array<char, 4096> Buffer{};
    size_t Read = 0;
    while ((Read = fread(Buffer.data(), 1, Buffer.size(), Pipe)) > 0)
    {
        Output.append(Buffer.data(), Read);
    }
    const int Status = pclose(Pipe);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
}

std::string Chromium(const std::string& Arguments)
{
    // Root has no sandbox; the machine has no GPU. The timeout only matters when something is broken.
    return "timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --disable-dev-shm-usage --user-data-dir=" +
           (std::filesystem::temp_directory_path() / ("kivamot_editor_chromium_" + std::to_string(getpid()))).string() + " " + Arguments + " 2>/dev/null";
}

std::pair<uint32_t, uint32_t> PngSize(const std::filesystem::path& Png)
{
    FILE* In = fopen(Png.c_str(), "rb");
    unsigned char Header[24] = {};
    const size_t Read = In ? fread(Header, 1, sizeof(Header), In) : 0;
    if (In)
    {
        fclose(In);
    }
    const unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (Read != sizeof(Header) || std::memcmp(Header, Signature, 8) != 0)
    {
        return {0, 0};
    }
    const auto Be32 = [&Header](int At) { return uint32_t(Header[At]) << 24 | uint32_t(Header[At + 1]) << 16 | uint32_t(Header[At + 2]) << 8 | Header[At + 3]; };
    return {Be32(16), Be32(20)};
}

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
        FEditorFixture::SetUp();
        std::string Ignored;
        if (RunCommand(Chromium("--dump-dom about:blank"), Ignored) != 0)
        {
            GTEST_SKIP() << "Chromium cannot start on this machine (install the Debian package chromium)";
        }
        std::filesystem::create_directories(ScreenshotDir);
    }

    // Writes Text as <Name>.<Extension>, has Chromium screenshot it as <Name>.png at Width x Height,
    // and returns the DOM the browser loaded.
    std::string Load(const std::string& Name, const std::string& Extension, const FString& Text, int Width, int Height)
    {
        const std::filesystem::path Page = ScreenshotDir / (Name + "." + Extension);
        const std::filesystem::path Png = ScreenshotDir / (Name + ".png");
        std::filesystem::remove(Png);
        EXPECT_TRUE(FFileHelper::SaveStringToFile(Text, UTF8_TO_TCHAR(Page.c_str()), FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM));
        std::string Output;
        EXPECT_EQ(RunCommand(Chromium("--window-size=" + std::to_string(Width) + "," + std::to_string(Height) + " --screenshot=" + Png.string() +
                                      " file://" + Page.string()),
                             Output),
                  0);
        EXPECT_EQ(PngSize(Png), std::make_pair(uint32_t(Width), uint32_t(Height))) << Png;
        // A blank or failed page compresses to almost nothing.
        EXPECT_GT(std::filesystem::exists(Png) ? std::filesystem::file_size(Png) : 0, 4000u) << Png;
        std::string Dom;
        EXPECT_EQ(RunCommand(Chromium("--dump-dom file://" + Page.string()), Dom), 0);
        return Dom;
    }
};

TEST_F(FEditorPicturesTest, DetailsPanelsLoadInChromium)
{
    UAnimGraphNode_KivamotA2T* Node = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotA2T>(MakeBlueprint(nullptr));
    Node->Node.retarget_asset_ = MakeMapping("BP_PictureMap");
    UE::StandIn::FDetailsPanel A2TPanel({Node});
    const std::string A2T = Load("a2t-details-panel", "html", UE::StandIn::RenderHtmlPage(A2TPanel.Draw(), TEXT("Kivamot A2T details")), 620, 160);
    for (const char* Text : {"0. Presets &amp; Control", "📤 Export to JSON", "📥 Import from JSON", "🗺 Fill Bone Names"})
    {
        EXPECT_NE(A2T.find(Text), std::string::npos) << Text;
    }
    EXPECT_EQ(Count(A2T, "<button"), 3u);
    EXPECT_EQ(A2T.find(" disabled"), std::string::npos) << "a retarget asset is set";

    UPackage* Package = CreatePackage(TEXT("/Game/Mappings/HeroMapping"));
    UKivamotMapData* Mapping = NewObject<UKivamotMapData>(Package, TEXT("HeroMapping"), RF_Public | RF_Standalone);
    UE::StandIn::FDetailsPanel MapPanel({Mapping});
    const std::string Map = Load("mapping-details-panel", "html", UE::StandIn::RenderHtmlPage(MapPanel.Draw(), TEXT("Kivamot mapping details")), 620, 160);
    EXPECT_NE(Map.find("0. Presets &amp; Actions"), std::string::npos);
    EXPECT_EQ(Count(Map, "<button"), 2u);
}

TEST_F(FEditorPicturesTest, PoseNodeTitleAndTooltipLoadInChromium)
{
    UAnimGraphNode_KivamotPose* Node = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotPose>(MakeBlueprint(nullptr));
    const std::string Dom = Load("pose-node-tooltip", "html",
                                 UE::StandIn::RenderHtmlPage(UE::StandIn::DrawWidget(UE::StandIn::MakeGraphNodeWidget(Node)), TEXT("Kivamot Body Pose node")),
                                 1000, 560);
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
    Preview.ShowPose(UE::StandIn::GetMannequinTPoseComponentSpace());
    UE::StandIn::FRecordingDrawInterface PDI;
    Preview.DrawSelectedNodes(&PDI, {Node});
    ASSERT_EQ(PDI.Spheres.Num(), 24);

    const FString Svg = UE::StandIn::RenderFrontViewSvg(PDI, Preview.GetComponent(), TEXT("Kivamot Body Pose bone highlight"));
    const std::string Dom = Load("pose-node-bone-highlight", "svg", Svg, 640, 640);
    EXPECT_EQ(Count(Dom, "<circle"), 24u);
    EXPECT_EQ(Count(Dom, "stroke=\"rgb(255,124,203)\""), static_cast<size_t>(PDI.Lines.Num())) << "links in the node's sRGB link colour";
}
