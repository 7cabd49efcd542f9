// Stand-in for the engine's Templates/SharedPointer.h: reference counting is always thread-safe here.
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <memory>
#include <type_traits>

enum class ESPMode
{
    NotThreadSafe = 0,
    Fast = 1,
    ThreadSafe = 1,
};

template <typename ObjectType, ESPMode Mode = ESPMode::Fast>
class TSharedRef;
template <typename ObjectType, ESPMode Mode = ESPMode::Fast>
class TSharedPtr;
template <typename ObjectType, ESPMode Mode = ESPMode::Fast>
class TWeakPtr;

// TSharedPtr<T, ESPMode::ThreadSafe> and TSharedPtr<T> are one type here, since counting is always atomic.
template <typename ObjectType, ESPMode Mode>
class TSharedPtr
{
    static_assert(Mode == ESPMode::Fast || Mode == ESPMode::NotThreadSafe, "");

public:
    TSharedPtr() = default;
    TSharedPtr(std::nullptr_t) {}
    explicit TSharedPtr(std::shared_ptr<ObjectType> InPtr) : Ptr(std::move(InPtr)) {}
    template <typename Other, typename = std::enable_if_t<std::is_convertible_v<Other*, ObjectType*>>>
    TSharedPtr(const TSharedPtr<Other, Mode>& InOther) : Ptr(InOther.Ptr)
    {
    }
    template <typename Other, typename = std::enable_if_t<std::is_convertible_v<Other*, ObjectType*>>>
    TSharedPtr(TSharedPtr<Other, Mode>&& InOther) : Ptr(std::move(InOther.Ptr))
    {
    }
    template <typename Other, typename = std::enable_if_t<std::is_convertible_v<Other*, ObjectType*>>>
    TSharedPtr(const TSharedRef<Other, Mode>& InRef) : Ptr(InRef.Ptr)
    {
    }

    ObjectType* Get() const { return Ptr.get(); }
    bool IsValid() const { return Ptr != nullptr; }
    explicit operator bool() const { return IsValid(); }
    ObjectType* operator->() const
    {
        check(IsValid());
        return Ptr.get();
    }
    ObjectType& operator*() const
    {
        check(IsValid());
        return *Ptr;
    }
    void Reset() { Ptr.reset(); }
    int32 GetSharedReferenceCount() const { return static_cast<int32>(Ptr.use_count()); }
    bool IsUnique() const { return Ptr.use_count() == 1; }
    TSharedRef<ObjectType, Mode> ToSharedRef() const
    {
        check(IsValid());
        return TSharedRef<ObjectType, Mode>(Ptr);
    }

    template <typename Other>
    bool operator==(const TSharedPtr<Other, Mode>& B) const { return Get() == B.Get(); }
    template <typename Other>
    bool operator!=(const TSharedPtr<Other, Mode>& B) const { return Get() != B.Get(); }
    bool operator==(std::nullptr_t) const { return !IsValid(); }
    bool operator!=(std::nullptr_t) const { return IsValid(); }

    const std::shared_ptr<ObjectType>& GetStd() const { return Ptr; }

private:
    template <typename, ESPMode>
    friend class TSharedPtr;
    template <typename, ESPMode>
    friend class TSharedRef;
    template <typename, ESPMode>
    friend class TWeakPtr;

    std::shared_ptr<ObjectType> Ptr;
};

template <typename ObjectType, ESPMode Mode>
class TSharedRef
{
public:
    explicit TSharedRef(std::shared_ptr<ObjectType> InPtr) : Ptr(std::move(InPtr)) { check(Ptr != nullptr); }
    template <typename Other, typename = std::enable_if_t<std::is_convertible_v<Other*, ObjectType*>>>
    TSharedRef(const TSharedRef<Other, Mode>& InOther) : Ptr(InOther.Ptr)
    {
    }

    ObjectType& Get() const { return *Ptr; }
    ObjectType* operator->() const { return Ptr.get(); }
    ObjectType& operator*() const { return *Ptr; }
    int32 GetSharedReferenceCount() const { return static_cast<int32>(Ptr.use_count()); }
    bool IsUnique() const { return Ptr.use_count() == 1; }
    TSharedPtr<ObjectType, Mode> ToSharedPtr() const { return TSharedPtr<ObjectType, Mode>(Ptr); }

    template <typename Other>
    bool operator==(const TSharedRef<Other, Mode>& B) const { return Ptr.get() == B.Ptr.get(); }
    template <typename Other>
    bool operator!=(const TSharedRef<Other, Mode>& B) const { return Ptr.get() != B.Ptr.get(); }

