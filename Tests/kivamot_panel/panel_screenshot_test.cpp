// The control panel's page as headless Chromium shows it: drawn from the live panel, loaded by the
// browser, and saved as the screenshots the README points at.
#include "PanelFixture.h"
#include "HeadlessChromium.h"

#include "kivamot_source.h"

#include <filesystem>


using namespace kivamot::test;

namespace
{
// Comes from a build-time define; SetUp creates the folder before any screenshot is written.
const std::filesystem::path ScreenshotDir = KIVAMOT_SCREENSHOT_DIR;
// Shoot checks the PNG has exactly this width and height.
constexpr int PageWidth = 780;
constexpr int PageHeight = 760;
}

class FPanelScreenshotTest : public FPanelFixture
{
protected:
    void SetUp() override
    {
        FPanelFixture::SetUp();
        std::string Ignored;
        // A run on a blank page tests whether Chromium starts at all; if it does not, the test is
        // skipped rather than failed, after the panel fixture is already set up.
        if (RunCommand(ChromiumCommand("--dump-dom about:blank"), Ignored) != 0)
        {
            GTEST_SKIP() << "Chromium cannot start on this machine (install the Debian package chromium)";
        }
        std::filesystem::create_directories(ScreenshotDir);
    }

    // Writes the open panel's page and its screenshot as <Name>.html and <Name>.png; returns the DOM
    // the browser loaded.
    std::string Shoot(const std::string& Name)
    {
        const std::filesystem::path Html = ScreenshotDir / (Name + ".html");
        const std::filesystem::path Png = ScreenshotDir / (Name + ".png");
        // Removing the old image keeps a screenshot from an earlier run from passing the size
        // checks.
        std::filesystem::remove(Png);
        const TSharedPtr<SDockTab> Tab = UE::StandIn::FindOpenTab(TEXT("kivamot"));
        EXPECT_TRUE(Tab.IsValid());
        EXPECT_TRUE(UE::StandIn::WriteHtmlPage(Tab.ToSharedRef(), TEXT("Kivamot Control Panel"), UTF8_TO_TCHAR(Html.c_str())));
        std::string Output;
        EXPECT_EQ(RunCommand(ChromiumCommand("--window-size=" + std::to_string(PageWidth) + "," + std::to_string(PageHeight) + " --screenshot=" + Png.string() +
                               " file://" + Html.string()),
                      Output),
                  0);
        // PngSize is expected to equal the window size exactly.
        EXPECT_EQ(PngSize(Png), std::make_pair(uint32_t(PageWidth), uint32_t(PageHeight))) << Png;
        // A blank or failed page compresses to almost nothing.
        EXPECT_GT(std::filesystem::exists(Png) ? std::filesystem::file_size(Png) : 0, 20000u) << Png;
        std::string Dom;
        // A second run dumps the DOM so the test can look for the panel's texts in what the
        // browser actually loaded.
        EXPECT_EQ(RunCommand(ChromiumCommand("--dump-dom file://" + Html.string()), Dom), 0);
        return Dom;
    }
};

TEST_F(FPanelScreenshotTest, DisconnectedAndConnectedPanelsLoadInChromium)
{
    uint16 Port = 0;
    auto App = StartApp(Port);
    OpenPanel();
    const std::string Disconnected = Shoot("control-panel-disconnected");
    for (const char* Text : {"Kivamot Control Panel", "Kivamot Mocap Control Center", "○ Disconnected", "0.0 Hz (disconnected)", "Thread priority:",
                             "● Start 10s Diagnostic Capture", "📡 Open Live Link Window"})
    {
        EXPECT_NE(Disconnected.find(Text), std::string::npos) << Text;
    }
    // The banner text must be absent because the fixture installs the real SDK library.
    EXPECT_EQ(Disconnected.find("VC++ Runtime is missing"), std::string::npos) << "the SDK library is loaded";

    TypePort(FString::FromInt(Port));
    ASSERT_TRUE(ClickInPanel(TEXT("Connect")));
    // Waits for a measured rate above 10 Hz as well, so the connected screenshot shows a live rate
    // rather than 0.0.
    ASSERT_TRUE(WaitUntil([&] { return PanelShows(TEXT("● Connected")) && FKivamotSource::GetInstance()->GetMocapHz() > 10.f; }));
    const std::string Connected = Shoot("control-panel-connected");
    // " Hz<" matches a rate value that directly ends an element's text.
    for (const char* Text : {"● Connected", "Disconnect", " Hz<"})
    {
        EXPECT_NE(Connected.find(Text), std::string::npos) << Text;
    }
    // The port box must keep the typed port as its value attribute in the page.
    EXPECT_NE(Connected.find("value=\"" + std::to_string(Port) + "\""), std::string::npos);
}
