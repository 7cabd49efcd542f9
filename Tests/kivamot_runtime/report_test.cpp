// The diagnostic report, section by section, from recordings made on a test clock.
#include "kivamot_bones.h"
#include "kivamot_profiler.h"

#include "EngineTestHelpers.h"
#include "HAL/IConsoleManager.h"
#include "ReportTestHelpers.h"
#include "RuntimeModuleFixture.h"
#include "Scalability.h"

#include <memory>

using namespace kivamot::test;

namespace
{
// This offset differs from the one in the other report file, so the two files start from different
// clock values.
constexpr double T0 = 16777216.0 + 3000.0;

class FReportTest : public FRuntimeModuleFixture
{
protected:
    // Every recording here starts at T0 with 60 passed to StartRecording, and tests that restart
    // the recording do the same.
    void SetUp() override
    {
        FRuntimeModuleFixture::SetUp();
        Machine = std::make_unique<FFixedMachine>(Root / "Machine");
        UE::StandIn::SetTestClock(T0);
        Recorder().StartRecording(60.f);
    }
    // This undoes SetUp in reverse order, after one last frame sampled 1e6 s past the start.
    void TearDown() override
    {
        UE::StandIn::SetTestClock(T0 + 1e6);
        Recorder().SampleFrame(0.016f, 0.f, false);
        UE::StandIn::ClearTestClock();
        Machine.reset();
        FRuntimeModuleFixture::TearDown();
    }
    static FKivamotProfiler& Recorder() { return FKivamotProfiler::Get(); }

    // One frame sample ElapsedSeconds after the start.
    static void Sample(double ElapsedSeconds, float Fps, float MocapHz, bool bConnected)
    {
        // Frame times are given as 1/Fps, so Fps 50 is a frame time of 0.02 s. Sample times are
        // offsets from T0, the recording's start.
        UE::StandIn::SetTestClock(T0 + ElapsedSeconds);
        Recorder().SampleFrame(1.f / Fps, MocapHz, bConnected);
    }

    static FString Report() { return Recorder().GenerateReportString(); }

    std::unique_ptr<FFixedMachine> Machine;
};
}

