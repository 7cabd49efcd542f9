#include "kivamot_pose_message.h"
#include "kivamot_source_settings.h"

#include "HAL/RunnableThread.h"
#include "HAL/ThreadManager.h"
#include "Misc/CommandLine.h"
#include "PoseRecordFixture.h"
#include "kivamot_ws_sdk_diagnostics.h"
#include "Roles/LiveLinkAnimationRole.h"
#include "Roles/LiveLinkAnimationTypes.h"
#include "SourceFixture.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

// Trace lines are part of what these tests check.
static const bool bTraceCommandLine = FCommandLine::Set(TEXT("-KivamotTrace"));

namespace
{
constexpr double T0 = 16777216.0 + 5000.0;

using FSourceTest = FSourceFixture;

// The subject's frame at the next engine frame.
FLiveLinkSubjectFrameData Evaluate(ILiveLinkClient& Client, FName Subject)
{
    FSourceFixture::EngineFrame();
    FLiveLinkSubjectFrameData Frame;
    Client.EvaluateFrame_AnyThread(FLiveLinkSubjectName(Subject), ULiveLinkAnimationRole::StaticClass(), Frame);
    return Frame;
}

// The names of the source worker threads whose objects exist.
std::vector<std::string> SourceWorkerNames()
{
    std::vector<std::string> Names;
    FThreadManager::Get().ForEachThread([&Names](uint32, FRunnableThread* Thread) {
        const std::string Name = Utf8(Thread->GetThreadName());
        if (Name.rfind("FKivamotSource_", 0) == 0)
        {
            Names.push_back(Name);
        }
    });
    return Names;
}

// Holds whichever thread writes a log line containing Needle inside the log call until Release, or
// for at most five seconds, so a test can act while that thread is known to be busy.
class FLogGate : public FOutputDevice
{
public:
    explicit FLogGate(std::string InNeedle) : Needle(MoveTemp(InNeedle)) { GLog->AddOutputDevice(this); }
    ~FLogGate() override
    {
        Release();
        GLog->RemoveOutputDevice(this);
    }

    void Serialize(const TCHAR* V, ELogVerbosity::Type, const FName&) override
    {
        if (std::string(TCHAR_TO_UTF8(V)).find(Needle) == std::string::npos)
        {
            return;
        }
        std::unique_lock<std::mutex> Lock(Mutex);
        bHeld = true;
        Changed.notify_all();
        Changed.wait_for(Lock, 5s, [this] { return bReleased; });
        bHeld = false;
    }

    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> Lock(Mutex);
        return Changed.wait_for(Lock, 10s, [this] { return bHeld; });
    }
    bool IsHeld()
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        return bHeld;
    }
    void Release()
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        bReleased = true;
        Changed.notify_all();
    }

private:
    const std::string Needle;
    std::mutex Mutex;
    std::condition_variable Changed;
    bool bHeld = false;
    bool bReleased = false;
};

// A source entry for the client when the test owns the source itself: the client takes subjects only
// from sources it holds.
class FPlaceholderSource final : public ILiveLinkSource
{
public:
    void ReceiveClient(ILiveLinkClient*, FGuid) override {}
    bool IsSourceStillValid() const override { return true; }
    bool RequestSourceShutdown() override { return true; }
    FText GetSourceType() const override { return FText::FromString(TEXT("Placeholder")); }
    FText GetSourceMachineName() const override { return FText::GetEmpty(); }
    FText GetSourceStatus() const override { return FText::GetEmpty(); }
};

// A Live Link client that passes everything on to the real one, counts the pushes and can hold a
// static data push of one subject name inside the call (the SDK thread then has a packet in flight).
class FRecordingClient : public ILiveLinkClient
{
public:
    explicit FRecordingClient(ILiveLinkClient& InInner) : Inner(InInner) {}

