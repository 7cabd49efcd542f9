#include "kivamot_profiler.h"

#include "EngineTestHelpers.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "ReportTestHelpers.h"
#include "RuntimeModuleFixture.h"

#include <chrono>
#include <cmath>
#include <future>
#include <limits>
#include <memory>
#include <thread>

namespace
{
constexpr double T0 = 16777216.0 + 1000.0;

class FProfilerTest : public FRuntimeModuleFixture
{
protected:
    void SetUp() override
    {
        FRuntimeModuleFixture::SetUp();
        Machine = std::make_unique<kivamot::test::FFixedMachine>(Root / "Machine");
        UE::StandIn::SetTestClock(T0);
    }
    void TearDown() override
    {
        // Leave the singleton idle for the next test in this process.
        UE::StandIn::SetTestClock(T0 + 1e6);
        Recorder().SampleFrame(0.016f, 0.f, false);
        UE::StandIn::ClearTestClock();
        Machine.reset();
        FRuntimeModuleFixture::TearDown();
    }
    static FKivamotProfiler& Recorder() { return FKivamotProfiler::Get(); }

    // The report without its first "Generated at" line, which names the second it was made in.
    static std::string WithoutTimestamp(const std::string& Report)
    {
        const size_t Line = Report.find("Generated at: ");
        return Line == std::string::npos ? Report : Report.substr(0, Line) + Report.substr(Report.find('\n', Line) + 1);
    }

    std::unique_ptr<kivamot::test::FFixedMachine> Machine;
};
}

TEST_F(FProfilerTest, DurationIsAtLeastOneSecondAndAtMostOneHour)
{
    const float Inf = std::numeric_limits<float>::infinity();
    struct FCase
    {
        float Requested;
        float Recorded;
    };
    const FCase Cases[] = {
        {0.2f, 1.f},
        {0.f, 1.f},
        {-5.f, 1.f},
        {-Inf, 1.f},
        {std::numeric_limits<float>::quiet_NaN(), 1.f},
        {12.5f, 12.5f},
        {3600.f, 3600.f},
        {3600.5f, 3600.f},
        // Durations whose reservation of 120 entries per second would overflow an int32 or take gigabytes.
        {1e6f, 3600.f},
        {std::numeric_limits<float>::max(), 3600.f},
        {Inf, 3600.f},
    };
    for (const FCase& Case : Cases)
    {
        FLogCapture Log;
        Recorder().StartRecording(Case.Requested);
        EXPECT_EQ(Recorder().GetDuration(), Case.Recorded) << Case.Requested;
        // Cutting a request short is said, so that a user who asked for more knows why it ended.
        EXPECT_EQ(Log.Count("A recording lasts at most 3600 seconds", ELogVerbosity::Warning),
                  Case.Requested > 3600.f ? 1u : 0u)
            << Case.Requested;
    }
}

TEST_F(FProfilerTest, AnEndlessRequestEndsByItselfAfterAnHour)
{
    Recorder().StartRecording(std::numeric_limits<float>::infinity());
    UE::StandIn::SetTestClock(T0 + 3599.5);
    Recorder().SampleFrame(0.016f, 60.f, true);
    EXPECT_TRUE(Recorder().IsRecording());
    EXPECT_FLOAT_EQ(Recorder().GetRemainingTime(), 0.5f);
    UE::StandIn::SetTestClock(T0 + 3600.0);
    Recorder().SampleFrame(0.016f, 60.f, true);
    EXPECT_FALSE(Recorder().IsRecording());
    EXPECT_EQ(Recorder().GetFrameSamples().Num(), 1);
}

TEST_F(FProfilerTest, ProgressAndRemainingTimeFollowTheClock)
{
    EXPECT_FALSE(Recorder().IsRecording());
    EXPECT_EQ(Recorder().GetProgress(), 0.f);
    EXPECT_EQ(Recorder().GetRemainingTime(), 0.f);
    FLogCapture Capture;
    Recorder().StartRecording(4.f);
    EXPECT_EQ(Capture.Matching("[Kivamot Profiler]", ELogVerbosity::Display),
              std::vector<std::string>{"[Kivamot Profiler] Started deep diagnostic recording for 4.0 seconds..."});
    UE::StandIn::SetTestClock(T0 + 1.0);
    EXPECT_FLOAT_EQ(Recorder().GetProgress(), 0.25f);
    EXPECT_FLOAT_EQ(Recorder().GetRemainingTime(), 3.f);
    UE::StandIn::SetTestClock(T0 + 9.0);
    EXPECT_TRUE(Recorder().IsRecording()) << "only a frame sample ends a recording";
    EXPECT_EQ(Recorder().GetProgress(), 1.f);
    EXPECT_EQ(Recorder().GetRemainingTime(), 0.f);
    Recorder().SampleFrame(0.016f, 60.f, true);
    EXPECT_FALSE(Recorder().IsRecording());
    EXPECT_EQ(Recorder().GetProgress(), 0.f);
}

