// Stand-in for the engine's Templates/UniquePtr.h: single ownership of a heap object.
#pragma once

#include "CoreTypes.h"

#include <memory>
#include <utility>

// TUniquePtr holds one heap object and deletes it when the holder is destroyed or reset. Copying
// is disabled, so ownership moves only by move construction, move assignment or Release.
// MakeUnique creates the object with new and wraps it.
template <typename T>
class TUniquePtr
{
public:
    TUniquePtr() = default;
    TUniquePtr(decltype(nullptr)) {}
    explicit TUniquePtr(T* InPtr) : Ptr(InPtr) {}
    // Compiles only when U* converts to T*; afterwards the object is deleted through T*.
    template <typename U>
    TUniquePtr(TUniquePtr<U>&& Other) : Ptr(Other.Release())
    {
    }
    TUniquePtr(TUniquePtr&& Other) noexcept : Ptr(Other.Release()) {}
    TUniquePtr(const TUniquePtr&) = delete;
    TUniquePtr& operator=(const TUniquePtr&) = delete;
    TUniquePtr& operator=(TUniquePtr&& Other) noexcept
    {
        if (this != &Other)
        {
            // Takes Other's pointer and deletes the one held before.
            Reset(Other.Release());
        }
        return *this;
    }
    TUniquePtr& operator=(decltype(nullptr))
    {
        Reset();
        return *this;
    }
    ~TUniquePtr() { delete Ptr; }

    T* Get() const { return Ptr; }
    bool IsValid() const { return Ptr != nullptr; }
    explicit operator bool() const { return IsValid(); }
    T* operator->() const
    {
        check(Ptr);
        return Ptr;
    }
    T& operator*() const
    {
        check(Ptr);
        return *Ptr;
    }
    // Leaves the holder empty; the caller then owns the returned pointer and must delete it.
    T* Release()
    {
        T* Old = Ptr;
        Ptr = nullptr;
        return Old;
    }
    void Reset(T* NewPtr = nullptr)
    {
        // The new pointer is stored before the old one is deleted, so this holder never points at
        // a deleted object.
        T* Old = Ptr;
        Ptr = NewPtr;
        delete Old;
    }

private:
    T* Ptr = nullptr;
};

template <typename T, typename... ArgTypes>
TUniquePtr<T> MakeUnique(ArgTypes&&... Args)
{
    // Forwards Args to T's constructor.
    return TUniquePtr<T>(new T(std::forward<ArgTypes>(Args)...));
}