    const std::shared_ptr<ObjectType>& GetStd() const { return Ptr; }

private:
    template <typename, ESPMode>
    friend class TSharedPtr;
    template <typename, ESPMode>
    friend class TSharedRef;
    template <typename, ESPMode>
    friend class TWeakPtr;

    std::shared_ptr<ObjectType> Ptr;
};

template <typename ObjectType, ESPMode Mode>
class TWeakPtr
{
public:
    TWeakPtr() = default;
    TWeakPtr(std::nullptr_t) {}
    template <typename Other, typename = std::enable_if_t<std::is_convertible_v<Other*, ObjectType*>>>
    TWeakPtr(const TSharedPtr<Other, Mode>& InShared) : Ptr(InShared.Ptr)
    {
    }
    template <typename Other, typename = std::enable_if_t<std::is_convertible_v<Other*, ObjectType*>>>
    TWeakPtr(const TSharedRef<Other, Mode>& InShared) : Ptr(InShared.Ptr)
    {
    }
    template <typename Other, typename = std::enable_if_t<std::is_convertible_v<Other*, ObjectType*>>>
    TWeakPtr(const TWeakPtr<Other, Mode>& InWeak) : Ptr(InWeak.Ptr)
    {
    }

    TSharedPtr<ObjectType, Mode> Pin() const { return TSharedPtr<ObjectType, Mode>(Ptr.lock()); }
    bool IsValid() const { return !Ptr.expired(); }
    void Reset() { Ptr.reset(); }
    bool HasSameObject(const void* Other) const { return Pin().Get() == Other; }

private:
    template <typename, ESPMode>
    friend class TWeakPtr;

    std::weak_ptr<ObjectType> Ptr;
};

template <typename ObjectType, ESPMode Mode = ESPMode::Fast>
class TSharedFromThis : public std::enable_shared_from_this<ObjectType>
{
public:
    TSharedRef<ObjectType, Mode> AsShared() { return TSharedRef<ObjectType, Mode>(this->shared_from_this()); }
    TSharedRef<const ObjectType, Mode> AsShared() const
    {
        return TSharedRef<const ObjectType, Mode>(this->shared_from_this());
    }
    TWeakPtr<ObjectType, Mode> AsWeak() { return TWeakPtr<ObjectType, Mode>(AsShared()); }
};

template <typename ObjectType, ESPMode Mode = ESPMode::Fast, typename... ArgTypes>
TSharedRef<ObjectType, Mode> MakeShared(ArgTypes&&... Args)
{
    return TSharedRef<ObjectType, Mode>(std::make_shared<ObjectType>(static_cast<ArgTypes&&>(Args)...));
}

// Takes ownership of a raw pointer; converts to a TSharedPtr or TSharedRef of the same type.
template <typename ObjectType>
struct TRawPtrProxy
{
    ObjectType* Object;
    template <typename Other, ESPMode Mode>
    operator TSharedPtr<Other, Mode>() const
    {
        return TSharedPtr<Other, Mode>(std::shared_ptr<Other>(Object));
    }
    template <typename Other, ESPMode Mode>
    operator TSharedRef<Other, Mode>() const
    {
        return TSharedRef<Other, Mode>(std::shared_ptr<Other>(Object));
    }
};

template <typename ObjectType>
TRawPtrProxy<ObjectType> MakeShareable(ObjectType* Object)
{
    return TRawPtrProxy<ObjectType>{Object};
}

template <typename To, typename From, ESPMode Mode>
TSharedPtr<To, Mode> StaticCastSharedPtr(const TSharedPtr<From, Mode>& In)
{
    return TSharedPtr<To, Mode>(std::static_pointer_cast<To>(In.GetStd()));
}
template <typename To, typename From, ESPMode Mode>
TSharedRef<To, Mode> StaticCastSharedRef(const TSharedRef<From, Mode>& In)
{
    return TSharedRef<To, Mode>(std::static_pointer_cast<To>(In.GetStd()));
}
template <typename To, typename From, ESPMode Mode>
TSharedPtr<To, Mode> ConstCastSharedPtr(const TSharedPtr<From, Mode>& In)
{
    return TSharedPtr<To, Mode>(std::const_pointer_cast<To>(In.GetStd()));
}

template <typename ObjectType, ESPMode Mode>
uint32 GetTypeHash(const TSharedPtr<ObjectType, Mode>& P)
{
    return GetTypeHash(static_cast<const void*>(P.Get()));
}
template <typename ObjectType, ESPMode Mode>
uint32 GetTypeHash(const TSharedRef<ObjectType, Mode>& P)
{
    return GetTypeHash(static_cast<const void*>(&P.Get()));
}
