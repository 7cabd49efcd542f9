#include "kivamot_pose_message.h"
#include "kivamot_source_settings.h"

#include "Misc/CommandLine.h"
#include "PoseRecordFixture.h"
#include "kivamot_ws_sdk_diagnostics.h"
#include "Roles/LiveLinkAnimationRole.h"
#include "Roles/LiveLinkAnimationTypes.h"
#include "SourceFixture.h"

#include <csignal>

// Trace lines are part of what these tests check.
static const bool bTraceCommandLine = FCommandLine::Set(TEXT("-KivamotTrace"));

namespace
{
constexpr double T0 = 16777216.0 + 5000.0;

using FSourceTest = FSourceFixture;

FLiveLinkSubjectFrameData Evaluate(ILiveLinkClient& Client, FName Subject)
{
    FLiveLinkSubjectFrameData Frame;
    Client.EvaluateFrame_AnyThread(FLiveLinkSubjectName(Subject), ULiveLinkAnimationRole::StaticClass(), Frame);
    return Frame;
}
}

TEST_F(FSourceTest, HostsThatCountAsLocal)
{
    uint16 LoopbackPort = 0;
    auto LoopbackApp = StartApp(LoopbackPort);
    uint16 OtherPort = 0;
    auto OtherApp = StartApp(OtherPort, {}, "127.0.0.2"); // a second loopback address: reached only as a remote host

    struct FCase
    {
        const TCHAR* Host;
        uint16 Port;
        bool bConnects;
    };
    const FCase Cases[] = {
        {TEXT(""), LoopbackPort, true},
        {TEXT("LOCALHOST"), LoopbackPort, true},
        {TEXT("0.0.0.0"), LoopbackPort, true},
        {TEXT("127.0.0.1"), LoopbackPort, true},
        {TEXT("127.0.0.2"), OtherPort, true},
        {TEXT("LocalHost"), OtherPort, false}, // local means 127.0.0.1, where nothing listens on that port
    };
    for (const FCase& Case : Cases)
    {
        TSharedPtr<FKivamotSource> Source = MakeIdleSource(Case.Port, Case.Host);
        EXPECT_EQ(Source->open(), Case.bConnects) << Utf8(Case.Host);
        EXPECT_EQ(Source->IsPortOpen(), Case.bConnects);
        EXPECT_EQ(Utf8(Source->GetSourceStatus().ToString()), Case.bConnects ? "Active" : "Connecting");
    }
}

TEST_F(FSourceTest, NamesTypeAndDefaults)
{
    TSharedPtr<FKivamotSource> Local = MakeIdleSource(7690);
    TSharedPtr<FKivamotSource> Remote = MakeIdleSource(7777, TEXT("10.1.2.3"));
    EXPECT_EQ(Utf8(Local->GetSourceType().ToString()), "Kivamot");
    EXPECT_EQ(Utf8(Local->GetSourceMachineName().ToString()), "WS:localhost:7690");
    EXPECT_EQ(Utf8(Remote->GetSourceMachineName().ToString()), "WS:10.1.2.3:7777");
    EXPECT_EQ(Utf8(Local->GetSubjectName().ToString()), "kivamot");
    Local->SetSubjectName(FName(TEXT("dancer")));
    EXPECT_EQ(Utf8(Local->GetSubjectName().ToString()), "dancer");
    Local->SetSubjectName(NAME_None);
    EXPECT_EQ(Utf8(Local->GetSubjectName().ToString()), "kivamot");
    EXPECT_EQ(Local->GetThreadPriority(), TPri_Highest);
    EXPECT_EQ(Local->SecondsSinceLastPacket(), 1e9);
    EXPECT_EQ(Local->GetMocapHz(), 0.f);
    EXPECT_FALSE(Local->IsSourceStillValid());
    EXPECT_EQ(Local->GetSettingsClass().Get(), UKivamotSourceSettings::StaticClass());

    FKivamotSource::SetConfiguredPort(0);
    EXPECT_EQ(FKivamotSource::GetConfiguredPort(), 7690);
    FKivamotSource::SetConfiguredPort(7777);
    EXPECT_EQ(FKivamotSource::GetConfiguredPort(), 7777);
    FKivamotSource::SetConfiguredPort(7690);
}