    FGuid AddSource(TSharedPtr<ILiveLinkSource> InSource) override { return Inner.AddSource(InSource); }
    void RemoveSource(FGuid InEntryGuid) override { Inner.RemoveSource(InEntryGuid); }
    void RemoveSource(TSharedPtr<ILiveLinkSource> InSource) override { Inner.RemoveSource(InSource); }
    TArray<FGuid> GetSources(bool bEvenIfPendingKill) const override { return Inner.GetSources(bEvenIfPendingKill); }
    FText GetSourceType(FGuid EntryGuid) const override { return Inner.GetSourceType(EntryGuid); }
    FText GetSourceMachineName(FGuid EntryGuid) const override { return Inner.GetSourceMachineName(EntryGuid); }
    FText GetSourceStatus(FGuid EntryGuid) const override { return Inner.GetSourceStatus(EntryGuid); }
    ULiveLinkSourceSettings* GetSourceSettings(const FGuid& EntryGuid) const override { return Inner.GetSourceSettings(EntryGuid); }
    TArray<FLiveLinkSubjectKey> GetSubjects(bool bDisabled, bool bVirtual) const override { return Inner.GetSubjects(bDisabled, bVirtual); }
    bool IsSubjectValid(FLiveLinkSubjectName SubjectName) const override { return Inner.IsSubjectValid(SubjectName); }
    TSubclassOf<ULiveLinkRole> GetSubjectRole(FLiveLinkSubjectName SubjectName) const override { return Inner.GetSubjectRole(SubjectName); }
    bool EvaluateFrame_AnyThread(FLiveLinkSubjectName SubjectName, TSubclassOf<ULiveLinkRole> Role, FLiveLinkSubjectFrameData& OutFrame) override
    {
        return Inner.EvaluateFrame_AnyThread(SubjectName, Role, OutFrame);
    }

    void PushSubjectStaticData_AnyThread(const FLiveLinkSubjectKey& SubjectKey, TSubclassOf<ULiveLinkRole> Role,
                                         FLiveLinkStaticDataStruct&& StaticData) override
    {
        ++Pushes;
        {
            std::unique_lock<std::mutex> Lock(Mutex);
            if (SubjectKey.SubjectName.Name == HeldSubject && !bReleased)
            {
                bHolding = true;
                Changed.notify_all();
                Changed.wait(Lock, [this] { return bReleased; });
            }
        }
        Inner.PushSubjectStaticData_AnyThread(SubjectKey, Role, MoveTemp(StaticData));
        std::lock_guard<std::mutex> Lock(Mutex);
        Left.Add(SubjectKey);
        if (SubjectKey.SubjectName.Name == HeldSubject)
        {
            bHeldPushDone = true;
            Changed.notify_all();
        }
    }
    void PushSubjectFrameData_AnyThread(const FLiveLinkSubjectKey& SubjectKey, FLiveLinkFrameDataStruct&& FrameData) override
    {
        ++Pushes;
        Inner.PushSubjectFrameData_AnyThread(SubjectKey, MoveTemp(FrameData));
    }
    void RemoveSubject_AnyThread(const FLiveLinkSubjectKey& SubjectKey) override
    {
        Inner.RemoveSubject_AnyThread(SubjectKey);
        std::lock_guard<std::mutex> Lock(Mutex);
        Left.Remove(SubjectKey);
        bRemovalSeen = true;
        Changed.notify_all();
    }
    void RegisterForFrameDataReceived(const FLiveLinkSubjectKey& Key, const FOnLiveLinkSubjectStaticDataReceived::FDelegate& OnStatic,
                                      const FOnLiveLinkSubjectFrameDataReceived::FDelegate& OnFrame, FDelegateHandle& OutStatic,
                                      FDelegateHandle& OutFrame) override
    {
        Inner.RegisterForFrameDataReceived(Key, OnStatic, OnFrame, OutStatic, OutFrame);
    }
    void UnregisterForFrameDataReceived(const FLiveLinkSubjectKey& Key, FDelegateHandle Static, FDelegateHandle Frame) override
    {
        Inner.UnregisterForFrameDataReceived(Key, Static, Frame);
    }

