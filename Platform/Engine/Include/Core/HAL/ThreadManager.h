// Stand-in for the engine's HAL/ThreadManager.h (Core): the registry of live FRunnableThreads.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Templates/Function.h"

#include <mutex>
#include <utility>
#include <vector>

class FRunnableThread;

class ENGINE_API FThreadManager
{
public:
    static FThreadManager& Get();

    // Called by FRunnableThread when a thread starts and when its object is deleted.
    void AddThread(uint32 ThreadId, FRunnableThread* Thread);
    void RemoveThread(FRunnableThread* Thread);

    // Calls Func for every thread whose object exists, with the manager locked.
    void ForEachThread(TFunction<void(uint32, FRunnableThread*)> Func);
    // The name the thread was created with; empty for a thread the manager does not know.
    static const FString& GetThreadName(uint32 ThreadId);

private:
    std::mutex ThreadsLock;
    std::vector<std::pair<uint32, FRunnableThread*>> Threads;
};
