// The SDK's promises to threads: unregistering stops callbacks for good, release is clean while frames
// flow, and the three threads that share one handle can call at the same time. Run under
// ThreadSanitizer too.
#include "KivamotSdkTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

namespace kivamot::test
{
namespace
{
// Pose callback state: a callback that starts after Unregistered was set, or is still running when
// Set returned, is a broken promise.
struct FWatchedCallback
{
    std::atomic<bool> bUnregistered{false};
    std::atomic<bool> bInFlight{false};
    std::atomic<int> Calls{0};
    std::atomic<int> LateCalls{0};

    static void OnPose(const QuatMsg*, void* User)
    {
        auto* Self = static_cast<FWatchedCallback*>(User);
        Self->bInFlight = true;
        if (Self->bUnregistered)
        {
            ++Self->LateCalls;
        }
        ++Self->Calls;
        // Long enough that an unregistration often lands while the callback runs.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        Self->bInFlight = false;
    }
};

FCaptureApp StartFastApp()
{
    return StartCaptureApp({"--rate", "1000", "--motion", "walk"});
}

void WaitForCalls(const std::atomic<int>& Calls, int Count)
{
    const auto Deadline = std::chrono::steady_clock::now() + ProcessTimeout;
    while (Calls.load() < Count && std::chrono::steady_clock::now() < Deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
} // namespace

TEST(SdkThreading, NoPoseCallbackRunsOnceUnregisteringReturns)
{
    const FCaptureApp App = StartFastApp();
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
    for (int Round = 0; Round < 20; ++Round)
    {
        FWatchedCallback Watched;
        kivamot_ws_sdk_set_pose_msg_callback(Handle, &Watched, &FWatchedCallback::OnPose);
        WaitForCalls(Watched.Calls, 3);
        ASSERT_GE(Watched.Calls.load(), 3);
        kivamot_ws_sdk_set_pose_msg_callback(Handle, nullptr, nullptr);
        EXPECT_FALSE(Watched.bInFlight.load()) << "a callback was still running";
        Watched.bUnregistered = true;
        const int CallsAtUnregister = Watched.Calls.load();
        // Frames keep coming at 1 kHz: give a stray callback every chance to show up.
        const size_t Before = Counters(Handle).frames_received;
        ASSERT_TRUE(WaitForCounters(Handle, [&](const KivamotWsSdkCounters& C) { return C.frames_received >= Before + 5; }));
        EXPECT_EQ(Watched.LateCalls.load(), 0);
        EXPECT_EQ(Watched.Calls.load(), CallsAtUnregister);
    } // Watched dies here: a late call would also be a use after free for the sanitizers
}

TEST(SdkThreading, NoExceptionCloseCallbackRunsOnceUnregisteringReturns)
{
    FCaptureApp App = StartFastApp();
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    std::atomic<int> Calls{0};
    kivamot_ws_sdk_set_exception_close_callback(Handle, &Calls, [](void* User) { ++*static_cast<std::atomic<int>*>(User); });
    ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
    kivamot_ws_sdk_set_exception_close_callback(Handle, nullptr, nullptr);
    App.Process->Signal(SIGKILL);
    ASSERT_TRUE(WaitForCounters(Handle, [](const KivamotWsSdkCounters& C) { return C.connections_lost == 1; }));
    EXPECT_EQ(Calls.load(), 0);
}

// The plugin's wrapper unregisters from its own callbacks' thread in some paths: that must neither
// deadlock nor let the callback run again.
TEST(SdkThreading, CallbackCanUnregisterItself)
{
    const FCaptureApp App = StartFastApp();
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    struct FSelf
    {
        KivamotWsSdk* Handle;
        std::atomic<int> Calls{0};
    } Self{Handle};
    kivamot_ws_sdk_set_pose_msg_callback(Handle, &Self, [](const QuatMsg*, void* User) {
        auto* Me = static_cast<FSelf*>(User);
        ++Me->Calls;
        kivamot_ws_sdk_set_pose_msg_callback(Me->Handle, nullptr, nullptr);
    });
    ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
    ASSERT_TRUE(WaitForCounters(Handle, [](const KivamotWsSdkCounters& C) { return C.frames_received >= 20; }));
    EXPECT_EQ(Self.Calls.load(), 1);
}

// Released while frames pour in, with callbacks set: release joins the SDK's thread, so the user data
// can go right after it.
TEST(SdkThreading, ReleaseWhileStreaming)
{
    const FCaptureApp App = StartFastApp();
    ASSERT_NE(App.Port, 0);
    for (int Round = 0; Round < 10; ++Round)
    {
        auto Watched = std::make_unique<FWatchedCallback>();
        KivamotWsSdk* Handle = kivamot_ws_sdk_new(EngineSpace, false);
        kivamot_ws_sdk_set_pose_msg_callback(Handle, Watched.get(), &FWatchedCallback::OnPose);
        ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
        WaitForCalls(Watched->Calls, 2);
        kivamot_ws_sdk_release(Handle);
        EXPECT_FALSE(Watched->bInFlight.load());
        Watched.reset();
    }
}

TEST(SdkThreading, ReleaseFromInsideACallback)
{
    const FCaptureApp App = StartFastApp();
    ASSERT_NE(App.Port, 0);
    struct FState
    {
        KivamotWsSdk* Handle = nullptr;
        std::atomic<bool> bOpenReturned{false}; // release only once no other call is under way
        std::atomic<int> Calls{0};
    };
    static FState State; // outlives the handle's thread, which finishes the release after the callback
    State.Handle = kivamot_ws_sdk_new(EngineSpace, false);
    kivamot_ws_sdk_set_pose_msg_callback(State.Handle, &State, [](const QuatMsg*, void* User) {
        auto* Me = static_cast<FState*>(User);
        if (Me->bOpenReturned && ++Me->Calls == 1)
        {
            kivamot_ws_sdk_release(Me->Handle);
        }
    });
    ASSERT_EQ(OpenLocal(State.Handle, App.Port), KIVAMOT_WS_SDK_OK);
    State.bOpenReturned = true;
    WaitForCalls(State.Calls, 1);
    // The application sees the SDK say goodbye once the released handle has wound down.
    EXPECT_TRUE(App.Process->WaitForLine("disconnected: closed with code 1000")) << App.Process->Output();
    EXPECT_EQ(State.Calls.load(), 1);
}

// The worker thread opens and closes, the game thread closes, the animation thread registers the
// skeleton, and the callbacks come and go, all at once on one handle. Every call must return one of
// its documented results, and the handle must work normally afterwards.
TEST(SdkThreading, ThreeThreadsShareOneHandle)
{
    const FCaptureApp App = StartFastApp();
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    const FCharacterFixture Fixture = FCharacterFixture::Make();
    std::atomic<bool> bDone{false};
    std::atomic<int> Opened{0};
    std::atomic<int> Registered{0};
    std::atomic<int> Unexpected{0};

    // Until twenty opens got through the game thread's closes, bounded in time should that never
    // happen. Most attempts are closed mid-open; how many depends on how fast the machine runs the
    // handshake (a few thousand attempts under ThreadSanitizer on a busy machine), so no attempt count.
    constexpr int WantedOpens = 20;
    const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::thread Worker([&] {
        for (int Attempt = 0; Opened < WantedOpens && std::chrono::steady_clock::now() < GiveUp; ++Attempt)
        {
            const int32_t Result = OpenLocal(Handle, App.Port);
            // Closed by the game thread mid-open, or still open from a previous attempt.
            if (Result == KIVAMOT_WS_SDK_OK)
            {
                ++Opened;
            }
            else if (Result != KIVAMOT_WS_SDK_E_CLOSED && Result != KIVAMOT_WS_SDK_E_BUSY)
            {
                ++Unexpected;
            }
            if (Attempt % 3 == 0)
            {
                kivamot_ws_sdk_close(Handle);
            }
        }
        bDone = true;
    });
    std::thread Game([&] {
        std::mt19937 Random(7);
        std::uniform_int_distribution<int> Pause(0, 4000);
        while (!bDone)
        {
            if (kivamot_ws_sdk_close(Handle) != KIVAMOT_WS_SDK_OK)
            {
                ++Unexpected;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(Pause(Random)));
        }
    });
    std::thread Animation([&] {
        std::array<KivamotFloat3, KIVAMOT_WS_SDK_FOOT_POINT_COUNT> Soles{};
        while (!bDone)
        {
            const int32_t Result = Fixture.Register(Handle, Soles.data(), Soles.size(), 1);
            if (Result == KIVAMOT_WS_SDK_OK)
            {
                ++Registered;
            }
            // This loop registers faster than any connection writes, so a full send queue is an answer too.
            else if (Result != KIVAMOT_WS_SDK_E_NOT_CONNECTED && Result != KIVAMOT_WS_SDK_E_QUEUE_FULL)
            {
                ++Unexpected;
            }
        }
    });
    FWatchedCallback Watched;
    while (!bDone)
    {
        kivamot_ws_sdk_set_pose_msg_callback(Handle, &Watched, &FWatchedCallback::OnPose);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        kivamot_ws_sdk_set_pose_msg_callback(Handle, nullptr, nullptr);
        EXPECT_FALSE(Watched.bInFlight.load());
    }
    Worker.join();
    Game.join();
    Animation.join();

    EXPECT_EQ(Unexpected.load(), 0);
    EXPECT_EQ(Opened.load(), WantedOpens);
    RecordProperty("registrations", Registered.load());
    kivamot_ws_sdk_close(Handle);
    FPoseRecorder Poses(Handle);
    ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
    EXPECT_TRUE(Poses.WaitForFrames(10));
}
} // namespace kivamot::test
