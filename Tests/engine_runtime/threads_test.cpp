#include "HAL/PlatformProcess.h"
#include "HAL/RunnableThread.h"

#include "EngineTestHelpers.h"

#include <pthread.h>
#include <sys/resource.h>

#include <atomic>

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
    uint32 Run() override
    {
        pthread_getname_np(pthread_self(), OsName, sizeof(OsName));
        Tid = static_cast<int32>(gettid());
        bRunning = true;
        while (!bStopRequested)
        {
            FPlatformProcess::Sleep(0.001f);
        }
        return 0;
    }
    void Stop() override { bStopRequested = true; }
    void Exit() override { bExitCalled = true; }

    std::atomic<bool> bInitCalled{false};
    std::atomic<bool> bRunning{false};
    std::atomic<bool> bStopRequested{false};
    std::atomic<bool> bExitCalled{false};
    std::atomic<int32> Tid{0};
    char OsName[16] = {};
};
}

TEST(RunnableThreadTest, RunsTheRunnableAndStopsOnKill)
{
    FWaitingRunnable Runnable;
    FRunnableThread* Thread = FRunnableThread::Create(&Runnable, TEXT("FKivamotSource_7690_1700000000"), 0x80000, TPri_Lowest);
    ASSERT_NE(Thread, nullptr);
    while (!Runnable.bRunning)
    {
        FPlatformProcess::Sleep(0.001f);
    }
    EXPECT_TRUE(Runnable.bInitCalled);
    EXPECT_EQ(Utf8(Thread->GetThreadName()), "FKivamotSource_7690_1700000000");
    EXPECT_STREQ(Runnable.OsName, "FKivamotSource_"); // the OS keeps 15 bytes
    EXPECT_EQ(Thread->GetThreadID(), static_cast<uint32>(Runnable.Tid.load()));

    // Lowering a priority needs no privilege, so it must reach the OS thread.
    EXPECT_TRUE(Thread->WasPriorityApplied());
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(Runnable.Tid.load())), 10);
    Thread->SetThreadPriority(TPri_BelowNormal);
    EXPECT_EQ(Thread->GetThreadPriority(), TPri_BelowNormal);
    EXPECT_EQ(getpriority(PRIO_PROCESS, static_cast<id_t>(Runnable.Tid.load())), 5);

    EXPECT_TRUE(Thread->Kill(true));
    EXPECT_TRUE(Runnable.bStopRequested);
    EXPECT_TRUE(Runnable.bExitCalled);
    delete Thread;
}

TEST(RunnableThreadTest, DeletingTheThreadWaitsForTheRunnable)
{
    FWaitingRunnable Runnable;
    FRunnableThread* Thread = FRunnableThread::Create(&Runnable, TEXT("Waiter"));
    ASSERT_NE(Thread, nullptr);
    Runnable.Stop();
    delete Thread;
    EXPECT_TRUE(Runnable.bExitCalled);
}