// Arrival times are the offsets, in ms, of each packet from T0 + 1 s. The statistics come from the
// intervals between consecutive arrivals.
TEST_F(FReportTest, PacketArrivalTiming)
{
    struct FCase
    {
        const char* Name;
        std::vector<double> ArrivalsMs;
        std::vector<std::string> Statistics; // after the port and count lines
    };
    // In the first case the intervals are 16, 16, 58 and 5 ms, so the average is 95/4 = 23.75. Two
    // of the four fall in 12~20 ms, 58 is over 50, and the expected counts put the 5 ms one under
    // the 20~50 ms line. In the second case the intervals are 10, 12.05, 19.95 and 51, for an
    // average of 23.25. In the third, 30 and 50.5 give 40.25.
    const FCase Cases[] = {
        {"the classification example", {0, 16, 32, 90, 95},
         {"- Average packet arrival interval: 23.75 ms (60 Hz ideal: 16.67 ms)", "- On-time 60 Hz arrival rate (12~20 ms): 50.0% (2/4)",
          "- Minor network delay (20~50 ms): 1 times", "- Severe stutter / packet drop (>50 ms): 1 times", "- Max gap without data: 58.0 ms"}},
        {"early, on time near both ends of the window, late", {0, 10, 22.05, 42, 93},
         {"- Average packet arrival interval: 23.25 ms (60 Hz ideal: 16.67 ms)", "- On-time 60 Hz arrival rate (12~20 ms): 50.0% (2/4)",
          "- Minor network delay (20~50 ms): 1 times", "- Severe stutter / packet drop (>50 ms): 1 times", "- Max gap without data: 51.0 ms"}},
        {"a delay and a just-severe gap", {0, 30, 80.5},
         {"- Average packet arrival interval: 40.25 ms (60 Hz ideal: 16.67 ms)", "- On-time 60 Hz arrival rate (12~20 ms): 0.0% (0/2)",
          "- Minor network delay (20~50 ms): 1 times", "- Severe stutter / packet drop (>50 ms): 1 times", "- Max gap without data: 50.5 ms"}},
        {"one packet: no intervals", {500}, {}},
        {"no packets", {}, {}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        // Restarting the recording empties the previous case's arrivals, so each case counts only
        // its own.
        Recorder().StartRecording(60.f);
        for (const double Ms : Case.ArrivalsMs)
        {
            Recorder().RecordPacketArrival(T0 + 1.0 + Ms / 1000.0);
        }
        // The count line shows every arrival, including the lone one in the single-packet case,
        // even when there are no intervals to report.
        std::vector<std::string> Expected = {"- WebSocket port: 7690 | link state: \u25CB Not connected",
                                             "- Mocap packets received during the 10 s sample: " + std::to_string(Case.ArrivalsMs.size())};
        Expected.insert(Expected.end(), Case.Statistics.begin(), Case.Statistics.end());
        EXPECT_EQ(ReportSection(Report(), 5), Expected);
    }
}

TEST_F(FReportTest, FrameRatesAndQuarterSecondBuckets)
{
    // Disconnected samples: the receive rate line counts none of them; the buckets average every one.
    Sample(0.10, 50.f, 60.f, false);
    Sample(0.20, 100.f, 30.f, false);
    Sample(0.30, 40.f, 0.f, false);
    Sample(0.40, 80.f, 12.f, false);
    // The rates 50, 100, 40 and 80 average to 67.5. The first three samples fill the first bucket,
    // (50+100+40)/3 = 63.3 FPS and (60+30+0)/3 = 30 Hz, and the fourth alone fills the second.
    EXPECT_EQ(ReportSection(Report(), 6), (std::vector<std::string>{
                                              "- Viewport framerate: avg 67.5 FPS | min 40.0 FPS | max 100.0 FPS",
                                              "- Mocap receive rate: avg 0.0 Hz  | min 0.0 Hz  | max 0.0 Hz",
                                              "",
                                              "--- Sampling waveform (0.25 s buckets) ---",
                                              "  [ 0.00s ~  0.30s] viewport:  63.3 FPS | mocap:  30.0 Hz ",
                                              "  [ 0.30s ~  0.40s] viewport:  80.0 FPS | mocap:  12.0 Hz ",
                                          }));

    // Connected samples with a rate count; a connected sample without one does not.
    Recorder().StartRecording(60.f);
    // Only the connected samples with a nonzero rate, 58 and 62, enter the receive rate, giving an
    // average of 60, a minimum of 58 and a maximum of 62. The connected 0 Hz sample and the
    // disconnected 90 Hz sample are left out.
    Sample(0.05, 60.f, 58.f, true);
    Sample(0.10, 60.f, 0.f, true);
    Sample(0.15, 60.f, 62.f, true);
    Sample(0.20, 60.f, 90.f, false);
    const std::vector<std::string> Rates = ReportSection(Report(), 6);
    ASSERT_GE(Rates.size(), 2u);
    // Only the receive-rate line is checked; the bucket lines are covered by the first half of the
    // test.
    EXPECT_EQ(Rates[1], "- Mocap receive rate: avg 60.0 Hz  | min 58.0 Hz  | max 62.0 Hz");
}

TEST_F(FReportTest, AdviceFollowsTheViewportFrameRate)
{
    const std::string Tip = "\U0001F4A1 [High-refresh smoothing tip] Viewport framerate is above 100 FPS. Enable [Enable Frame Interpolation] "
                            "on the anim blueprint node to remove the micro-stutter caused by unsynchronized 60 Hz mocap sampling.";
    const std::vector<std::string> LowFps = {
        "\u26A0\uFE0F [Viewport framerate too low] Viewport framerate is below 25 FPS. Possible causes:",
        "   1. The viewport is not in Realtime mode (press Ctrl+R to enable it).",
        "   2. The editor lost focus, which triggered background throttling.",
    };
    struct FCase
    {
        float Fps;
        bool bInterpolation;
        std::vector<std::string> Advice; // after the link line
    };
    // Without interpolation only 120 FPS gets the tip, and 60 FPS gets nothing. At 20 FPS the
    // low-framerate warning is given even with interpolation on.
    const FCase Cases[] = {
        {120.f, false, {Tip}},
        {120.f, true, {}}, // smoothing is on already
        {60.f, false, {}},
        {20.f, true, LowFps},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(testing::Message() << Case.Fps << " FPS, interpolation " << Case.bInterpolation);
        FKivamotNodeConfigSnapshot Config;
        Config.bEnableInterpolation = Case.bInterpolation;
        // The snapshot is passed in before the recording restarts, and the expected advice shows
        // it is still read afterwards.
        Recorder().UpdateNodeConfig(Config);
        Recorder().StartRecording(60.f);
        Sample(0.1, Case.Fps, 0.f, false);
        Sample(0.2, Case.Fps, 0.f, false);
        // Every sample is disconnected, so the connection error always comes first.
        std::vector<std::string> Expected = {"\u274C [Mocap not connected] Not connected to the Kivamot host app (port 7690). "
                                             "Make sure the Kivamot app is running and streaming."};
        Expected.insert(Expected.end(), Case.Advice.begin(), Case.Advice.end());
        EXPECT_EQ(ReportSection(Report(), 7), Expected);
    }
}

TEST_F(FReportTest, CharacterAndBoneMappings)
{
    FKivamotBoneMappingInfo Context;
    Context.SkeletalMeshName = TEXT("SK_Mannequin");
    Context.SkeletonName = TEXT("UE4_Mannequin_Skeleton");
    Context.TotalBones = 68;
    Context.CurrentLOD = 1;
    Context.RetargetAssetName = TEXT("BP_MannequinMap_C");
    // One mapping per joint, keyed by its diagnostic label with the value bone_<joint name>. The
    // report lists them in joint order, as the index checks below rely on.
    for (const FKivamotJointInfo& Joint : KivamotJoints)
    {
        Context.BoneMappings.Add(Joint.DiagnosticLabel, FString::Printf(TEXT("bone_%s"), *Joint.Name->ToString()));
    }
    Recorder().UpdateSkeletalContext(Context);
    std::vector<std::string> Lines = ReportSection(Report(), 3);
    // The 30 lines are 5 header lines, one line per mapped joint and one summary line.
    ASSERT_EQ(Lines.size(), 5u + 24u + 1u);
    EXPECT_EQ(std::vector<std::string>(Lines.begin(), Lines.begin() + 5),
              (std::vector<std::string>{"- Skeletal Mesh: SK_Mannequin", "- Skeleton: UE4_Mannequin_Skeleton", "- Total bones: 68 | current LOD: 1",
                                        "- Retarget Asset: BP_MannequinMap_C", "- 24 core bone mappings:"}));
    // Labels padded to 16 characters and names to 24; a longer label is not cut.
    EXPECT_EQ(Lines[5], "  \u2713  Pelvis (pelvis)  -> bone_pelvis             ");
    EXPECT_EQ(Lines[5 + 16], "  \u2713  L_Shoulder (left upper arm) -> bone_l_shoulder         ");
    EXPECT_EQ(Lines.back(), "\u2713 All 24 bones are mapped and bound successfully.");

    // Empty and "None" in any case are unmapped.
    Context.BoneMappings[TEXT("L_Hip (left thigh)")] = TEXT("none");
    Context.BoneMappings[TEXT("Head (head)")] = TEXT("");
    Context.BoneMappings[TEXT("R_Hand (right palm)")] = TEXT("NONE");
    Recorder().UpdateSkeletalContext(Context);
    Lines = ReportSection(Report(), 3);
    // The count is unchanged because unmapped joints are still listed, each with the warning
    // suffix.
    ASSERT_EQ(Lines.size(), 30u);
    // L_Hip, Head and R_Hand are the 2nd, 16th and 24th joints. An unmapped line shows the stored
    // name, padded like a mapped one.
    EXPECT_EQ(Lines[5 + 1], "  \u274C L_Hip (left thigh) -> none                     [warning: unmapped / None]");
    EXPECT_EQ(Lines[5 + 15], "  \u274C Head (head)      ->                          [warning: unmapped / None]");
    EXPECT_EQ(Lines[5 + 23], "  \u274C R_Hand (right palm) -> NONE                     [warning: unmapped / None]");
    EXPECT_EQ(Lines[5 + 2], "  \u2713  R_Hip (right thigh) -> bone_r_hip              ") << "the mapping order is the joint order";
    EXPECT_EQ(Lines.back(), "\u26A0\uFE0F 3 bones are unmapped! The matching body parts may not be driven by mocap.");
}

TEST_F(FReportTest, NodeConfigSnapshot)
{
    FKivamotNodeConfigSnapshot Config;
    // Fields left unset keep their defaults, which the expected lines show as auto submit On, hold
    // pose On, and skeleton throttle and thread lock Off.
    Config.bAutoConnect = false;
    Config.bEnableInterpolation = true;
    Config.InterpolationSpeed = 22.4f;
    Config.DropoutTimeout = 0.7f;
    Config.bZeroAllocStaticSubject = true;
    Recorder().UpdateNodeConfig(Config);
    EXPECT_EQ(ReportSection(Report(), 4),
              (std::vector<std::string>{
                  "- Auto-connect mocap (Connect Kivamot): Off",
                  "- Auto submit skeleton data: On",
                  "- Enable Frame Interpolation: On (rate: 22.4)",
                  "- Hold Pose On Dropout: On (timeout: 0.7s)",
                  "- Experimental switches: skeleton throttle=Off | zero allocation=On | thread lock optimization=Off",
              }));
}

TEST_F(FReportTest, RenderSettingsTheHostChose)
{
    // The host sets what a user would set in the console, and a project may have the UE5 switches.
    IConsoleManager& Console = IConsoleManager::Get();
    // Console values are set with console priority. A numeric cap is printed with one decimal and
    // no "(unlimited)" note.
    Console.FindConsoleVariable(TEXT("t.MaxFPS"))->Set(TEXT("144"), ECVF_SetByConsole);
    Console.FindConsoleVariable(TEXT("r.VSync"))->Set(TEXT("1"), ECVF_SetByConsole);
    Console.FindConsoleVariable(TEXT("r.ScreenPercentage"))->Set(TEXT("75"), ECVF_SetByConsole);
    // The UE5 switches are registered here: r.Nanite at 0 reads Disabled, and the Lumen switch at
    // 2 reads Enabled.
    Console.RegisterConsoleVariable(TEXT("r.Nanite"), 0, TEXT(""));
    Console.RegisterConsoleVariable(TEXT("r.Lumen.DiffuseIndirect.Allow"), 2, TEXT(""));
    // Levels 0, 1, 2 and 4 print as Low, Medium, High and Cinematic. The out-of-range values -1
    // and 5 print as Custom with their number.
    Scalability::FQualityLevels Levels;
    Levels.ViewDistanceQuality = 0;
    Levels.AntiAliasingQuality = 1;
    Levels.ShadowQuality = 2;
    Levels.PostProcessQuality = 4;
    Levels.TextureQuality = -1;
    Levels.EffectsQuality = 5;
    Levels.FoliageQuality = 1;
    Scalability::SetQualityLevels(Levels);
    EXPECT_EQ(ReportSection(Report(), 2), (std::vector<std::string>{
                                              "- Frame rate cap (t.MaxFPS): 144.0 ",
                                              "- V-Sync (r.VSync): Enabled",
                                              "- Screen render percentage: 75.0%",
                                              "- Lumen global illumination: Enabled",
                                              "- Nanite virtualized geometry: Disabled",
                                              "- Global quality level:",
                                              "  * View distance: Low | Anti-aliasing: Medium | Shadows: High | Post processing: Cinematic",
                                              "  * Textures: Custom (-1) | Effects: Custom (5) | Vegetation: Medium",
                                          }));
    // The hardware section stays the fixed machine's lines whatever the render settings are.
    EXPECT_EQ(ReportSection(Report(), 1), FFixedMachine::HardwareLines());
}
