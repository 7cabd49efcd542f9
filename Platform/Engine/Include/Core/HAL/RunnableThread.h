// Stand-in for the engine's HAL/RunnableThread.h: an OS thread that runs an FRunnable. Ownership is
// the engine's on Windows: deleting a thread that was not killed kills it (Kill(true): the runnable's
// Stop(), then a wait), also after WaitForCompletion.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "GenericPlatform/GenericPlatformAffinity.h"
#include "HAL/Runnable.h"

#include <memory>

enum class EThreadCreateFlags : int8
{
    None = 0,
    SMTExclusive = 1,
};

class ENGINE_API FRunnableThread
{
public:
    // Starts Runnable->Init(), then Run() and Exit() on a new thread. Null when the thread cannot
    // be created. StackSize 0 takes the platform default.
    static FRunnableThread* Create(FRunnable* InRunnable, const TCHAR* ThreadName, uint32 InStackSize = 0,
                                   EThreadPriority InThreadPri = TPri_Normal,
                                   uint64 InThreadAffinityMask = FPlatformAffinity::GetNoAffinityMask(),
                                   EThreadCreateFlags InCreateFlags = EThreadCreateFlags::None);

    // Kills the thread unless Kill already ran: the runnable's Stop() is called from here.
    virtual ~FRunnableThread();

    // Asks the runnable to stop (Stop()), optionally waiting for Run to return. Afterwards deleting
    // the thread no longer calls Stop().
    bool Kill(bool bShouldWait = true);
    // Waits for Run to return; Stop() is not called, and deleting the thread still calls it.
    void WaitForCompletion();
    void SetThreadPriority(EThreadPriority NewPriority);
    EThreadPriority GetThreadPriority() const { return ThreadPriority; }
    const FString& GetThreadName() const { return ThreadName; }
    uint32 GetThreadID() const { return ThreadID; }
    uint32 GetStackSize() const { return StackSize; }
    // Whether the OS took the requested priority (raising it may need privileges).
    bool WasPriorityApplied() const;

    struct FImpl;

private:
    FRunnableThread() = default;

    std::unique_ptr<FImpl> Impl;
    FRunnable* Runnable = nullptr;
    FString ThreadName;
    EThreadPriority ThreadPriority = TPri_Normal;
    uint32 ThreadID = 0;
    uint32 StackSize = 0;
};
