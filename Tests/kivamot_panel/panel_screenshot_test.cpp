// The control panel's page as headless Chromium shows it: drawn from the live panel, loaded by the
// browser, and saved as the screenshots the README points at.
#include "PanelFixture.h"

#include "kivamot_source.h"

#include <array>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{
const std::filesystem::path ScreenshotDir = KIVAMOT_SCREENSHOT_DIR;
constexpr int PageWidth = 780;
constexpr int PageHeight = 760;

// Runs Command, returns its exit code and what it wrote to stdout.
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
    return "timeout 120 chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --disable-dev-shm-usage "
           "--user-data-dir=" + (std::filesystem::temp_directory_path() / "kivamot_chromium_profile").string() + " " + Arguments +
           " 2>/dev/null";
}

// Width and height from a PNG's header; 0 x 0 when the file is not a PNG.
std::pair<uint32_t, uint32_t> PngSize(const std::filesystem::path& Png)
{
    std::ifstream In(Png, std::ios::binary);
    unsigned char Header[24] = {};
    In.read(reinterpret_cast<char*>(Header), sizeof(Header));
    const unsigned char Signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (!In || std::memcmp(Header, Signature, 8) != 0)
    {
        return {0, 0};
    }
    const auto Be32 = [&Header](int At) { return uint32_t(Header[At]) << 24 | uint32_t(Header[At + 1]) << 16 | uint32_t(Header[At + 2]) << 8 | Header[At + 3]; };
    return {Be32(16), Be32(20)};
}
}

class FPanelScreenshotTest : public FPanelFixture
{
protected:
    void SetUp() override
    {
        FPanelFixture::SetUp();
        std::string Ignored;
        if (RunCommand(Chromium("--dump-dom about:blank"), Ignored) != 0)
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
        std::filesystem::remove(Png);
        const TSharedPtr<SDockTab> Tab = UE::StandIn::FindOpenTab(TEXT("kivamot"));
        EXPECT_TRUE(Tab.IsValid());
        EXPECT_TRUE(UE::StandIn::WriteHtmlPage(Tab.ToSharedRef(), TEXT("Kivamot Control Panel"), UTF8_TO_TCHAR(Html.c_str())));
        std::string Output;
        EXPECT_EQ(RunCommand(Chromium("--window-size=" + std::to_string(PageWidth) + "," + std::to_string(PageHeight) + " --screenshot=" + Png.string() +
                               " file://" + Html.string()),
                      Output),
                  0);
        EXPECT_EQ(PngSize(Png), std::make_pair(uint32_t(PageWidth), uint32_t(PageHeight))) << Png;
        // A blank or failed page compresses to almost nothing.
        EXPECT_GT(std::filesystem::exists(Png) ? std::filesystem::file_size(Png) : 0, 20000u) << Png;
        std::string Dom;
        EXPECT_EQ(RunCommand(Chromium("--dump-dom file://" + Html.string()), Dom), 0);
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
    EXPECT_EQ(Disconnected.find("VC++ Runtime is missing"), std::string::npos) << "the SDK library is loaded";

    TypePort(FString::FromInt(Port));
    ASSERT_TRUE(ClickInPanel(TEXT("Connect")));
    ASSERT_TRUE(WaitUntil([&] { return PanelShows(TEXT("● Connected")) && FKivamotSource::GetInstance()->GetMocapHz() > 10.f; }));
    const std::string Connected = Shoot("control-panel-connected");
    for (const char* Text : {"● Connected", "Disconnect", " Hz<"})
    {
        EXPECT_NE(Connected.find(Text), std::string::npos) << Text;
    }
    EXPECT_NE(Connected.find("value=\"" + std::to_string(Port) + "\""), std::string::npos);
}
