/*
 * Runs an FRunnable on a pthread and keeps live threads in the FThreadManager registry. Create
 * starts the OS thread in RunnableMain and blocks until ThreadEntry has recorded the kernel thread
 * id, set a short name and tried the priority; only then does it register the thread under that
 * id. RunnableMain then calls Init, Run and Exit and marks the state finished. Kill asks the
 * runnable to stop and can wait, WaitForCompletion joins at most once, and the destructor kills if
 * needed, joins and unregisters. Mutex, Started and bStarted carry the start-up handshake, while
 * Tid, bPriorityApplied and bFinished are atomics read across threads.
 */
#include "HAL/RunnableThread.h"

#include "CoreGlobals.h"
#include "Containers/StringConv.h"
#include "HAL/ThreadManager.h"

#include <pthread.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>

struct FRunnableThread::FImpl
{
    pthread_t Thread{};
    // True from a successful pthread_create until the first join, so that join happens at most
    // once.
    bool bJoinable = false;
    std::mutex Mutex;
    std::condition_variable Started;
    bool bStarted = false;
    // Stays 0 until the new thread stores its kernel id; ApplyPriority treats 0 as "not started"
    // and does nothing.
    std::atomic<pid_t> Tid{0};
    std::atomic<bool> bPriorityApplied{false};
    std::atomic<bool> bFinished{false};
    bool bKilled = false; // the engine's thread handle is closed by Kill only
    // Set before the thread is created and read by the new thread in ThreadEntry.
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
    // A lower nice value means a higher priority, so the three raised priorities use negative
    // values and all other enum values get 0.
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
    // On Linux, PRIO_PROCESS with a kernel thread id changes that one thread only. The result is
    // false for an unset id or when setpriority refuses, for example when raising without
    // privileges.
    return Tid != 0 && ::setpriority(PRIO_PROCESS, static_cast<id_t>(Tid), NiceFor(Priority)) == 0;
}

void* ThreadEntry(void* Arg)
{
    FRunnableThread::FImpl* Impl = static_cast<FRunnableThread::FImpl*>(Arg);
    FRunnableThread* Owner = Impl->Owner;
    // setpriority needs the kernel thread id, which pthread_t does not provide, so gettid is
    // called directly.
    const pid_t Tid = static_cast<pid_t>(::syscall(SYS_gettid));
    Impl->Tid = Tid;
    {
        // Linux thread names are limited to 15 bytes; the full name stays on the object.
        std::string ShortName = TCHAR_TO_UTF8(*Owner->GetThreadName());
        // Names longer than 15 bytes make pthread_setname_np fail, so the name is cut to fit.
        ShortName.resize(std::min<size_t>(ShortName.size(), 15));
        ::pthread_setname_np(::pthread_self(), ShortName.c_str());
        Impl->bPriorityApplied = ApplyPriority(Tid, Impl->PendingPriority);
        // bStarted is set under the mutex so that the creator's wait predicate cannot miss the
        // change.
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
    // The start block belongs to this thread once pthread_create succeeds, so it is freed as soon
    // as its two pointers are copied.
    delete Start;
    ThreadEntry(Impl);
    // Run and Exit happen only when Init succeeds; either way the thread is marked finished.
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
    // A null runnable returns nullptr before anything is allocated.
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
        // No thread started, so the start block still belongs here. Impl is reset before delete so
        // that the destructor returns early for a thread that was never registered.
        delete Start;
        UE_LOG(LogTemp, Error, TEXT("Failed to create thread %s (error %d)"), *Thread->ThreadName, Result);
        Thread->Impl.reset();
        delete Thread;
        return nullptr;
    }
    Thread->Impl->bJoinable = true;
    {
        std::unique_lock<std::mutex> Lock(Thread->Impl->Mutex);
        // The predicate covers spurious wakeups and also a thread that finished the handshake
        // before this wait began.
        Thread->Impl->Started.wait(Lock, [&] { return Thread->Impl->bStarted; });
    }
    // Tid is known to be set here because the handshake stores it before bStarted.
    Thread->ThreadID = static_cast<uint32>(Thread->Impl->Tid.load());
    FThreadManager::Get().AddThread(Thread->ThreadID, Thread);
    return Thread;
}

FRunnableThread::~FRunnableThread()
{
    // Only an object left by a failed Create has no Impl.
    if (!Impl)
    {
        return;
    }
    if (!Impl->bKilled)
    {
        Kill(true);
    }
    // After Kill(false) the engine leaves the thread running on its own; the stand-in still joins it
    // so that no OS thread outlives its object.
    WaitForCompletion();
    // WaitForCompletion leaves bJoinable set only when the destructor runs on the thread itself,
    // since a thread cannot join itself.
    if (Impl->bJoinable)
    {
        ::pthread_detach(Impl->Thread); // deleted by its own thread
    }
    FThreadManager::Get().RemoveThread(this);
}

// Stop is called before the wait so that Run can return and the join can finish. The result is
// true in every case.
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
    if (Impl)
    {
        Impl->bKilled = true;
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
        // Cleared after the join so that later calls and the destructor do not join the same
        // pthread again.
        Impl->bJoinable = false;
    }
}

void FRunnableThread::SetThreadPriority(EThreadPriority NewPriority)
{
    // The requested priority is always stored. It is sent to the OS only while the thread has not
    // finished, and bPriorityApplied holds the result of the latest attempt.
    ThreadPriority = NewPriority;
    if (Impl && !Impl->bFinished)
    {
        Impl->bPriorityApplied = ApplyPriority(Impl->Tid, NewPriority);
    }
}

bool FRunnableThread::WasPriorityApplied() const { return Impl && Impl->bPriorityApplied; }

FThreadManager& FThreadManager::Get()
{
    static FThreadManager Manager;
    return Manager;
}

void FThreadManager::AddThread(uint32 ThreadId, FRunnableThread* Thread)
{
    std::lock_guard<std::mutex> Lock(ThreadsLock);
    // Threads are appended without a check for duplicates; RemoveThread erases every entry that
    // points at the given thread.
    Threads.push_back({ThreadId, Thread});
}

void FThreadManager::RemoveThread(FRunnableThread* Thread)
{
    std::lock_guard<std::mutex> Lock(ThreadsLock);
    Threads.erase(std::remove_if(Threads.begin(), Threads.end(), [Thread](const auto& Entry) { return Entry.second == Thread; }),
                  Threads.end());
}

void FThreadManager::ForEachThread(TFunction<void(uint32, FRunnableThread*)> Func)
{
    // Func runs with ThreadsLock held, and std::mutex is not recursive, so Func must not call
    // AddThread, RemoveThread or GetThreadName.
    std::lock_guard<std::mutex> Lock(ThreadsLock);
    for (const auto& Entry : Threads)
    {
        Func(Entry.first, Entry.second);
    }
}

// Returns the name of the first entry with that id, or a reference to a static empty string for an
// unknown id. The returned reference lives only as long as the thread object it came from.
const FString& FThreadManager::GetThreadName(uint32 ThreadId)
{
    static const FString Unknown;
    FThreadManager& Manager = Get();
    std::lock_guard<std::mutex> Lock(Manager.ThreadsLock);
    for (const auto& Entry : Manager.Threads)
    {
        if (Entry.first == ThreadId)
        {
            return Entry.second->GetThreadName();
        }
    }
    return Unknown;
}
