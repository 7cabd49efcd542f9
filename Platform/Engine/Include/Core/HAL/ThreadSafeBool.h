// Stand-in for the engine's HAL/ThreadSafeBool.h.
#pragma once

#include "CoreTypes.h"

#include <atomic>

class FThreadSafeBool
{
public:
    FThreadSafeBool(bool bValue = false) : Value(bValue) {}
    operator bool() const { return Value.load(); }
    // Returns the value just assigned, not the one it replaced; use AtomicSet to get the previous
    // value.
    bool operator=(bool bNewValue)
    {
        Value.store(bNewValue);
        return bNewValue;
    }
    // Returns the previous value. If several threads call AtomicSet(true) on a false flag and none
    // resets it, only the first sees false.
    bool AtomicSet(bool bNewValue) { return Value.exchange(bNewValue); }

private:
    std::atomic<bool> Value;
};
