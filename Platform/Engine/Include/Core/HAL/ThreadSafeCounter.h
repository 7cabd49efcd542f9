// Stand-in for the engine's HAL/ThreadSafeCounter.h.
#pragma once

#include "CoreTypes.h"

#include <atomic>

class FThreadSafeCounter
{
public:
    FThreadSafeCounter(int32 InValue = 0) : Counter(InValue) {}
    // Increment and Decrement return the value after the change, while Add, Subtract, Set and
    // Reset return the value before it. For example, with the counter at 5, Add(2) returns 5, and
    // a following Increment returns 8.
    int32 Increment() { return ++Counter; }
    int32 Decrement() { return --Counter; }
    int32 Add(int32 Amount) { return Counter.fetch_add(Amount); }
    int32 Subtract(int32 Amount) { return Counter.fetch_sub(Amount); }
    int32 Set(int32 Value) { return Counter.exchange(Value); }
    int32 Reset() { return Counter.exchange(0); }
    int32 GetValue() const { return Counter.load(); }

private:
    std::atomic<int32> Counter;
};
