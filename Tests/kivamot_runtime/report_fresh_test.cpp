// The report of a process in which no pose node ever reported its settings or its character: the
// recorder's "has ..." flags are never cleared, so these need a process of their own.
#include "kivamot_profiler.h"

#include "EngineTestHelpers.h"
#include "ReportTestHelpers.h"
#include "RuntimeModuleFixture.h"

#include <regex>

using namespace kivamot::test;

namespace
{
// Start time for the test clock in this file. A trace time printed from this clock would read
// 16779216 s at the start.
constexpr double T0 = 16777216.0 + 2000.0;

class FFreshReportTest : public FRuntimeModuleFixture
{
protected:
    // The base fixture's SetUp runs first because it provides Root, under which the fixed machine
    // is built. The clock is frozen at T0 before StartRecording, so the recording starts at
    // exactly T0.
    void SetUp() override
    {
        FRuntimeModuleFixture::SetUp();
        Machine = std::make_unique<FFixedMachine>(Root / "Machine");
        UE::StandIn::SetTestClock(T0);
        Recorder().StartRecording(10.f); // empties what an earlier test collected
    }
    // This undoes SetUp in reverse order. One frame is first sampled 1e6 s after the start, far
    // past the duration given to StartRecording, while the test clock still applies.
    void TearDown() override
    {
        UE::StandIn::SetTestClock(T0 + 1e6);
        Recorder().SampleFrame(0.016f, 0.f, false);
        UE::StandIn::ClearTestClock();
        Machine.reset();
        FRuntimeModuleFixture::TearDown();
    }
    // The recorder is one process-wide object reached through Get, so whatever one test leaves in
    // it is seen by the next test in the same process.
    static FKivamotProfiler& Recorder() { return FKivamotProfiler::Get(); }

    std::unique_ptr<FFixedMachine> Machine;
};
}

TEST_F(FFreshReportTest, TheLayoutWithNothingCollected)
{
    const FString Report = Recorder().GenerateReportString();
    const FReportParts Parts = SplitReport(Report);
    EXPECT_TRUE(Parts.bEndsWithNewline);

    // The whole report is printed on failure, because every index below depends on this count of
    // seven header lines.
    ASSERT_EQ(Parts.Header.size(), 7u) << Utf8(Report);
    EXPECT_EQ(Parts.Header[0], RuleE);
    EXPECT_EQ(Parts.Header[1], "        KIVAMOT UE plugin in-depth runtime and performance diagnostics report (AI analysis edition)");
    EXPECT_EQ(Parts.Header[2], RuleE);
    // Only the shape of the timestamp is checked, since the report takes it from the real wall
    // clock and not from the test clock.
    EXPECT_TRUE(std::regex_match(Parts.Header[3], std::regex(R"(Generated at: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d)"))) << Parts.Header[3];
    EXPECT_EQ(Parts.Header[4], "Plugin version: V3") << "no plugin installed";
    EXPECT_EQ(Parts.Header[5], "Unreal Engine version: 4.26.2");
    EXPECT_EQ(Parts.Header[6], "Run mode: Unreal Editor (editor)");

    // Titles are compared as one list before the size assert, so a wrong or missing section shows
    // by name rather than as a bare count.
    std::vector<std::string> Titles;
    for (const FReportSection& Section : Parts.Sections)
    {
        Titles.push_back(Section.Title);
    }
    EXPECT_EQ(Titles, ReportTitles);
    ASSERT_EQ(Parts.Sections.size(), 7u);

    EXPECT_EQ(Parts.Sections[0].Lines, FFixedMachine::HardwareLines());
    // The engine's own defaults; 4.26 has no Lumen or Nanite switches, so both take their fallbacks.
    EXPECT_EQ(Parts.Sections[1].Lines, (std::vector<std::string>{
                                           "- Frame rate cap (t.MaxFPS): 0.0 (unlimited)",
                                           "- V-Sync (r.VSync): Disabled",
                                           "- Screen render percentage: 100.0%",
                                           "- Lumen global illumination: Enabled",
                                           "- Nanite virtualized geometry: Enabled",
                                           "- Global quality level:",
                                           "  * View distance: Epic | Anti-aliasing: Epic | Shadows: Epic | Post processing: Epic",
                                           "  * Textures: Epic | Effects: Epic | Vegetation: Epic",
                                       }));
    // This text appears only because no character context was ever reported in this process.
    EXPECT_EQ(Parts.Sections[2].Lines, std::vector<std::string>{"\u25CB Kivamot Body Pose node is not active in the current viewport or "
                                                                "anim blueprint, so no character bone bindings were captured."});
    // No node settings were ever passed in, which is why this file needs a process of its own.
    EXPECT_EQ(Parts.Sections[3].Lines, std::vector<std::string>{"\u25CB Node config not ready."});
    // Port 7690 is the default. The count is 0 because SetUp's StartRecording emptied the
    // arrivals.
    EXPECT_EQ(Parts.Sections[4].Lines, (std::vector<std::string>{"- WebSocket port: 7690 | link state: \u25CB Not connected",
                                                                 "- Mocap packets received during the 10 s sample: 0"}));
    EXPECT_TRUE(Parts.Sections[5].Lines.empty()) << "no frame samples: only the heading";
    // Only the connection error is given. With no frame samples, neither the low-framerate nor the
    // high-refresh advice applies.
    EXPECT_EQ(Parts.Sections[6].Lines, std::vector<std::string>{"\u274C [Mocap not connected] Not connected to the Kivamot host app "
                                                                "(port 7690). Make sure the Kivamot app is running and streaming."});
    EXPECT_EQ(Parts.Footer, (std::vector<std::string>{RuleE, "Report generation complete.", RuleE}));
}