    void HoldStaticPushOf(FName Subject)
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        HeldSubject = Subject;
    }
    bool WaitUntilHolding()
    {
        std::unique_lock<std::mutex> Lock(Mutex);
        return Changed.wait_for(Lock, 10s, [this] { return bHolding; });
    }
    void WaitForRemoval(std::chrono::milliseconds Timeout)
    {
        std::unique_lock<std::mutex> Lock(Mutex);
        Changed.wait_for(Lock, Timeout, [this] { return bRemovalSeen; });
    }
    void Release()
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        bReleased = true;
        Changed.notify_all();
    }
    bool WaitUntilHeldPushDone()
    {
        std::unique_lock<std::mutex> Lock(Mutex);
        return Changed.wait_for(Lock, 10s, [this] { return bHeldPushDone; });
    }

    // Subjects of Source whose static data were handed on and not removed after. Live Link takes both
    // in at the engine's next frame, removals first: a subject pushed and removed within one frame can
    // stay there, so what the source did is read from the order of its calls.
    int32 SubjectsLeft(const FGuid& Source)
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        int32 Count = 0;
        for (const FLiveLinkSubjectKey& Key : Left)
        {
            Count += Key.Source == Source ? 1 : 0;
        }
        return Count;
    }

    std::atomic<int32> Pushes{0};

private:
    ILiveLinkClient& Inner;
    std::mutex Mutex;
    std::condition_variable Changed;
    FName HeldSubject;
    bool bHolding = false;
    bool bReleased = false;
    bool bHeldPushDone = false;
    bool bRemovalSeen = false;
    TSet<FLiveLinkSubjectKey> Left;
};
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
        FKivamotSourcePtr Source = MakeIdleSource(Case.Port, Case.Host);
        EXPECT_EQ(Source->open(), Case.bConnects) << Utf8(Case.Host);
        EXPECT_EQ(Source->IsPortOpen(), Case.bConnects);
        EXPECT_EQ(Utf8(Source->GetSourceStatus().ToString()), Case.bConnects ? "Active" : "Connecting");
    }
}

TEST_F(FSourceTest, NamesTypeAndDefaults)
{
    FKivamotSourcePtr Local = MakeIdleSource(7690);
    FKivamotSourcePtr Remote = MakeIdleSource(7777, TEXT("10.1.2.3"));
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
    FKivamotSourcePtr Source = MakeIdleSource(7690);
    const FGuid Guid = Client->AddSource(FKivamotSource::MakeLiveLinkHandle(Source));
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
    EngineFrame();
    EXPECT_EQ(Client->GetSubjects(false, false).Num(), 0);
    EXPECT_EQ(Capture.Count("subject_remove n=2"), 1u);
    QuatMsg Late = MakePoseRecord();
    Source->HandlePoseMessage(&Late); // stopped: dropped
    EngineFrame();
    EXPECT_EQ(Client->GetSubjects(false, false).Num(), 0);
    FKivamotSource::bZeroAllocStaticSubject = false;
    Client->RemoveSource(Guid);
}

TEST_F(FSourceTest, PacketGapIsTracedWithItsLength)
{
    FLogCapture Capture;
    FKivamotSourcePtr Source = MakeIdleSource(7690);
    Client->AddSource(FKivamotSource::MakeLiveLinkHandle(Source));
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
    FKivamotSourcePtr Source = MakeIdleSource(7690);
    Client->AddSource(FKivamotSource::MakeLiveLinkHandle(Source));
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
    FKivamotSourcePtr Source = MakeShared<FKivamotSource, ESPMode::ThreadSafe>(7690, FString());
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
    FKivamotSourcePtr Source = MakeShared<FKivamotSource, ESPMode::ThreadSafe>(7690, FString());
    EXPECT_EQ(Capture.Count("Kivamot: Skipped connection thread during Commandlet/Cooking mode.", ELogVerbosity::Warning), 1u);
    EXPECT_FALSE(Source->ManualStart(7690));
    UE::StandIn::SetRunningCommandlet(false);
}

