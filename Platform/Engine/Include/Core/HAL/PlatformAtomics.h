// Stand-in for the engine's HAL/PlatformAtomics.h.
#pragma once

#include "CoreTypes.h"

// Each operation is a GCC/Clang __atomic builtin with sequentially consistent ordering, so every
// one is a full barrier.
struct FPlatformAtomics
{
    template <typename T>
    static T InterlockedIncrement(volatile T* Value) { return __atomic_add_fetch(Value, 1, __ATOMIC_SEQ_CST); }
    template <typename T>
    static T InterlockedDecrement(volatile T* Value) { return __atomic_sub_fetch(Value, 1, __ATOMIC_SEQ_CST); }
    template <typename T>
    static T InterlockedAdd(volatile T* Value, T Amount) { return __atomic_fetch_add(Value, Amount, __ATOMIC_SEQ_CST); }
    template <typename T>
    static T InterlockedExchange(volatile T* Value, T Exchange) { return __atomic_exchange_n(Value, Exchange, __ATOMIC_SEQ_CST); }
    template <typename T>
    static T InterlockedCompareExchange(volatile T* Dest, T Exchange, T Comparand)
    {
        // If the exchange fails, the builtin writes Dest's current value into Comparand. If it
        // succeeds, Comparand already equals that value. So the return is always what Dest held
        // before the call, and callers compare it with their Comparand to learn whether the swap
        // happened.
        __atomic_compare_exchange_n(Dest, &Comparand, Exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
        return Comparand;
    }
    template <typename T>
    static T AtomicRead(volatile const T* Src) { return __atomic_load_n(Src, __ATOMIC_SEQ_CST); }
    template <typename T>
    static void AtomicStore(volatile T* Dest, T Value) { __atomic_store_n(Dest, Value, __ATOMIC_SEQ_CST); }
};
