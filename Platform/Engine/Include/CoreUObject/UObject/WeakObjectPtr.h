// Stand-in for the engine's UObject/WeakObjectPtr.h: FWeakObjectPtr and TWeakObjectPtr.
#pragma once

#include "CoreTypes.h"
#include "UObject/Object.h"

#include <type_traits>

// Remembers an object by its slot in the object table and that slot's serial number, so that a
// destroyed object (or one marked for destruction) reads as null rather than as whatever took its
// slot. Game thread, like the objects it points at.
struct COREUOBJECT_API FWeakObjectPtr
{
    FWeakObjectPtr() = default;
    FWeakObjectPtr(const UObject* Object) { operator=(Object); }
    FWeakObjectPtr& operator=(const UObject* Object);

    // Null when the object is gone or, unless bEvenIfPendingKill, marked for destruction.
    UObject* Get(bool bEvenIfPendingKill = false) const;
    bool IsValid(bool bEvenIfPendingKill = false) const { return Get(bEvenIfPendingKill) != nullptr; }
    // Pointed at an object once, which is now gone.
    bool IsStale(bool bIncludingIfPendingKill = true) const;
    void Reset() { ObjectIndex = INDEX_NONE; ObjectSerialNumber = 0; }

    bool operator==(const FWeakObjectPtr& Other) const
    {
        return ObjectIndex == Other.ObjectIndex && ObjectSerialNumber == Other.ObjectSerialNumber;
    }
    bool operator!=(const FWeakObjectPtr& Other) const { return !(*this == Other); }

private:
    int32 ObjectIndex = INDEX_NONE;
    int32 ObjectSerialNumber = 0;
};

template <class T>
struct TWeakObjectPtr
{
    TWeakObjectPtr() = default;
    TWeakObjectPtr(std::nullptr_t) {}
    template <class U, std::enable_if_t<std::is_convertible<U*, T*>::value, int> = 0>
    TWeakObjectPtr(U* Object) : Weak(static_cast<const UObject*>(static_cast<const T*>(Object)))
    {
    }
    template <class U, std::enable_if_t<std::is_convertible<U*, T*>::value, int> = 0>
    TWeakObjectPtr(const TWeakObjectPtr<U>& Other) : Weak(Other.Weak)
    {
    }

    T* Get(bool bEvenIfPendingKill = false) const { return static_cast<T*>(Weak.Get(bEvenIfPendingKill)); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsValid(bool bEvenIfPendingKill = false) const { return Weak.IsValid(bEvenIfPendingKill); }
    bool IsStale(bool bIncludingIfPendingKill = true) const { return Weak.IsStale(bIncludingIfPendingKill); }
    void Reset() { Weak.Reset(); }

    bool operator==(const TWeakObjectPtr& Other) const { return Weak == Other.Weak; }
    bool operator!=(const TWeakObjectPtr& Other) const { return Weak != Other.Weak; }

private:
    template <class U>
    friend struct TWeakObjectPtr;
    FWeakObjectPtr Weak;
};