TEST_F(FSourceTest, PacketsBecomeOneSubjectAndTransformRuleFrames)
{
    FLogCapture Capture;
    TSharedPtr<FKivamotSource> Source = MakeIdleSource(7690);
    const FGuid Guid = Client->AddSource(Source);
    EXPECT_TRUE(Source->IsSourceStillValid());

    for (bool bZeroAlloc : {false, true})
    {
        FKivamotSource::bZeroAllocStaticSubject = bZeroAlloc;
        Source->SetSubjectName(FName(bZeroAlloc ? TEXT("zero") : TEXT("plain")));
        QuatMsg Msg = MakePoseRecord(0.1f, 0.2f, 0.3f, 0.9f);
        Msg.trans[2] = 0.97f;
        SetJointRotation(Msg, 5, 0, 0, 0, 1); // one unusable rotation
        UE::StandIn::SetTestClock(T0);
        Source->HandlePoseMessage(&Msg);
        UE::StandIn::SetTestClock(T0 + 0.25);
        Source->HandlePoseMessage(&Msg);

        const FLiveLinkSubjectFrameData Frame = Evaluate(*Client, Source->GetSubjectName());
        const FLiveLinkSkeletonStaticData* Skeleton = Frame.StaticData.Cast<FLiveLinkSkeletonStaticData>();
        const FLiveLinkAnimationFrameData* Pose = Frame.FrameData.Cast<FLiveLinkAnimationFrameData>();
        ASSERT_NE(Skeleton, nullptr);
        ASSERT_NE(Pose, nullptr);
        ASSERT_EQ(Skeleton->BoneNames.Num(), 24);
        EXPECT_EQ(Skeleton->BoneNames[18], FName(TEXT("l_elbow")));
        EXPECT_EQ(Skeleton->BoneParents[18], 16);

        TArray<FTransform> Expected;
        kivamot::ApplyJointTransformRule(Msg, T0 + 0.25, Expected);
        ASSERT_EQ(Pose->Transforms.Num(), 24);
        for (int32 i = 0; i < 24; ++i)
        {
            EXPECT_TRUE(Pose->Transforms[i].Equals(Expected[i], 0.f)) << i;
        }
        EXPECT_EQ(Pose->WorldTime.Time, T0 + 0.25);
        EXPECT_EQ(Pose->WorldTime.Offset, 0.0); // the frozen clock did not move while the frame was built
        EXPECT_EQ(Pose->MetaData.SceneTime.Time.GetFrame().Value, static_cast<int32>((T0 + 0.25) * 60.0));
        EXPECT_EQ(Pose->MetaData.SceneTime.Rate, FFrameRate(60, 1));
    }
    // Static data were pushed once per subject; the zero-allocation mode traces it.
    EXPECT_EQ(Client->GetSubjects(false, false).Num(), 2);
    EXPECT_EQ(Capture.Count("subject_add zero"), 1u);
    EXPECT_EQ(Capture.Count("subject_add plain"), 0u);

    Source->ManualStop(true);
    EXPECT_TRUE(Source->IsUserStopped());
    EXPECT_EQ(Client->GetSubjects(false, false).Num(), 0);
    EXPECT_EQ(Capture.Count("subject_remove n=2"), 1u);
    QuatMsg Late = MakePoseRecord();
    Source->HandlePoseMessage(&Late); // stopped: dropped
    EXPECT_EQ(Client->GetSubjects(false, false).Num(), 0);
    FKivamotSource::bZeroAllocStaticSubject = false;
    Client->RemoveSource(Guid);
}

TEST_F(FSourceTest, PacketGapIsTracedWithItsLength)
{
    FLogCapture Capture;
    TSharedPtr<FKivamotSource> Source = MakeIdleSource(7690);
    Client->AddSource(Source);
    const QuatMsg Msg = MakePoseRecord();
    UE::StandIn::SetTestClock(T0 + 100.0);
    Source->HandlePoseMessage(&Msg);
    UE::StandIn::SetTestClock(T0 + 100.1); // 0.1 s: no gap
    Source->HandlePoseMessage(&Msg);
    UE::StandIn::SetTestClock(T0 + 100.3);
    Source->HandlePoseMessage(&Msg);
    const auto Gaps = Capture.Matching("packet_gap=0.", ELogVerbosity::Warning);
    ASSERT_EQ(Gaps.size(), 1u);
    EXPECT_EQ(Gaps[0], "[RTrace] t=16782316.300 packet_gap=0.200");
    EXPECT_NEAR(Source->SecondsSinceLastPacket(), 0.0, 1e-9);
    UE::StandIn::AdvanceTestClock(2.5);
    EXPECT_NEAR(Source->SecondsSinceLastPacket(), 2.5, 1e-6);
}

