// Stand-in for the engine's HAL/CriticalSection.h: re-entrant critical section and RW lock.
#pragma once

#include "CoreTypes.h"

#include <mutex>
#include <shared_mutex>

// Built on a recursive mutex, so the thread that holds it may lock it again. It must call Unlock
// once for each Lock. Copying is deleted.
class FCriticalSection
{
public:
    FCriticalSection() = default;
    FCriticalSection(const FCriticalSection&) = delete;
    FCriticalSection& operator=(const FCriticalSection&) = delete;

    void Lock() { Mutex.lock(); }
    bool TryLock() { return Mutex.try_lock(); }
    void Unlock() { Mutex.unlock(); }

private:
    std::recursive_mutex Mutex;
};

// Allows many readers or a single writer at once. Unlike FCriticalSection it is not re-entrant.
class FRWLock
{
public:
    void ReadLock() { Mutex.lock_shared(); }
    void ReadUnlock() { Mutex.unlock_shared(); }
    void WriteLock() { Mutex.lock(); }
    void WriteUnlock() { Mutex.unlock(); }

private:
    std::shared_mutex Mutex;
};