TEST_F(FFreshReportTest, ThePluginVersionComesFromItsDescriptor)
{
    // This places a descriptor at the default plugin folder, Project/Plugins/kivamot; both its
    // version name and its build number reach the header.
    InstallPluginDescriptor();
    EXPECT_EQ(SplitReport(Recorder().GenerateReportString()).Header.at(4), "Plugin version: 1.0.0 (Build 3)");

    // A descriptor without a version name keeps the built-in one.
    const std::filesystem::path Descriptor = Root / "Project/Plugins/kivamot/kivamot.uplugin";
    // The descriptor is read whole so that one field can be edited in place.
    std::string Text;
    {
        std::ifstream In(Descriptor);
        Text.assign(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
    }
    const std::string Named = "\"VersionName\": \"1.0.0\"";
    // The assert stops the test before replace is reached, because a find that fails returns npos
    // and std::string::replace would throw out_of_range.
    ASSERT_NE(Text.find(Named), std::string::npos);
    Text.replace(Text.find(Named), Named.size(), "\"VersionName\": \"\"");
    std::ofstream(Descriptor, std::ios::binary | std::ios::trunc) << Text;
    // The plugin manager rereads the edited descriptor here, before the next report is generated.
    IPluginManager::Get().RefreshPluginsList();
    // The empty name falls back to V3, while the build number still comes from the descriptor.
    EXPECT_EQ(SplitReport(Recorder().GenerateReportString()).Header.at(4), "Plugin version: V3 (Build 3)");
}

TEST_F(FFreshReportTest, HighRefreshTipWithoutASnapshot)
{
    // 120 FPS and no node settings ever reported: the tip is given, as the interpolation may be off.
    for (int32 i = 1; i <= 4; ++i)
    {
        // Four samples 0.1 s apart, each with a frame time of 1/120 s, give an average of 120 FPS.
        UE::StandIn::SetTestClock(T0 + i * 0.1);
        Recorder().SampleFrame(1.f / 120.f, 0.f, false);
    }
    const std::vector<std::string> Advice = ReportSection(Recorder().GenerateReportString(), 7);
    // The first advice line is the not-connected error and the second is the tip.
    ASSERT_EQ(Advice.size(), 2u);
    EXPECT_EQ(Advice[1], "\U0001F4A1 [High-refresh smoothing tip] Viewport framerate is above 100 FPS. Enable [Enable Frame Interpolation] "
                         "on the anim blueprint node to remove the micro-stutter caused by unsynchronized 60 Hz mocap sampling.");
}