TEST_F(FSourceTest, SceneTimeFrameNumberWrapsInsteadOfOverflowing)
{
    TSharedPtr<FKivamotSource> Source = MakeIdleSource(7690);
    Client->AddSource(Source);
    const QuatMsg Msg = MakePoseRecord();
    // trunc(seconds x 60) passes the largest int32 at 35791394.1333 platform seconds (about 219 days
    // of uptime); from there the frame number starts again at 0, every 2^31 frames.
    struct FCase
    {
        double Now;
        int32 Frame;
    };
    const FCase Cases[] = {
        {T0 + 0.25, 1006932975},
        {35791394.0, 2147483640},
        {35791394.125, 2147483647},
        {35791394.25, 7},                 // 2147483655 frames
        {35791394.25 + 86400.0, 5184007}, // a day later, still rising
        {1e8, 1705032704},                // about three years: 6e9 frames, wrapped twice
    };
    for (const FCase& Case : Cases)
    {
        UE::StandIn::SetTestClock(Case.Now);
        Source->HandlePoseMessage(&Msg);
        const FLiveLinkSubjectFrameData Frame = Evaluate(*Client, Source->GetSubjectName());
        const FLiveLinkAnimationFrameData* Pose = Frame.FrameData.Cast<FLiveLinkAnimationFrameData>();
        ASSERT_NE(Pose, nullptr);
        EXPECT_EQ(Pose->WorldTime.Time, Case.Now);
        EXPECT_EQ(Pose->MetaData.SceneTime.Time.GetFrame().Value, Case.Frame) << Case.Now;
        EXPECT_EQ(Pose->MetaData.SceneTime.Time.GetSubFrame(), 0.f);
        EXPECT_EQ(Pose->MetaData.SceneTime.Rate, FFrameRate(60, 1));
    }
}

TEST_F(FSourceTest, MissingSdkLeavesAnIdleSourceThatSaysWhy)
{
    FModuleManager::Get().UnloadModule(FName(TEXT("kivamot_runtime")));
    FLogCapture Capture;
    TSharedPtr<FKivamotSource> Source = MakeShared<FKivamotSource>(7690, FString());
    EXPECT_EQ(Capture.Count("[Kivamot] Mocap runtime library not loaded (Microsoft vc_redist.x64 is the usual cause). "
                            "Unreal Editor started normally; install it to enable mocap: ",
                            ELogVerbosity::Warning),
              1u);
    EXPECT_EQ(Capture.Count("New Kivamot Source created"), 0u) << "no thread without the SDK";
    EXPECT_FALSE(Source->open());
    EXPECT_TRUE(Source->ManualStart(7690)) << "still marked running";
    EXPECT_EQ(Utf8(Source->GetSourceStatus().ToString()), "Connecting");
    TArray<FVector> Joints, Out;
    Joints.SetNum(24);
    EXPECT_EQ(Source->CalculateAndRegisterToKivamot({}, {}, {}, {}, Joints, TEXT("xyz"), Out), -1);
}

TEST_F(FSourceTest, CommandletSkipsTheThreadAndManualStart)
{
    FLogCapture Capture;
    UE::StandIn::SetRunningCommandlet(true);
    TSharedPtr<FKivamotSource> Source = MakeShared<FKivamotSource>(7690, FString());
    EXPECT_EQ(Capture.Count("Kivamot: Skipped connection thread during Commandlet/Cooking mode.", ELogVerbosity::Warning), 1u);
    EXPECT_FALSE(Source->ManualStart(7690));
    UE::StandIn::SetRunningCommandlet(false);
}

TEST_F(FSourceTest, RateIsPacketsOverEachHalfSecondWindowAndZeroOnceStale)
{
    uint16 Port = 0;
    // Connected, but the application drops every frame: only the test's packets, on the test clock, count.
    auto App = StartApp(Port, {"--drop-every", "1"});
    TSharedPtr<FKivamotSource> Source = MakeIdleSource(Port);
    Client->AddSource(Source);
    ASSERT_TRUE(Source->open()) << App->Output();
    const QuatMsg Msg = MakePoseRecord();
    const auto PacketAt = [&](double Seconds) {
        UE::StandIn::SetTestClock(Seconds);
        Source->HandlePoseMessage(&Msg);
    };

    // The first packet finds the window start at 0 and closes a window at once: one packet over T0 seconds.
    PacketAt(T0);
    const float FirstWindowRate = static_cast<float>(1.0 / T0);
    EXPECT_EQ(Source->GetMocapHz(), FirstWindowRate);
    // 60 Hz: the window stays open until a packet 0.5 s after it opened, the 30th since.
    for (int32 i = 1; i < 30; ++i)
    {
        PacketAt(T0 + i / 60.0);
    }
    EXPECT_EQ(Source->GetMocapHz(), FirstWindowRate);
    PacketAt(T0 + 0.5);
    EXPECT_EQ(Source->GetMocapHz(), 60.f);
    // An uneven window: three packets inside, the fourth closes it 0.625 s after it opened.
    for (double Offset : {0.1, 0.3, 0.45})
    {
        PacketAt(T0 + 0.5 + Offset);
    }
    EXPECT_EQ(Source->GetMocapHz(), 60.f);
    PacketAt(T0 + 1.125);
    EXPECT_FLOAT_EQ(Source->GetMocapHz(), 6.4f); // 4 packets / 0.625 s

    // Half a second after the last packet the rate still shows; any later it is 0, the port still open.
    UE::StandIn::SetTestClock(T0 + 1.625);
    EXPECT_FLOAT_EQ(Source->GetMocapHz(), 6.4f);
    UE::StandIn::SetTestClock(T0 + 1.625 + 1.0 / 1024);
    EXPECT_EQ(Source->GetMocapHz(), 0.f);
    EXPECT_TRUE(Source->IsPortOpen());
}

