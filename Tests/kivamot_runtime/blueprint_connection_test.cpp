// The Blueprint connection functions against a capture application on 7690, as a game script or the
// control panel calls them.
#include "KivamotLivelinkBluePrintManager.h"

#include "kivamot_profiler.h"

#include "HAL/PlatformTime.h"
#include "SourceFixture.h"

namespace
{
// Fixture whose tests drive the Blueprint manager's static functions against a capture app on
// 7690. The source instance and the configured port are static on FKivamotSource, so they outlast
// a test unless reset.
class FBlueprintConnectionTest : public FSourceFixture
{
protected:
    using Manager = UKivamotLivelinkBluePrintManager;

    void TearDown() override
    {
        // Several tests set the configured port to 7777 or change it through a connect. Restoring
        // 7690 here keeps a later test in the same process from starting with another test's port.
        FKivamotSource::SetConfiguredPort(7690);
        FSourceFixture::TearDown();
    }

    std::unique_ptr<kivamot::test::FTestProcess> StartAppOn7690(std::vector<std::string> Extra = {})
    {
        uint16 Port = 7690;
        auto App = StartApp(Port, std::move(Extra));
        // Every connect in this file targets 7690, so the test fails here if Port no longer reads
        // 7690 after StartApp.
        EXPECT_EQ(Port, 7690);
        return App;
    }

    // Connects on 7690 with no current source and waits for the stream, until Live Link has taken the
    // subject in, as it has a frame or two after the first packet when a user acts. (A subject pushed and
    // removed within one engine frame is created after its removal: the client takes removals in first.)
    FKivamotSourcePtr ConnectAndReceive()
    {
        Manager::ConnectToKivamotLivelinkSource(7690);
        FKivamotSourcePtr Source = FKivamotSource::GetInstance();
        EXPECT_TRUE(Source.IsValid());
        // The wait needs all three at once: an open connection, a positive receive rate and a
        // valid kivamot subject. Connecting alone does not yet mean Live Link has the subject.
        EXPECT_TRUE(WaitUntil([this] {
            return Manager::IsConnectedToKivamot() && Manager::GetMocapFrameRate() > 0.f &&
                   Client->IsSubjectValid(FLiveLinkSubjectName(FName(TEXT("kivamot"))));
        }));
        return Source;
    }

    bool IsRegisteredWithLiveLink() const
    {
        const TArray<FGuid> Sources = Client->GetSources();
        // Exactly one source must exist and be of type Kivamot, so a second registration made by a
        // reconnect would also fail this check.
        return Sources.Num() == 1 && Client->GetSourceType(Sources[0]).ToString() == TEXT("Kivamot");
    }
};
}

TEST_F(FBlueprintConnectionTest, ConnectCreatesTheCurrentSourceAndReceives)
{
    auto App = StartAppOn7690();
    // The configured port is set to 7777 before connecting. This shows that the explicit 7690
    // argument decides the new source's port, and that the configured value stays 7777.
    FKivamotSource::SetConfiguredPort(7777);
    FLogCapture Capture;
    EXPECT_FALSE(Manager::IsConnectedToKivamot());
    EXPECT_EQ(Manager::GetMocapFrameRate(), 0.f) << "no source";
    const FKivamotSourcePtr Source = ConnectAndReceive();
    ASSERT_TRUE(Source.IsValid());
    // The capture starts after SetConfiguredPort, so the one Display line matched is the connect's
    // own.
    EXPECT_EQ(Capture.Matching("[Kivamot] Starting", ELogVerbosity::Display),
              std::vector<std::string>{"[Kivamot] Starting and creating Kivamot LiveLink source on port: 7690"});
    EXPECT_EQ(Source->GetPort(), 7690);
    EXPECT_TRUE(IsRegisteredWithLiveLink());
    EXPECT_EQ(FKivamotSource::GetConfiguredPort(), 7777) << "creating a source leaves the configured port alone";
    EXPECT_TRUE(Client->IsSubjectValid(FLiveLinkSubjectName(FName(TEXT("kivamot")))));
}

TEST_F(FBlueprintConnectionTest, ConnectOnPortZeroRestartsTheSourceAndFallsBack)
{
    auto App = StartAppOn7690();
    const FKivamotSourcePtr Source = ConnectAndReceive();
    ASSERT_TRUE(Source.IsValid());
    FKivamotSource::SetConfiguredPort(7777);
    FLogCapture Capture;
    // A connect on 0 while a source exists restarts that same source and creates none, so no
    // "Starting and creating" line appears. The stored port becomes 7690. The source first tries
    // port 0, logs one warning on the failed attempt, then falls back to 7690 where the app
    // streams.
    Manager::ConnectToKivamotLivelinkSource(0);
    EXPECT_EQ(FKivamotSource::GetInstance(), Source) << "a connect with a source present reuses it";
    EXPECT_EQ(FKivamotSource::GetConfiguredPort(), 7690) << "0 is stored as 7690";
    // Port 0 answers nothing: the first failed attempt falls back to 7690, where the stream is.
    EXPECT_TRUE(WaitUntil([&] { return Capture.Count("No mocap data on custom port 0", ELogVerbosity::Warning) == 1; }));
    EXPECT_TRUE(WaitUntil([&] { return Source->GetPort() == 7690 && Manager::IsConnectedToKivamot(); }));
    EXPECT_EQ(Capture.Count("Starting and creating"), 0u);
}

