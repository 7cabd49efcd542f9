// Stand-in for the engine's Templates/Atomic.h.
#pragma once

#include "CoreTypes.h"

#include <atomic>

template <typename T>
class TAtomic
{
public:
    // Value-initializes, so arithmetic types start at zero and pointers at null.
    TAtomic() : Value(T()) {}
    constexpr TAtomic(T Initial) : Value(Initial) {}
    TAtomic(const TAtomic&) = delete;

    T Load() const { return Value.load(); }
    void Store(T NewValue) { Value.store(NewValue); }
    T Exchange(T NewValue) { return Value.exchange(NewValue); }
    // On failure Expected is overwritten with the current value, so a retry loop can reuse it
    // without reloading.
    bool CompareExchange(T& Expected, T NewValue) { return Value.compare_exchange_strong(Expected, NewValue); }
    operator T() const { return Value.load(); }
    // Returns the argument rather than rereading Value, so a store made meanwhile by another
    // thread is not reflected.
    T operator=(T NewValue)
    {
        Value.store(NewValue);
        return NewValue;
    }
    T operator++() { return ++Value; }
    // Returns the value before the add; every operation here uses the default sequentially
    // consistent ordering.
    T operator++(int) { return Value++; }
    T operator--() { return --Value; }
    T operator--(int) { return Value--; }
    T operator+=(T V) { return Value += V; }
    T operator-=(T V) { return Value -= V; }

private:
    std::atomic<T> Value;
};
