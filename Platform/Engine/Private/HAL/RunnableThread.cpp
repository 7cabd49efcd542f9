#include "HAL/RunnableThread.h"

#include "CoreGlobals.h"
#include "Containers/StringConv.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

struct FRunnableThread::FImpl
{
    pthread_t Thread{};
    bool bJoinable = false;
    std::mutex Mutex;
    std::condition_variable Started;
    bool bStarted = false;
    std::atomic<pid_t> Tid{0};
    std::atomic<bool> bPriorityApplied{false};
    std::atomic<bool> bFinished{false};
    EThreadPriority PendingPriority = TPri_Normal;
    FRunnableThread* Owner = nullptr;
};

namespace
{
// Nice values for the engine's priorities. Raising a thread above normal needs privileges the
// process may lack; the thread then keeps running at its current priority.
int NiceFor(EThreadPriority Priority)
{
    switch (Priority)
    {
    case TPri_TimeCritical: return -15;
    case TPri_Highest: return -10;
    case TPri_AboveNormal: return -5;
    case TPri_Normal: return 0;
    case TPri_SlightlyBelowNormal: return 2;
    case TPri_BelowNormal: return 5;
    case TPri_Lowest: return 10;
    default: return 0;
    }
}

bool ApplyPriority(pid_t Tid, EThreadPriority Priority)
{
    return Tid != 0 && ::setpriority(PRIO_PROCESS, static_cast<id_t>(Tid), NiceFor(Priority)) == 0;
}

void* ThreadEntry(void* Arg)
{
    FRunnableThread::FImpl* Impl = static_cast<FRunnableThread::FImpl*>(Arg);
    FRunnableThread* Owner = Impl->Owner;
    const pid_t Tid = static_cast<pid_t>(::syscall(SYS_gettid));
    Impl->Tid = Tid;
    {
        // Linux thread names are limited to 15 bytes; the full name stays on the object.
        std::string ShortName = TCHAR_TO_UTF8(*Owner->GetThreadName());
        ShortName.resize(std::min<size_t>(ShortName.size(), 15));
        ::pthread_setname_np(::pthread_self(), ShortName.c_str());
        Impl->bPriorityApplied = ApplyPriority(Tid, Impl->PendingPriority);
        std::lock_guard<std::mutex> Lock(Impl->Mutex);
        Impl->bStarted = true;
    }
    Impl->Started.notify_all();
    return nullptr;
}

// The runnable runs on the thread after the start-up handshake, so that the creator sees the thread
// id and name set before Create returns.
struct FThreadStart
{
    FRunnableThread::FImpl* Impl;
    FRunnable* Runnable;
};

void* RunnableMain(void* Arg)
{
    FThreadStart* Start = static_cast<FThreadStart*>(Arg);
    FRunnableThread::FImpl* Impl = Start->Impl;
    FRunnable* Runnable = Start->Runnable;
    delete Start;
    ThreadEntry(Impl);
    if (Runnable->Init())
    {
        Runnable->Run();
        Runnable->Exit();
    }
    Impl->bFinished = true;
    return nullptr;
}
}

FRunnableThread* FRunnableThread::Create(FRunnable* InRunnable, const TCHAR* InThreadName, uint32 InStackSize,
                                         EThreadPriority InThreadPri, uint64 InThreadAffinityMask,
                                         EThreadCreateFlags InCreateFlags)
{
    if (!InRunnable)
    {
        return nullptr;
    }
    FRunnableThread* Thread = new FRunnableThread();
    Thread->Impl = std::make_unique<FImpl>();
    Thread->Impl->Owner = Thread;
    Thread->Impl->PendingPriority = InThreadPri;
    Thread->Runnable = InRunnable;
    Thread->ThreadName = InThreadName ? InThreadName : TEXT("Unnamed");
    Thread->ThreadPriority = InThreadPri;
    Thread->StackSize = InStackSize;

    pthread_attr_t Attr;
    ::pthread_attr_init(&Attr);
    if (InStackSize > 0)
    {
        ::pthread_attr_setstacksize(&Attr, std::max<size_t>(InStackSize, PTHREAD_STACK_MIN));
    }
    FThreadStart* Start = new FThreadStart{Thread->Impl.get(), InRunnable};
    const int Result = ::pthread_create(&Thread->Impl->Thread, &Attr, &RunnableMain, Start);
    ::pthread_attr_destroy(&Attr);
    if (Result != 0)
    {
        delete Start;
        UE_LOG(LogTemp, Error, TEXT("Failed to create thread %s (error %d)"), *Thread->ThreadName, Result);
        Thread->Impl.reset();
        delete Thread;
        return nullptr;
    }
    Thread->Impl->bJoinable = true;
    {
        std::unique_lock<std::mutex> Lock(Thread->Impl->Mutex);
        Thread->Impl->Started.wait(Lock, [&] { return Thread->Impl->bStarted; });
    }
    Thread->ThreadID = static_cast<uint32>(Thread->Impl->Tid.load());
    return Thread;
}

FRunnableThread::~FRunnableThread()
{
    if (Impl)
    {
        WaitForCompletion();
    }
}

bool FRunnableThread::Kill(bool bShouldWait)
{
    if (Runnable)
    {
        Runnable->Stop();
    }
    if (bShouldWait)
    {
        WaitForCompletion();
    }
    return true;
}

void FRunnableThread::WaitForCompletion()
{
    if (Impl && Impl->bJoinable)
    {
        if (::pthread_equal(::pthread_self(), Impl->Thread))
        {
            return; // a thread cannot wait for itself
        }
        ::pthread_join(Impl->Thread, nullptr);
        Impl->bJoinable = false;
    }
}

void FRunnableThread::SetThreadPriority(EThreadPriority NewPriority)
{
    ThreadPriority = NewPriority;
    if (Impl && !Impl->bFinished)
    {
        Impl->bPriorityApplied = ApplyPriority(Impl->Tid, NewPriority);
    }
}

bool FRunnableThread::WasPriorityApplied() const { return Impl && Impl->bPriorityApplied; }
