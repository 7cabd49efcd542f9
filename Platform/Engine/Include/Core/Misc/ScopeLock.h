// Stand-in for the engine's Misc/ScopeLock.h.
#pragma once

#include "HAL/CriticalSection.h"

class FScopeLock
{
public:
    // The lock is taken on construction. InSynchObject is dereferenced at once, so it must not be
    // null.
    explicit FScopeLock(FCriticalSection* InSynchObject) : SynchObject(InSynchObject) { SynchObject->Lock(); }
    ~FScopeLock() { Unlock(); }
    // Copying is deleted so that two guards can never release the same lock.
    FScopeLock(const FScopeLock&) = delete;
    FScopeLock& operator=(const FScopeLock&) = delete;

    // Unlock releases the lock early and clears the pointer, so the destructor's later call does
    // nothing and the lock is released only once.
    void Unlock()
    {
        if (SynchObject)
        {
            SynchObject->Unlock();
            SynchObject = nullptr;
        }
    }

private:
    FCriticalSection* SynchObject;
};