TEST_F(FSourceTest, ManualStartKeepsTheThreadAndMovesToANewPort)
{
    uint16 PortA = 0, PortB = 0;
    auto AppA = StartApp(PortA);
    auto AppB = StartApp(PortB);
    FLogCapture Capture;
    TSharedPtr<FKivamotSource> Source = MakeRunningSource(PortA);
    EXPECT_EQ(Capture.Count("New Kivamot Source created on port: " + std::to_string(PortA), ELogVerbosity::Display), 1u);
    // The open flag goes up just before the line is written: wait for the line.
    ASSERT_TRUE(WaitUntil([&] { return Capture.Count("Kivamot SDK Connected on localhost:" + std::to_string(PortA) + "!", ELogVerbosity::Display) == 1; }));
    EXPECT_TRUE(Source->IsPortOpen());

    EXPECT_TRUE(Source->ManualStart(PortA));
    EXPECT_TRUE(Source->IsPortOpen()) << "the same port changes nothing";

    EXPECT_TRUE(Source->ManualStart(PortB));
    EXPECT_EQ(Source->GetPort(), PortB);
    ASSERT_TRUE(WaitUntil([&] { return Capture.Count("Kivamot SDK Connected on localhost:" + std::to_string(PortB) + "!") == 1; }));
    EXPECT_TRUE(Source->IsPortOpen());
    EXPECT_EQ(Capture.Count("_Restart"), 0u);

    // A user stop ends the loop; a start makes a new worker that connects again.
    Source->ManualStop(true);
    EXPECT_FALSE(Source->IsPortOpen());
    EXPECT_TRUE(Source->ManualStart(PortB));
    EXPECT_FALSE(Source->IsUserStopped());
    EXPECT_TRUE(WaitUntil([&] { return Source->IsPortOpen(); }));
}

TEST_F(FSourceTest, CurrentSourceIsSafeToCopyWhileReplaced)
{
    TSharedPtr<FKivamotSource> A = MakeIdleSource(7690);
    TSharedPtr<FKivamotSource> B = MakeIdleSource(7691);
    std::atomic<bool> bDone{false};
    std::thread Reader([&] {
        while (!bDone)
        {
            TSharedPtr<FKivamotSource> Copy = FKivamotSource::GetInstance();
            if (Copy.IsValid())
            {
                (void)Copy->GetPort();
            }
        }
    });
    for (int32 i = 0; i < 2000; ++i)
    {
        FKivamotSource::SetInstance(i % 2 ? A : B);
    }
    bDone = true;
    Reader.join();
    FKivamotSource::SetInstance(nullptr);
    EXPECT_EQ(A.GetSharedReferenceCount(), 1);
}

TEST_F(FSourceTest, ModuleShutDownStopsTheCurrentSourceAndLeavesItsSdkUsable)
{
    uint16 Port = 0;
    auto App = StartApp(Port);
    TSharedPtr<FKivamotSource> Source = MakeRunningSource(Port);
    FKivamotSource::SetInstance(Source);
    ASSERT_TRUE(WaitUntil([&] { return Source->IsPortOpen(); }));

    FModuleManager::Get().UnloadModule(FName(TEXT("kivamot_runtime")));
    EXPECT_FALSE(FKivamotSource::GetInstance().IsValid());
    EXPECT_FALSE(Source->IsPortOpen());
    // The Live Link client and this test still hold the source; its SDK calls must still work after
    // the module let go of the library.
    TArray<FVector> Joints, Out;
    Joints.SetNum(24);
    EXPECT_EQ(Source->CalculateAndRegisterToKivamot({}, {}, {}, {}, Joints, TEXT("xyz"), Out), KIVAMOT_WS_SDK_E_NOT_CONNECTED)
        << "the call reached the SDK, which refuses it: not connected";
    Source.Reset();
    FModuleManager::Get().UnloadModule(FName(TEXT("LiveLink"))); // drops the client's reference: the source dies
}