TEST_F(FBlueprintConnectionTest, DisconnectKeepsTheSourceRegisteredForTheNextConnect)
{
    auto App = StartAppOn7690();
    const FKivamotSourcePtr Source = ConnectAndReceive();
    ASSERT_TRUE(Source.IsValid());
    FLogCapture Capture;
    // Disconnecting stops the source as a user stop and closes the connection. The instance and
    // its Live Link registration stay, so the next connect reuses them.
    Manager::DisconnectToKivamotLivelinkSource();
    EXPECT_EQ(Capture.Matching("Disconnecting", ELogVerbosity::Display),
              std::vector<std::string>{"[Kivamot] Disconnecting Kivamot LiveLink source..."});
    EXPECT_FALSE(Manager::IsConnectedToKivamot());
    EXPECT_TRUE(Source->IsUserStopped());
    EXPECT_EQ(FKivamotSource::GetInstance(), Source);
    EXPECT_TRUE(IsRegisteredWithLiveLink());
    // The client takes the subject's removal on an engine frame, so the subject is only checked
    // after one has run.
    EngineFrame();
    EXPECT_FALSE(Client->IsSubjectValid(FLiveLinkSubjectName(FName(TEXT("kivamot"))))) << "its subject is cleared";

    // A reconnect clears the user-stopped flag and streams again on the same instance.
    Manager::ConnectToKivamotLivelinkSource(7690);
    EXPECT_FALSE(Source->IsUserStopped());
    EXPECT_TRUE(WaitUntil([] { return Manager::IsConnectedToKivamot() && Manager::GetMocapFrameRate() > 0.f; }));
    EXPECT_EQ(FKivamotSource::GetInstance(), Source);
}

TEST_F(FBlueprintConnectionTest, FrameRateReadsZeroHalfASecondAfterTheLastPacket)
{
    // The app streams for 1.5 seconds, then sends nothing for 30, so no further packet can move
    // the last-packet time while the clock is pinned.
    auto App = StartAppOn7690({"--stall-after", "1.5", "--stall-for", "30"});
    const FKivamotSourcePtr Source = ConnectAndReceive();
    ASSERT_TRUE(Source.IsValid());
    ASSERT_TRUE(App->WaitForLine("stall: sending nothing")) << App->Output();
    // Let the last frames sent before the stall arrive, then freeze the clock around the last one.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Derives the absolute time of the last packet from the real clock minus its age. If it was at
    // 100.0, the test clock at 100.45 must still give a positive rate and at 100.55 a rate of
    // zero, so the cutoff lies between the two.
    const double LastPacket = FPlatformTime::Seconds() - Source->SecondsSinceLastPacket();
    UE::StandIn::SetTestClock(LastPacket + 0.45);
    EXPECT_GT(Manager::GetMocapFrameRate(), 0.f);
    UE::StandIn::SetTestClock(LastPacket + 0.55);
    EXPECT_EQ(Manager::GetMocapFrameRate(), 0.f);
    EXPECT_TRUE(Manager::IsConnectedToKivamot()) << "the connection is still open";
}

TEST_F(FBlueprintConnectionTest, WithoutALiveLinkClientConnectOnlyLogs)
{
    auto App = StartAppOn7690();
    // With the LiveLink module unloaded there is no client. Disconnect with no source only logs,
    // connect logs its start line but leaves no instance, and the configured port stays 7690.
    FModuleManager::Get().UnloadModule(FName(TEXT("LiveLink")));
    FLogCapture Capture;
    Manager::DisconnectToKivamotLivelinkSource(); // no source: only the line
    Manager::ConnectToKivamotLivelinkSource(7690);
    EXPECT_EQ(Capture.Count("[Kivamot] Starting and creating Kivamot LiveLink source on port: 7690", ELogVerbosity::Display), 1u);
    EXPECT_EQ(Capture.Count("[Kivamot] Disconnecting Kivamot LiveLink source...", ELogVerbosity::Display), 1u);
    EXPECT_FALSE(FKivamotSource::GetInstance().IsValid());
    EXPECT_FALSE(Manager::IsConnectedToKivamot());
    EXPECT_EQ(Manager::GetMocapFrameRate(), 0.f);
    EXPECT_EQ(FKivamotSource::GetConfiguredPort(), 7690);
}

TEST_F(FBlueprintConnectionTest, DiagnosticRecordingFunctions)
{
    EXPECT_FALSE(Manager::IsDiagnosticRecording());
    FLogCapture Capture;
    // A request of 0.2 seconds is raised to the one-second minimum, which the logged duration of
    // 1.0 shows.
    Manager::StartDiagnosticRecording(0.2f);
    EXPECT_TRUE(Manager::IsDiagnosticRecording());
    EXPECT_EQ(Capture.Count("Started deep diagnostic recording for 1.0 seconds", ELogVerbosity::Display), 1u) << "at least one second";
    // The recording is stopped through the profiler itself, and the manager's pure query then
    // reads false.
    FKivamotProfiler::Get().StopRecordingAndGenerateReport();
    EXPECT_FALSE(Manager::IsDiagnosticRecording());
}