TEST_F(FSourceTest, RateIsPacketsOverEachHalfSecondWindowAndZeroOnceStale)
{
    uint16 Port = 0;
    // Connected, but the application drops every frame: only the test's packets, on the test clock, count.
    auto App = StartApp(Port, {"--drop-every", "1"});
    FKivamotSourcePtr Source = MakeIdleSource(Port);
    Client->AddSource(FKivamotSource::MakeLiveLinkHandle(Source));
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
    FKivamotSourcePtr Source = MakeRunningSource(PortA);
    EXPECT_EQ(Capture.Count("New Kivamot Source created on port: " + std::to_string(PortA), ELogVerbosity::Display), 1u);
    const std::vector<std::string> FirstWorker = SourceWorkerNames();
    ASSERT_EQ(FirstWorker.size(), 1u);
    EXPECT_EQ(FirstWorker[0].rfind("FKivamotSource_" + std::to_string(PortA) + "_", 0), 0u) << FirstWorker[0];
    EXPECT_EQ(FirstWorker[0].find("_Restart"), std::string::npos);
    // The open flag goes up just before the line is written: wait for the line.
    ASSERT_TRUE(WaitUntil([&] { return Capture.Count("Kivamot SDK Connected on localhost:" + std::to_string(PortA) + "!", ELogVerbosity::Display) == 1; }));
    EXPECT_TRUE(Source->IsPortOpen());

    EXPECT_TRUE(Source->ManualStart(PortA));
    EXPECT_TRUE(Source->IsPortOpen()) << "the same port changes nothing";

    EXPECT_TRUE(Source->ManualStart(PortB));
    EXPECT_EQ(Source->GetPort(), PortB);
    ASSERT_TRUE(WaitUntil([&] { return Capture.Count("Kivamot SDK Connected on localhost:" + std::to_string(PortB) + "!") == 1; }));
    EXPECT_TRUE(Source->IsPortOpen());
    EXPECT_EQ(SourceWorkerNames(), FirstWorker) << "a new port keeps the worker";

    // A user stop ends the loop; a start replaces the worker with one named for the restart.
    Source->ManualStop(true);
    EXPECT_FALSE(Source->IsPortOpen());
    EXPECT_TRUE(Source->ManualStart(PortB));
    EXPECT_FALSE(Source->IsUserStopped());
    EXPECT_EQ(SourceWorkerNames(), std::vector<std::string>{"FKivamotSource_" + std::to_string(PortB) + "_Restart"});
    EXPECT_TRUE(WaitUntil([&] { return Source->IsPortOpen(); }));
}

// The engine calls Stop() from inside the thread's Kill and delete: it must only ask the loop to
// end. Here the worker is held inside its first failed attempt while Stop() runs.
TEST_F(FSourceTest, StopAsksTheLoopToEndWithoutWaitingForIt)
{
    UE::StandIn::SetTestClock(T0);
    // Nothing listens there: every attempt fails, and a failure is logged once a minute.
    FKivamotSourcePtr Source = MakeShared<FKivamotSource, ESPMode::ThreadSafe>(7690, FString(TEXT("127.0.0.2")));
    {
        // Installed after the constructor's own log line, which the held worker would block.
        FLogGate Gate("Kivamot SDK Open failed");
        UE::StandIn::AdvanceTestClock(61.0); // the next failure logs even if the first one already did
        ASSERT_TRUE(Gate.WaitUntilHeld());
        Source->Stop();
        EXPECT_TRUE(Gate.IsHeld()) << "Stop() waited for the worker";
    }
    Source.Reset(); // the destructor waits for the worker and deletes it
    EXPECT_TRUE(SourceWorkerNames().empty());
}