TEST_F(FProfilerTest, SamplesArrivalsAndTheEndingSample)
{
    FLogCapture Capture;
    Recorder().RecordPacketArrival(T0 - 1.0); // before any recording: dropped
    Recorder().StartRecording(1.f);
    UE::StandIn::SetTestClock(T0 + 0.25);
    Recorder().SampleFrame(0.02f, 59.5f, true);
    Recorder().SampleFrame(0.f, 0.f, false); // delta 0: frame rate stored as 0
    Recorder().RecordPacketArrival(T0 + 0.2);
    Recorder().RecordPacketArrival(T0 + 0.216);
    UE::StandIn::SetTestClock(T0 + 1.0);
    Recorder().SampleFrame(0.016f, 60.f, true); // finds the time up: report, not stored
    Recorder().RecordPacketArrival(T0 + 1.01); // after the stop: dropped

    const TArray<FKivamotFrameSample> Samples = Recorder().GetFrameSamples();
    ASSERT_EQ(Samples.Num(), 2);
    EXPECT_FLOAT_EQ(Samples[0].Elapsed, 0.25f);
    EXPECT_FLOAT_EQ(Samples[0].ViewportFps, 50.f);
    EXPECT_FLOAT_EQ(Samples[0].MocapHz, 59.5f);
    EXPECT_TRUE(Samples[0].bConnected);
    EXPECT_EQ(Samples[1].ViewportFps, 0.f);
    EXPECT_FALSE(Samples[1].bConnected);
    EXPECT_EQ(Recorder().GetPacketArrivals(), (TArray<double>{T0 + 0.2, T0 + 0.216}));

    const FString Path = Recorder().GetLastReportFilePath();
    EXPECT_TRUE(Path.StartsWith(FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Logs/Kivamot_Diagnostic_Report_")))) << Utf8(Path);
    EXPECT_TRUE(Path.EndsWith(TEXT(".txt")));
    // The file is the report as UTF-8 without a byte-order mark.
    TArray<uint8> Bytes;
    ASSERT_TRUE(FFileHelper::LoadFileToArray(Bytes, *Path));
    const std::string Written(reinterpret_cast<const char*>(Bytes.GetData()), Bytes.Num());
    EXPECT_EQ(Written.compare(0, 3, "==="), 0) << "no byte-order mark";
    EXPECT_EQ(WithoutTimestamp(Written), WithoutTimestamp(Utf8(Recorder().GenerateReportString())));
    EXPECT_NE(Written.find("\u25CB Not connected"), std::string::npos) << "symbols encoded as UTF-8";
    EXPECT_EQ(Capture.Count("[Kivamot Profiler] Deep diagnostic report successfully saved to: " + Utf8(Path), ELogVerbosity::Display), 1u);
    EXPECT_EQ(UE::StandIn::GetExploredFolders().Last(), Path);
    // Without a desktop the file browser cannot open: the user is told where the report is.
    EXPECT_EQ(Capture.Count("No desktop to show it in a file browser; it is at: " + Utf8(Path), ELogVerbosity::Display), 1u);
}

TEST_F(FProfilerTest, RestartDropsWhatWasCollected)
{
    Recorder().StartRecording(5.f);
    Recorder().SampleFrame(0.016f, 60.f, true);
    Recorder().RecordPacketArrival(T0);
    Recorder().StartRecording(5.f);
    EXPECT_EQ(Recorder().GetFrameSamples().Num(), 0);
    EXPECT_EQ(Recorder().GetPacketArrivals().Num(), 0);
}

TEST_F(FProfilerTest, StoppingWithNothingRecordedDoesNothing)
{
    // Leave the recorder idle with no samples: a recording that ended before any frame.
    Recorder().StartRecording(1.f);
    UE::StandIn::SetTestClock(T0 + 2.0);
    Recorder().SampleFrame(0.016f, 60.f, true);
    const FString Before = Recorder().GetLastReportFilePath();
    FLogCapture Capture;
    Recorder().StartRecording(1.f);
    Recorder().StopRecordingAndGenerateReport(); // a recording runs: a report
    EXPECT_EQ(Capture.Count("successfully saved"), 1u);
    Recorder().StopRecordingAndGenerateReport(); // idle and no samples: nothing
    EXPECT_EQ(Capture.Count("successfully saved"), 1u);
    EXPECT_EQ(Capture.Count("Failed to save"), 0u);
}

TEST_F(FProfilerTest, AFailedWriteIsAnErrorAndKeepsThePath)
{
    // A file where the Saved folder should be makes the folder impossible to create.
    FFileHelper::SaveStringToFile(FString(TEXT("x")), *FPaths::ProjectSavedDir().LeftChop(1));
    FLogCapture Capture;
    Recorder().StartRecording(1.f);
    Recorder().StopRecordingAndGenerateReport();
    const FString Path = Recorder().GetLastReportFilePath();
    EXPECT_FALSE(Path.IsEmpty());
    EXPECT_EQ(Capture.Matching("[Kivamot Profiler] Failed", ELogVerbosity::Error),
              std::vector<std::string>{"[Kivamot Profiler] Failed to save diagnostic report to: " + Utf8(Path)});
    EXPECT_EQ(Capture.Count("successfully saved"), 0u);
    EXPECT_FALSE(Recorder().IsRecording());

    // Once the folder can be made, the recorder records and saves again.
    ASSERT_TRUE(IFileManager::Get().Delete(*FPaths::ProjectSavedDir().LeftChop(1)));
    Recorder().StartRecording(1.f);
    EXPECT_TRUE(Recorder().IsRecording());
    UE::StandIn::SetTestClock(T0 + 1.5);
    Recorder().SampleFrame(0.016f, 60.f, true);
    EXPECT_FALSE(Recorder().IsRecording());
    EXPECT_EQ(Capture.Count("[Kivamot Profiler] Deep diagnostic report successfully saved to: ", ELogVerbosity::Display), 1u);
    EXPECT_TRUE(FPaths::FileExists(Recorder().GetLastReportFilePath()));
}

TEST_F(FProfilerTest, PacketsFromAnotherThreadWhileFramesAreSampled)
{
    Recorder().StartRecording(100.f);
    std::thread SdkThread([] {
        for (int32 i = 0; i < 2000; ++i)
        {
            Recorder().RecordPacketArrival(T0 + i * 0.001);
        }
    });
    for (int32 i = 0; i < 2000; ++i)
    {
        Recorder().SampleFrame(0.016f, 60.f, true);
        Recorder().UpdateNodeConfig(FKivamotNodeConfigSnapshot());
        (void)Recorder().GetProgress();
    }
    SdkThread.join();
    EXPECT_EQ(Recorder().GetPacketArrivals().Num(), 2000);
    EXPECT_EQ(Recorder().GetFrameSamples().Num(), 2000);
}

namespace
{
// When the line saying the report was saved is logged, records a packet arrival from another thread,
// as the SDK thread would, and waits a bounded time for that call to return.
class FPacketOnReportSaved : public FOutputDevice
{
public:
    FPacketOnReportSaved() { GLog->AddOutputDevice(this); }
    ~FPacketOnReportSaved() override
    {
        GLog->RemoveOutputDevice(this);
        Join();
    }

    void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName&) override
    {
        if (!FString(V).Contains(TEXT("Deep diagnostic report successfully saved to")) || SdkThread.joinable())
        {
            return;
        }
        std::packaged_task<void()> Arrival([] { FKivamotProfiler::Get().RecordPacketArrival(T0 + 0.5); });
        std::future<void> Returned = Arrival.get_future();
        SdkThread = std::thread(std::move(Arrival));
        // Only a deadlock guard: a free lock is taken at once.
        bReturnedWhileSaving = Returned.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    }

    // Called once the recorder has let go of its lock, or a thread blocked on it would never end.
    void Join()
    {
        if (SdkThread.joinable())
        {
            SdkThread.join();
        }
    }

    bool bReturnedWhileSaving = false;

private:
    std::thread SdkThread;
};
}

TEST_F(FProfilerTest, PacketArrivalsDoNotWaitWhileTheReportIsSaved)
{
    for (bool bEndingSample : {true, false})
    {
        Recorder().StartRecording(1.f);
        UE::StandIn::SetTestClock(T0 + 2.0);
        FPacketOnReportSaved Hook;
        if (bEndingSample)
        {
            Recorder().SampleFrame(0.016f, 60.f, true);
        }
        else
        {
            Recorder().StopRecordingAndGenerateReport();
        }
        Hook.Join();
        EXPECT_TRUE(Hook.bReturnedWhileSaving) << (bEndingSample ? "stopped by a frame sample" : "stopped by a call");
        EXPECT_FALSE(Recorder().IsRecording());
        EXPECT_EQ(Recorder().GetPacketArrivals().Num(), 0) << "arrivals after the stop are dropped";
    }
}
