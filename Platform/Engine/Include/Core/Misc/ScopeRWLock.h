// Stand-in for the engine's Misc/ScopeRWLock.h.
#pragma once

#include "HAL/CriticalSection.h"

// The read lock is held until the end of the enclosing scope, and other readers may hold it at the
// same time. The FRWLock is kept by reference, so it must outlive the guard.
class FReadScopeLock
{
public:
    explicit FReadScopeLock(FRWLock& InLock) : Lock(InLock) { Lock.ReadLock(); }
    ~FReadScopeLock() { Lock.ReadUnlock(); }

private:
    FRWLock& Lock;
};

// The write lock shuts out readers and writers alike. There is no early unlock, so it is held
// until the guard's scope ends.
class FWriteScopeLock
{
public:
    explicit FWriteScopeLock(FRWLock& InLock) : Lock(InLock) { Lock.WriteLock(); }
    ~FWriteScopeLock() { Lock.WriteUnlock(); }

private:
    FRWLock& Lock;
};