// The engine deletes a source some time after RequestSourceShutdown returns true; the source must
// push nothing from then on, nor after its destructor, even for a packet that was already being
// handled. The packet in flight is one that registers a second subject.
TEST_F(FSourceTest, NothingReachesTheClientAfterShutdownStopOrDestruction)
{
    uint16 Port = 0;
    auto App = StartApp(Port, {"--rate", "240"});
    enum class EEnd
    {
        Shutdown,
        UserStop,
        Destroy,
    };
    for (const EEnd End : {EEnd::Shutdown, EEnd::UserStop, EEnd::Destroy})
    {
        const bool bDestroy = End == EEnd::Destroy;
        const char* const What = bDestroy ? "destroyed" : End == EEnd::UserStop ? "stopped" : "shut down";
        FRecordingClient Recording(*Client);
        const FGuid Guid = Client->AddSource(MakeShared<FPlaceholderSource>());
        auto SubjectsOfSource = [&] {
            int32 Count = 0;
            for (const FLiveLinkSubjectKey& Key : Client->GetSubjects(false, false))
            {
                Count += Key.Source == Guid ? 1 : 0;
            }
            return Count;
        };
        FKivamotSourcePtr Source = MakeShared<FKivamotSource, ESPMode::ThreadSafe>(Port, FString());
        Source->ReceiveClient(&Recording, Guid);
        ASSERT_TRUE(WaitUntil([&] { return Recording.Pushes >= 2; })) << App->Output(); // static data, then a frame
        ASSERT_TRUE(WaitUntil([&] { return SubjectsOfSource() == 1; })) << "the client took the subject in";

        Recording.HoldStaticPushOf(FName(TEXT("second")));
        Source->SetSubjectName(FName(TEXT("second")));
        ASSERT_TRUE(Recording.WaitUntilHolding()) << What;
        // Let the held packet go on once the source removed its subjects, or after half a second when
        // the source waits for the packet first.
        std::thread Releaser([&] {
            Recording.WaitForRemoval(500ms);
            Recording.Release();
        });
        if (bDestroy)
        {
            Source.Reset();
        }
        else if (End == EEnd::UserStop)
        {
            Source->ManualStop(true);
        }
        else
        {
            EXPECT_TRUE(Source->RequestSourceShutdown());
        }
        Releaser.join();
        ASSERT_TRUE(Recording.WaitUntilHeldPushDone()) << What;
        EXPECT_EQ(Recording.SubjectsLeft(Guid), 0) << What << ": the packet in flight re-added a subject";
        if (End == EEnd::Shutdown)
        {
            EXPECT_TRUE(Source->IsSourceStillValid()) << "valid while it has a client";
            EXPECT_TRUE(Source->IsPortOpen()) << "still connected: packets keep arriving at the SDK";
            const int32 PushesAtShutdown = Recording.Pushes;
            std::this_thread::sleep_for(300ms); // some 70 packets at 240 Hz
            EXPECT_EQ(Recording.Pushes, PushesAtShutdown) << "a push after shutdown";
            EXPECT_EQ(Recording.SubjectsLeft(Guid), 0);
        }
        else if (End == EEnd::UserStop)
        {
            // A stopped source starts again: its subject comes back with the stream.
            const int32 PushesAtStop = Recording.Pushes;
            EXPECT_TRUE(Source->ManualStart(Port));
            EXPECT_TRUE(WaitUntil([&] { return Recording.Pushes > PushesAtStop + 1 && SubjectsOfSource() == 1; }))
                << "no stream after a restart";
            Source->ManualStop(true);
        }
        Client->RemoveSource(Guid);
    }
}

TEST_F(FSourceTest, CurrentSourceIsSafeToCopyWhileReplaced)
{
    FKivamotSourcePtr A = MakeIdleSource(7690);
    FKivamotSourcePtr B = MakeIdleSource(7691);
    std::atomic<bool> bDone{false};
    std::thread Reader([&] {
        while (!bDone)
        {
            FKivamotSourcePtr Copy = FKivamotSource::GetInstance();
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
    FKivamotSourcePtr Source = MakeRunningSource(Port);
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
