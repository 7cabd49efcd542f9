/*
 * These tests cover FRunnableThread on Linux. A created thread runs its runnable's Init and then
 * Run on a new OS thread. The thread's name is cut to the OS limit, its id is the kernel tid, and
 * its priority is applied as a nice value. Kill calls Stop and waits through Exit, and deleting a
 * thread kills it unless Kill already ran. FWaitingRunnable records each step in atomics that the
 * test thread reads. FThreadManager lists the threads that are still alive.
 */
#include "HAL/PlatformProcess.h"
#include "HAL/RunnableThread.h"
#include "HAL/ThreadManager.h"

#include "EngineTestHelpers.h"

#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace
{
class FWaitingRunnable : public FRunnable
{
public:
    bool Init() override
    {
        bInitCalled = true;
        return true;
    }
    // Ends when asked, or after a few seconds so that a thread nobody stops fails a test instead of
    // hanging it.
    uint32 Run() override
    {
        // The OS name and the kernel tid are read from inside the thread so the test can compare
        // them with what the thread object reports.
        pthread_getname_np(pthread_self(), OsName, sizeof(OsName));
        Tid = static_cast<int32>(gettid());
        // This is set after OsName and Tid are written. A test that waits for bRunning therefore
        // sees both values.
        bRunning = true;
        const auto GiveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!bStopRequested && std::chrono::steady_clock::now() < GiveUp)
        {
            FPlatformProcess::Sleep(0.001f);
        }
        // false means the five-second limit ended Run rather than a stop request.
        bEndedOnRequest = bStopRequested.load();
        return 0;
    }
    void Stop() override
    {
        // Counting calls lets the deletion tests see whether Stop ran again.
        ++StopCalls;
        bStopRequested = true;
    }
    void Exit() override { bExitCalled = true; }

    std::atomic<bool> bInitCalled{false};
    std::atomic<bool> bRunning{false};
    std::atomic<bool> bStopRequested{false};
    std::atomic<bool> bExitCalled{false};
    std::atomic<bool> bEndedOnRequest{false};
    std::atomic<int32> StopCalls{0};
    std::atomic<int32> Tid{0};
    char OsName[16] = {};
};
}

TEST(RunnableThreadTest, RunsTheRunnableAndStopsOnKill)
{
    FWaitingRunnable Runnable;
    // The stack is 0x80000 bytes (512 KiB), and the priority is the lowest.
    FRunnableThread* Thread = FRunnableThread::Create(&Runnable, TEXT("FKivamotSource_7690_1700000000"), 0x80000, TPri_Lowest);
    ASSERT_NE(Thread, nullptr);
    // Poll until Run has started, so the name, tid and priority checks see a running thread.
    while (!Runnable.bRunning)
    {
        FPlatformProcess::Sleep(0.001f);
    }
    EXPECT_TRUE(Runnable.bInitCalled);
    EXPECT_EQ(Utf8(Thread->GetThreadName()), "FKivamotSource_7690_1700000000");
    // Linux thread names hold 16 bytes including the terminator, so only the first 15 characters
    // remain.
    EXPECT_STREQ(Runnable.OsName, "FKivamotSource_"); // the OS keeps 15 bytes
    EXPECT_EQ(Thread->GetThreadID(), static_cast<uint32>(Runnable.Tid.load()));

    // Lowering a priority needs no privilege, so it must reach the OS thread.
    EXPECT_TRUE(Thread->WasPriorityApplied());
    // On Linux, PRIO_PROCESS with a tid reads that one thread's nice value. TPri_Lowest shows up
    // as 10 and TPri_BelowNormal as 5.
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(Runnable.Tid.load())), 10);
    Thread->SetThreadPriority(TPri_BelowNormal);
    EXPECT_EQ(Thread->GetThreadPriority(), TPri_BelowNormal);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(Runnable.Tid.load())), 5);

    // true makes Kill wait for the thread, so Exit has already run when the checks below are made.
    EXPECT_TRUE(Thread->Kill(true));
    EXPECT_TRUE(Runnable.bStopRequested);
    EXPECT_TRUE(Runnable.bExitCalled);
    delete Thread;
}

// This lists the names of the threads the thread manager still knows. The tests use it to show a
// thread is listed after Create and gone after delete.
std::vector<std::string> LiveThreadNames()
{
    std::vector<std::string> Names;
    FThreadManager::Get().ForEachThread([&Names](uint32, FRunnableThread* Thread) { Names.push_back(Utf8(Thread->GetThreadName())); });
    return Names;
}

// As the engine on Windows: deleting a thread kills it (the runnable's Stop(), then a wait) unless
// Kill already ran; waiting for it is not killing it.
TEST(RunnableThreadTest, DeletingAThreadKillsItUnlessKillAlreadyRan)
{
    struct FCase
    {
        const char* What;
        std::function<void(FRunnableThread&, FWaitingRunnable&)> BeforeDelete;
        int32 StopCallsBeforeDelete;
    };
    // In every case, Stop has run exactly once once delete returns, including after a wait that
    // never called it.
    const FCase Cases[] = {
        {"deleted while running", [](FRunnableThread&, FWaitingRunnable&) {}, 0},
        {"killed, then deleted", [](FRunnableThread& T, FWaitingRunnable&) { T.Kill(true); }, 1},
        {"waited for, then deleted",
         [](FRunnableThread& T, FWaitingRunnable& R) {
             // Setting the flag directly ends Run without a call to Stop.
             R.bStopRequested = true; // ends on its own, without Stop()
             T.WaitForCompletion();
         },
         0},
    };
    for (const FCase& Case : Cases)
    {
        FWaitingRunnable Runnable;
        FRunnableThread* Thread = FRunnableThread::Create(&Runnable, TEXT("Waiter"));
        ASSERT_NE(Thread, nullptr);
        // The expectation assumes no other registered thread is alive at this point.
        EXPECT_EQ(LiveThreadNames(), std::vector<std::string>{"Waiter"}) << Case.What;
        Case.BeforeDelete(*Thread, Runnable);
        EXPECT_EQ(Runnable.StopCalls, Case.StopCallsBeforeDelete) << Case.What;
        delete Thread;
        EXPECT_EQ(Runnable.StopCalls, 1) << Case.What;
        EXPECT_TRUE(Runnable.bEndedOnRequest) << Case.What;
        EXPECT_TRUE(Runnable.bExitCalled) << Case.What << ": deleting waits for the thread";
        EXPECT_TRUE(LiveThreadNames().empty()) << Case.What;
    }
}
