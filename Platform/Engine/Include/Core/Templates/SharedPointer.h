// Stand-in for the engine's Templates/SharedPointer.h and SharedPointerInternals.h: TSharedPtr,
// TSharedRef, TWeakPtr and TSharedFromThis in the engine's two modes. As on x64, ESPMode::Fast counts
// references with plain integers, so copying one pointer's object on two threads is a data race that
// ThreadSanitizer reports; only ESPMode::ThreadSafe counts atomically. The two modes are distinct
// types and do not convert into each other.
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

// The engine forces every pointer thread-safe only on weakly ordered memory (not x64).
#define FORCE_THREADSAFE_SHAREDPTRS 0

enum class ESPMode
{
    NotThreadSafe = 0,
    // With FORCE_THREADSAFE_SHAREDPTRS at 0, Fast has the same value as NotThreadSafe, so a Fast
    // pointer uses the plain-integer TReferenceCounting specialization; with the macro at 1 it
    // would equal ThreadSafe instead.
    Fast = FORCE_THREADSAFE_SHAREDPTRS ? 1 : 0,
    ThreadSafe = 1,
};

// Fast is the default mode, so pointers that are copied across threads must name
// ESPMode::ThreadSafe explicitly, and every conversion needs the same mode on both sides.
template <typename ObjectType, ESPMode Mode = ESPMode::Fast>
class TSharedRef;
template <typename ObjectType, ESPMode Mode = ESPMode::Fast>
class TSharedPtr;
template <typename ObjectType, ESPMode Mode = ESPMode::Fast>
class TWeakPtr;
template <typename ObjectType, ESPMode Mode = ESPMode::Fast>
class TSharedFromThis;

namespace SharedPointerInternals
{
// One per owned object, on the heap; the shared references together hold one weak reference, so the
// controller outlives the object until the last weak pointer lets go.
class FReferenceControllerBase
{
public:
    FReferenceControllerBase() = default;
    // Controllers are identified by address and counted in place, so a copy would split one
    // object's counts in two.
    FReferenceControllerBase(const FReferenceControllerBase&) = delete;
    FReferenceControllerBase& operator=(const FReferenceControllerBase&) = delete;
    virtual ~FReferenceControllerBase() = default;

    // Ends the owned object's lifetime but not the controller's; the controller is deleted only
    // when WeakReferenceCount reaches zero.
    virtual void DestroyObject() = 0;

    // Plain integers on purpose: only the thread-safe mode touches them with atomic operations.
    int32 SharedReferenceCount = 1;
    // Both counts start at 1: the shared one for the pointer that adopts the controller, the weak
    // one for all shared references together. With one TSharedPtr and one TWeakPtr the counts are
    // 1 and 2; dropping the shared pointer destroys the object and leaves weak at 1, and dropping
    // the weak pointer then deletes the controller.
    int32 WeakReferenceCount = 1;
};

template <typename ObjectType, typename DeleterType>
class TReferenceControllerWithDeleter final : public FReferenceControllerBase
{
public:
    TReferenceControllerWithDeleter(ObjectType* InObject, DeleterType&& InDeleter)
        : Object(InObject), Deleter(static_cast<DeleterType&&>(InDeleter))
    {
    }
    // Runs the deleter on the stored raw pointer; for TDefaultDeleter that is a plain delete, so
    // the pointer must come from a single-object new.
    void DestroyObject() override { Deleter(Object); }

private:
    ObjectType* Object;
    DeleterType Deleter;
};

// MakeShared's controller: the object lives inside it, one allocation for both.
template <typename ObjectType>
class TIntrusiveReferenceController final : public FReferenceControllerBase
{
public:
    template <typename... ArgTypes>
    explicit TIntrusiveReferenceController(ArgTypes&&... Args)
    {
        // The object is built inside the controller's constructor, so if the object's constructor
        // throws, the new-expression frees the controller and nothing is left to count.
        new (static_cast<void*>(Storage)) ObjectType(static_cast<ArgTypes&&>(Args)...);
    }
    // Points at a live object only after the constructor has run and until DestroyObject is
    // called.
    ObjectType* GetObjectPtr() { return reinterpret_cast<ObjectType*>(Storage); }
    // Only runs the destructor; the storage is freed with the controller, so a MakeShared object's
    // memory stays allocated until the last weak pointer is gone.
    void DestroyObject() override { GetObjectPtr()->~ObjectType(); }

private:
    alignas(ObjectType) unsigned char Storage[sizeof(ObjectType)];
};

template <typename ObjectType>
struct TDefaultDeleter
{
    void operator()(ObjectType* Object) const { delete Object; }
};

template <ESPMode Mode>
struct TReferenceCounting;

template <>
struct TReferenceCounting<ESPMode::NotThreadSafe>
{
    static int32 GetSharedReferenceCount(const FReferenceControllerBase* C) { return C->SharedReferenceCount; }
    static void AddSharedReference(FReferenceControllerBase* C) { ++C->SharedReferenceCount; }
    // Refuses to revive a count that has reached zero: once DestroyObject has run, a weak pointer
    // must not produce a new owner.
    static bool ConditionallyAddSharedReference(FReferenceControllerBase* C)
    {
        if (C->SharedReferenceCount == 0)
        {
            return false;
        }
        ++C->SharedReferenceCount;
        return true;
    }
    static void AddWeakReference(FReferenceControllerBase* C) { ++C->WeakReferenceCount; }
    static void ReleaseWeakReference(FReferenceControllerBase* C)
    {
        // The last weak release deletes the controller through its virtual destructor, which for
        // the intrusive controller also frees the object's storage.
        if (--C->WeakReferenceCount == 0)
        {
            delete C;
        }
    }
    static void ReleaseSharedReference(FReferenceControllerBase* C)
    {
        // Destroys the object before giving up the collective weak reference, so the controller is
        // still alive while the deleter runs.
        if (--C->SharedReferenceCount == 0)
        {
            C->DestroyObject();
            ReleaseWeakReference(C);
        }
    }
};

template <>
struct TReferenceCounting<ESPMode::ThreadSafe>
{
    static int32 GetSharedReferenceCount(const FReferenceControllerBase* C)
    {
        // Relaxed load: the result is only a snapshot and can change as soon as it is read on
        // another thread.
        return __atomic_load_n(&C->SharedReferenceCount, __ATOMIC_RELAXED);
    }
    // A relaxed increment is enough because the caller already holds a reference, so the count
    // cannot reach zero concurrently.
    static void AddSharedReference(FReferenceControllerBase* C) { __atomic_add_fetch(&C->SharedReferenceCount, 1, __ATOMIC_RELAXED); }
    // A weak pointer may only revive an object that still has a shared reference.
    static bool ConditionallyAddSharedReference(FReferenceControllerBase* C)
    {
        // A failed compare-exchange reloads the current count into Count, and the loop ends once
        // another thread has driven it to zero. The weak form may fail spuriously, which the loop
        // absorbs; acquire on success pairs with the acquire-release decrement so the revived
        // owner sees the object's latest writes.
        int32 Count = __atomic_load_n(&C->SharedReferenceCount, __ATOMIC_RELAXED);
        while (Count != 0)
        {
            if (__atomic_compare_exchange_n(&C->SharedReferenceCount, &Count, Count + 1, true, __ATOMIC_ACQUIRE, __ATOMIC_RELAXED))
            {
                return true;
            }
        }
        return false;
    }
    static void AddWeakReference(FReferenceControllerBase* C) { __atomic_add_fetch(&C->WeakReferenceCount, 1, __ATOMIC_RELAXED); }
    static void ReleaseWeakReference(FReferenceControllerBase* C)
    {
        // Acquire-release so every thread's work through the controller happens before the thread
        // that reaches zero frees it.
        if (__atomic_sub_fetch(&C->WeakReferenceCount, 1, __ATOMIC_ACQ_REL) == 0)
        {
            delete C;
        }
    }
    static void ReleaseSharedReference(FReferenceControllerBase* C)
    {
        // Acquire-release: the thread that drops the count to zero sees all other owners' writes
        // to the object before destroying it.
        if (__atomic_sub_fetch(&C->SharedReferenceCount, 1, __ATOMIC_ACQ_REL) == 0)
        {
            C->DestroyObject();
            ReleaseWeakReference(C);
        }
    }
};

// Declared ahead because FSharedReferencer's pin constructor reads a weak referencer's controller.
template <ESPMode Mode>
class FWeakReferencer;

// The strong half of a pointer: adopts a controller's first reference or counts one more.
template <ESPMode Mode>
class FSharedReferencer
{
    using Ops = TReferenceCounting<Mode>;

public:
    FSharedReferencer() = default;
    // Adopts without incrementing: only for a controller whose first shared reference nobody holds
    // yet, as from a constructor, MakeShared or FRawPtrProxy; passing an already shared controller
    // would count one owner too few.
    explicit FSharedReferencer(FReferenceControllerBase* InController) : Controller(InController) {}
    FSharedReferencer(const FSharedReferencer& Other) : Controller(Other.Controller)
    {
        if (Controller)
        {
            Ops::AddSharedReference(Controller);
        }
    }
    FSharedReferencer(FSharedReferencer&& Other) : Controller(Other.Controller) { Other.Controller = nullptr; }
    // The pin path: ends with a null controller when the object has already been destroyed, and
    // that null is what callers test through IsValid.
    explicit FSharedReferencer(const FWeakReferencer<Mode>& Weak) : Controller(Weak.Controller)
    {
        if (Controller && !Ops::ConditionallyAddSharedReference(Controller))
        {
            Controller = nullptr;
        }
    }
    ~FSharedReferencer()
    {
        if (Controller)
        {
            Ops::ReleaseSharedReference(Controller);
        }
    }
    // Adds the new reference before releasing the old one, so if releasing Old destroys an object
    // that held the last other reference to New, New stays alive. The New != Controller test makes
    // self-assignment and assignment between co-owners a no-op.
    FSharedReferencer& operator=(const FSharedReferencer& Other)
    {
        FReferenceControllerBase* const New = Other.Controller;
        if (New != Controller)
        {
            if (New)
            {
                Ops::AddSharedReference(New);
            }
            FReferenceControllerBase* const Old = Controller;
            Controller = New;
            if (Old)
            {
                Ops::ReleaseSharedReference(Old);
            }
        }
        return *this;
    }
    // The self test keeps a referencer moved into itself from nulling its own controller and
    // losing its reference.
    FSharedReferencer& operator=(FSharedReferencer&& Other)
    {
        if (this != &Other)
        {
            FReferenceControllerBase* const Old = Controller;
            Controller = Other.Controller;
            Other.Controller = nullptr;
            if (Old)
            {
                Ops::ReleaseSharedReference(Old);
            }
        }
        return *this;
    }

    bool IsValid() const { return Controller != nullptr; }
    // An empty referencer reports 0, so IsUnique is false for it.
    int32 GetSharedReferenceCount() const { return Controller ? Ops::GetSharedReferenceCount(Controller) : 0; }
    bool IsUnique() const { return GetSharedReferenceCount() == 1; }

    // Public so the weak referencer and the pointer classes can read it; null means no ownership.
    FReferenceControllerBase* Controller = nullptr;
};

template <ESPMode Mode>
class FWeakReferencer
{
    using Ops = TReferenceCounting<Mode>;

public:
    FWeakReferencer() = default;
    // Copies raise only the weak count, never the shared one.
    FWeakReferencer(const FWeakReferencer& Other) : Controller(Other.Controller) { Add(); }
    FWeakReferencer(FWeakReferencer&& Other) : Controller(Other.Controller) { Other.Controller = nullptr; }
    explicit FWeakReferencer(const FSharedReferencer<Mode>& Shared) : Controller(Shared.Controller) { Add(); }
    ~FWeakReferencer()
    {
        if (Controller)
        {
            Ops::ReleaseWeakReference(Controller);
        }
    }
    FWeakReferencer& operator=(const FWeakReferencer& Other) { return Assign(Other.Controller); }
    FWeakReferencer& operator=(const FSharedReferencer<Mode>& Shared) { return Assign(Shared.Controller); }
    FWeakReferencer& operator=(FWeakReferencer&& Other)
    {
        if (this != &Other)
        {
            FReferenceControllerBase* const Old = Controller;
            Controller = Other.Controller;
            Other.Controller = nullptr;
            if (Old)
            {
                Ops::ReleaseWeakReference(Old);
            }
        }
        return *this;
    }

    // True only while the object still lives; a controller kept alive by weak references alone
    // makes this false.
    bool IsValid() const { return Controller && Ops::GetSharedReferenceCount(Controller) > 0; }

    FReferenceControllerBase* Controller = nullptr;

private:
    void Add()
    {
        if (Controller)
        {
            Ops::AddWeakReference(Controller);
        }
    }
    // Same order as the shared assignment: take the new reference first, then release the old one.
    FWeakReferencer& Assign(FReferenceControllerBase* New)
    {
        if (New != Controller)
        {
            FReferenceControllerBase* const Old = Controller;
            Controller = New;
            Add();
            if (Old)
            {
                Ops::ReleaseWeakReference(Old);
            }
        }
        return *this;
    }
};

// What MakeShareable returns: an object and the controller that will own it once it is converted
// to a shared pointer or reference.
template <typename ObjectType>
struct FRawPtrProxy
{
    // A null object gets no controller, so converting MakeShareable(nullptr) yields an empty
    // TSharedPtr.
    FRawPtrProxy(ObjectType* InObject)
        : Object(InObject),
          ReferenceController(InObject ? new TReferenceControllerWithDeleter<ObjectType, TDefaultDeleter<ObjectType>>(
                                             InObject, TDefaultDeleter<ObjectType>())
                                       : nullptr)
    {
    }
    // Stores a decayed copy of the deleter in the controller next to Object.
    template <typename DeleterType>
    FRawPtrProxy(ObjectType* InObject, DeleterType&& InDeleter)
        : Object(InObject),
          ReferenceController(new TReferenceControllerWithDeleter<ObjectType, std::decay_t<DeleterType>>(
              InObject, std::decay_t<DeleterType>(static_cast<DeleterType&&>(InDeleter))))
    {
    }

    ObjectType* Object;
    // Adopted without a count increment, so each proxy must be converted to a shared pointer or
    // reference exactly once.
    FReferenceControllerBase* ReferenceController;
};

// Empty tag that selects TSharedRef's adopting constructor so it cannot be confused with the
// conversions.
struct FAdoptTag
{
};

// Points an object's TSharedFromThis at the pointer that has just taken ownership of it.
template <typename SharedPtrType, typename ObjectType, typename BaseType, ESPMode Mode>
void EnableSharedFromThis(const SharedPtrType* SharedPtr, const ObjectType* Object, const TSharedFromThis<BaseType, Mode>* Shareable)
{
    if (Shareable)
    {
        Shareable->UpdateWeakReferenceInternal(SharedPtr, const_cast<ObjectType*>(Object));
    }
}
inline void EnableSharedFromThis(...) {}
}

template <typename ObjectType, ESPMode Mode>
class TSharedRef
{
    template <typename Other>
    using EnableIfConvertible = std::enable_if_t<std::is_convertible<Other*, ObjectType*>::value>;

public:
    using ElementType = ObjectType;

    // Takes ownership of a raw object from new; the controller is allocated before the null check,
    // so a null argument trips check rather than giving an empty reference.
    template <typename Other, typename = EnableIfConvertible<Other>>
    explicit TSharedRef(Other* InObject)
        : Object(InObject),
          Referencer(new SharedPointerInternals::TReferenceControllerWithDeleter<Other, SharedPointerInternals::TDefaultDeleter<Other>>(
              InObject, SharedPointerInternals::TDefaultDeleter<Other>()))
    {
        check(InObject != nullptr);
        // Runs only after Referencer holds the controller, since UpdateWeakReferenceInternal
        // copies this reference.
        SharedPointerInternals::EnableSharedFromThis(this, InObject, InObject);
    }
    template <typename Other, typename = EnableIfConvertible<Other>>
    TSharedRef(const SharedPointerInternals::FRawPtrProxy<Other>& Proxy) : Object(Proxy.Object), Referencer(Proxy.ReferenceController)
    {
        check(Proxy.Object != nullptr);
        SharedPointerInternals::EnableSharedFromThis(this, Proxy.Object, Proxy.Object);
    }
    TSharedRef(const TSharedRef&) = default;
    // Defaults to FSharedReferencer's copy assignment, which adds the new reference before
    // releasing the old.
    TSharedRef& operator=(const TSharedRef&) = default;
    // A moved-from reference keeps its object: a TSharedRef is never null.
    TSharedRef(TSharedRef&& Other) : TSharedRef(static_cast<const TSharedRef&>(Other)) {}
    // Move assignment copies too, so the source keeps its count and both references own the object
    // afterwards.
    TSharedRef& operator=(TSharedRef&& Other) { return *this = static_cast<const TSharedRef&>(Other); }
    // Upcasting conversion: copying the referencer raises the shared count by one.
    template <typename Other, typename = EnableIfConvertible<Other>>
    TSharedRef(const TSharedRef<Other, Mode>& InOther) : Object(InOther.Object), Referencer(InOther.Referencer)
    {
    }
    // Shares InOther's ownership while pointing at InObject (casts and members).
    template <typename Other>
    TSharedRef(const TSharedRef<Other, Mode>& InOther, ObjectType* InObject) : Object(InObject), Referencer(InOther.Referencer)
    {
    }

    // Internal: adopts a fresh controller's first reference.
    TSharedRef(SharedPointerInternals::FAdoptTag, ObjectType* InObject, SharedPointerInternals::FReferenceControllerBase* InController)
        : Object(InObject), Referencer(InController)
    {
        SharedPointerInternals::EnableSharedFromThis(this, InObject, InObject);
    }

    // No null test: every construction path asserts or guarantees a non-null object.
    ObjectType& Get() const { return *Object; }
    ObjectType* operator->() const { return Object; }
    ObjectType& operator*() const { return *Object; }
    // Constant true: a TSharedRef holds an object from construction on, even after being moved
    // from.
    bool IsValid() const { return true; }
    int32 GetSharedReferenceCount() const { return Referencer.GetSharedReferenceCount(); }
    bool IsUnique() const { return Referencer.IsUnique(); }

    // Compares object addresses, not controllers; an aliased reference to a member compares
    // unequal to its owner although both share one controller.
    template <typename Other>
    bool operator==(const TSharedRef<Other, Mode>& B) const { return Object == B.Object; }
    template <typename Other>
    bool operator!=(const TSharedRef<Other, Mode>& B) const { return Object != B.Object; }

private:
    template <typename, ESPMode>
    friend class TSharedRef;
    template <typename, ESPMode>
    friend class TSharedPtr;
    template <typename, ESPMode>
    friend class TWeakPtr;

    // From a valid shared pointer only (ToSharedRef).
    TSharedRef(ObjectType* InObject, const SharedPointerInternals::FSharedReferencer<Mode>& InReferencer)
        : Object(InObject), Referencer(InReferencer)
    {
    }

    ObjectType* Object;
    SharedPointerInternals::FSharedReferencer<Mode> Referencer;
};

template <typename ObjectType, ESPMode Mode>
class TSharedPtr
{
    template <typename Other>
    using EnableIfConvertible = std::enable_if_t<std::is_convertible<Other*, ObjectType*>::value>;

public:
    using ElementType = ObjectType;

    TSharedPtr() = default;
    TSharedPtr(std::nullptr_t) {}
    // Null is allowed here and gives an empty pointer with no controller; EnableSharedFromThis
    // then does nothing because the object pointer is null.
    template <typename Other, typename = EnableIfConvertible<Other>>
    explicit TSharedPtr(Other* InObject)
        : Object(InObject),
          Referencer(InObject ? new SharedPointerInternals::TReferenceControllerWithDeleter<Other, SharedPointerInternals::TDefaultDeleter<Other>>(
                                    InObject, SharedPointerInternals::TDefaultDeleter<Other>())
                              : nullptr)
    {
        SharedPointerInternals::EnableSharedFromThis(this, InObject, InObject);
    }
    // Unlike TSharedRef, accepts a proxy for a null object and becomes empty.
    template <typename Other, typename = EnableIfConvertible<Other>>
    TSharedPtr(const SharedPointerInternals::FRawPtrProxy<Other>& Proxy) : Object(Proxy.Object), Referencer(Proxy.ReferenceController)
    {
        SharedPointerInternals::EnableSharedFromThis(this, Proxy.Object, Proxy.Object);
    }
    TSharedPtr(const TSharedPtr&) = default;
    TSharedPtr& operator=(const TSharedPtr&) = default;
    // The moved-from pointer is left empty: both its object pointer and its controller are nulled,
    // and no count changes.
    TSharedPtr(TSharedPtr&& Other) : Object(Other.Object), Referencer(static_cast<SharedPointerInternals::FSharedReferencer<Mode>&&>(Other.Referencer))
    {
        Other.Object = nullptr;
    }
    // The old controller is released last, inside the referencer's move assignment, after the
    // object pointer has already been taken over.
    TSharedPtr& operator=(TSharedPtr&& Other)
    {
        if (this != &Other)
        {
            Object = Other.Object;
            Other.Object = nullptr;
            Referencer = static_cast<SharedPointerInternals::FSharedReferencer<Mode>&&>(Other.Referencer);
        }
        return *this;
    }
    // Converting copy: shares the controller and raises the shared count by one.
    template <typename Other, typename = EnableIfConvertible<Other>>
    TSharedPtr(const TSharedPtr<Other, Mode>& InOther) : Object(InOther.Object), Referencer(InOther.Referencer)
    {
    }
    // Converting move: transfers the reference without touching any count and empties InOther.
    template <typename Other, typename = EnableIfConvertible<Other>>
    TSharedPtr(TSharedPtr<Other, Mode>&& InOther)
        : Object(InOther.Object), Referencer(static_cast<SharedPointerInternals::FSharedReferencer<Mode>&&>(InOther.Referencer))
    {
        InOther.Object = nullptr;
    }
    template <typename Other, typename = EnableIfConvertible<Other>>
    TSharedPtr(const TSharedRef<Other, Mode>& InRef) : Object(InRef.Object), Referencer(InRef.Referencer)
    {
    }
    // Shares InOther's ownership while pointing at InObject (casts and members).
    template <typename Other>
    TSharedPtr(const TSharedPtr<Other, Mode>& InOther, ObjectType* InObject) : Object(InOther.Object ? InObject : nullptr), Referencer(InOther.Referencer)
    {
    }
    template <typename Other>
    TSharedPtr(const TSharedRef<Other, Mode>& InOther, ObjectType* InObject) : Object(InObject), Referencer(InOther.Referencer)
    {
    }

    // Releases the current reference; if it was the last one, the object is destroyed during this
    // call.
    TSharedPtr& operator=(std::nullptr_t)
    {
        Reset();
        return *this;
    }
    template <typename Other, typename = EnableIfConvertible<Other>>
    TSharedPtr& operator=(const SharedPointerInternals::FRawPtrProxy<Other>& Proxy)
    {
        // Builds a temporary that adopts the proxy's controller and move-assigns it, releasing
        // whatever this pointer held.
        return *this = TSharedPtr(Proxy);
    }

    ObjectType* Get() const { return Object; }
    // Validity follows the object pointer, not the controller.
    bool IsValid() const { return Object != nullptr; }
    explicit operator bool() const { return IsValid(); }
    ObjectType* operator->() const
    {
        check(IsValid());
        return Object;
    }
    ObjectType& operator*() const
    {
        check(IsValid());
        return *Object;
    }
    // Assigning an empty temporary releases the current reference through the move assignment.
    void Reset() { *this = TSharedPtr(); }
    int32 GetSharedReferenceCount() const { return Referencer.GetSharedReferenceCount(); }
    bool IsUnique() const { return Referencer.IsUnique(); }
    // The new reference copies Referencer, adding one shared count; calling this on an empty
    // pointer fails the check.
    TSharedRef<ObjectType, Mode> ToSharedRef() const
    {
        check(IsValid());
        return TSharedRef<ObjectType, Mode>(Object, Referencer);
    }

    template <typename Other>
    bool operator==(const TSharedPtr<Other, Mode>& B) const { return Object == B.Get(); }
    template <typename Other>
    bool operator!=(const TSharedPtr<Other, Mode>& B) const { return Object != B.Get(); }
    bool operator==(std::nullptr_t) const { return !IsValid(); }
    bool operator!=(std::nullptr_t) const { return IsValid(); }

private:
    template <typename, ESPMode>
    friend class TSharedPtr;
    template <typename, ESPMode>
    friend class TSharedRef;
    template <typename, ESPMode>
    friend class TWeakPtr;

    // Pin: empty when the object is already gone.
    template <typename Other>
    TSharedPtr(Other* InObject, const SharedPointerInternals::FWeakReferencer<Mode>& Weak) : Referencer(Weak)
    {
        Object = Referencer.IsValid() ? InObject : nullptr;
    }

    // After an aliasing construction Object and the controller's object differ; Object is what
    // callers see, while the referencer decides lifetime.
    ObjectType* Object = nullptr;
    SharedPointerInternals::FSharedReferencer<Mode> Referencer;
};

template <typename ObjectType, ESPMode Mode>
class TWeakPtr
{
    template <typename Other>
    using EnableIfConvertible = std::enable_if_t<std::is_convertible<Other*, ObjectType*>::value>;

public:
    using ElementType = ObjectType;

    TWeakPtr() = default;
    TWeakPtr(std::nullptr_t) {}
    TWeakPtr(const TWeakPtr&) = default;
    TWeakPtr& operator=(const TWeakPtr&) = default;
    TWeakPtr(TWeakPtr&& Other) : Object(Other.Object), Referencer(static_cast<SharedPointerInternals::FWeakReferencer<Mode>&&>(Other.Referencer))
    {
        Other.Object = nullptr;
    }
    TWeakPtr& operator=(TWeakPtr&& Other)
    {
        if (this != &Other)
        {
            Object = Other.Object;
            Other.Object = nullptr;
            Referencer = static_cast<SharedPointerInternals::FWeakReferencer<Mode>&&>(Other.Referencer);
        }
        return *this;
    }
    // Copies the address and adds one weak count; an empty shared pointer gives an empty weak
    // pointer.
    template <typename Other, typename = EnableIfConvertible<Other>>
    TWeakPtr(const TSharedPtr<Other, Mode>& InShared) : Object(InShared.Object), Referencer(InShared.Referencer)
    {
    }
    template <typename Other, typename = EnableIfConvertible<Other>>
    TWeakPtr(const TSharedRef<Other, Mode>& InShared) : Object(InShared.Object), Referencer(InShared.Referencer)
    {
    }
    template <typename Other, typename = EnableIfConvertible<Other>>
    TWeakPtr(const TWeakPtr<Other, Mode>& InWeak) : Object(InWeak.Object), Referencer(InWeak.Referencer)
    {
    }
    // Adds a weak count on the new controller before releasing the old, through FWeakReferencer's
    // assignment.
    template <typename Other, typename = EnableIfConvertible<Other>>
    TWeakPtr& operator=(const TSharedPtr<Other, Mode>& InShared)
    {
        Object = InShared.Object;
        Referencer = InShared.Referencer;
        return *this;
    }
    template <typename Other, typename = EnableIfConvertible<Other>>
    TWeakPtr& operator=(const TSharedRef<Other, Mode>& InShared)
    {
        Object = InShared.Object;
        Referencer = InShared.Referencer;
        return *this;
    }

    // Returns an owning pointer only while the shared count is above zero; holding the result
    // keeps the object alive while the caller uses it.
    TSharedPtr<ObjectType, Mode> Pin() const { return TSharedPtr<ObjectType, Mode>(Object, Referencer); }
    // Checking Object first skips the count read for empty pointers; a true result turns false
    // once the last owner is released.
    bool IsValid() const { return Object != nullptr && Referencer.IsValid(); }
    void Reset() { *this = TWeakPtr(); }
    // Compares Other with the address of the live object; once the object is gone the pinned
    // address is null.
    bool HasSameObject(const void* Other) const { return Pin().Get() == Other; }

private:
    template <typename, ESPMode>
    friend class TWeakPtr;

    ObjectType* Object = nullptr;
    SharedPointerInternals::FWeakReferencer<Mode> Referencer;
};

// Derive from it to get a shared reference to this object from inside it. The mode must be that of
// the pointers that own the object.
template <typename ObjectType, ESPMode Mode>
class TSharedFromThis
{
public:
    // Pins the weak self-reference, which fails before any shared pointer owns the object, for
    // instance inside its constructor, and during destruction, when the shared count is already
    // zero.
    TSharedRef<ObjectType, Mode> AsShared()
    {
        TSharedPtr<ObjectType, Mode> Shared = WeakThis.Pin();
        check(Shared.IsValid()); // not owned by a shared pointer, or asked from its destructor
        return Shared.ToSharedRef();
    }
    TSharedRef<const ObjectType, Mode> AsShared() const
    {
        // Converts the weak self-reference to a const-element weak pointer first, so the const
        // overload hands out only const access.
        TSharedPtr<const ObjectType, Mode> Shared = TWeakPtr<const ObjectType, Mode>(WeakThis).Pin();
        check(Shared.IsValid());
        return Shared.ToSharedRef();
    }
    // True only while some shared pointer or reference owns the object.
    bool DoesSharedInstanceExist() const { return WeakThis.IsValid(); }

    // Internal, called when a pointer takes ownership of the object.
    template <typename SharedPtrType, typename OtherType>
    void UpdateWeakReferenceInternal(const SharedPtrType* InSharedPtr, OtherType* InObject) const
    {
        // Only the first owner is recorded: while WeakThis is valid, later adoptions leave it
        // pointing at the existing controller.
        if (!WeakThis.IsValid())
        {
            // Builds an aliased shared pointer from the new owner that points at this object's
            // ObjectType part, then stores it as a weak pointer; the temporary raises the shared
            // count by one only briefly.
            WeakThis = TSharedPtr<ObjectType, Mode>(*InSharedPtr, static_cast<ObjectType*>(InObject));
        }
    }

protected:
    TSharedFromThis() = default;
    // A copy is a different object: it is not owned by the original's pointers.
    TSharedFromThis(const TSharedFromThis&) {}
    // Assignment also leaves WeakThis alone, so the target keeps its own owners.
    TSharedFromThis& operator=(const TSharedFromThis&) { return *this; }
    ~TSharedFromThis() = default;

    template <typename OtherType>
    static TSharedRef<OtherType, Mode> SharedThis(OtherType* ThisPtr)
    {
        // Borrows AsShared's ownership and aliases it to ThisPtr, so a derived class gets a
        // reference typed as itself without a second controller.
        return TSharedRef<OtherType, Mode>(ThisPtr->AsShared(), ThisPtr);
    }

private:
    // Mutable so the const UpdateWeakReferenceInternal can set it when the owner points to const.
    mutable TWeakPtr<ObjectType, Mode> WeakThis;
};

template <typename ObjectType, ESPMode Mode = ESPMode::Fast, typename... ArgTypes>
TSharedRef<ObjectType, Mode> MakeShared(ArgTypes&&... Args)
{
    // Object and controller come from one allocation; the controller's counts start at 1 and 1,
    // and the adopting constructor takes over that first shared reference.
    auto* Controller = new SharedPointerInternals::TIntrusiveReferenceController<ObjectType>(static_cast<ArgTypes&&>(Args)...);
    return TSharedRef<ObjectType, Mode>(SharedPointerInternals::FAdoptTag(), Controller->GetObjectPtr(), Controller);
}

template <typename ObjectType>
SharedPointerInternals::FRawPtrProxy<ObjectType> MakeShareable(ObjectType* Object)
{
    return SharedPointerInternals::FRawPtrProxy<ObjectType>(Object);
}

// Deleter is called with the object when the last shared reference goes.
template <typename ObjectType, typename DeleterType>
SharedPointerInternals::FRawPtrProxy<ObjectType> MakeShareable(ObjectType* Object, DeleterType&& Deleter)
{
    return SharedPointerInternals::FRawPtrProxy<ObjectType>(Object, static_cast<DeleterType&&>(Deleter));
}

// The result shares the source's controller and adds one shared count; static_cast does no runtime
// type check.
template <typename To, typename From, ESPMode Mode>
TSharedPtr<To, Mode> StaticCastSharedPtr(const TSharedPtr<From, Mode>& In)
{
    return TSharedPtr<To, Mode>(In, static_cast<To*>(In.Get()));
}
template <typename To, typename From, ESPMode Mode>
TSharedRef<To, Mode> StaticCastSharedRef(const TSharedRef<From, Mode>& In)
{
    return TSharedRef<To, Mode>(In, static_cast<To*>(&In.Get()));
}
template <typename To, typename From, ESPMode Mode>
TSharedPtr<To, Mode> ConstCastSharedPtr(const TSharedPtr<From, Mode>& In)
{
    return TSharedPtr<To, Mode>(In, const_cast<To*>(In.Get()));
}
template <typename To, typename From, ESPMode Mode>
TSharedRef<To, Mode> ConstCastSharedRef(const TSharedRef<From, Mode>& In)
{
    return TSharedRef<To, Mode>(In, const_cast<To*>(&In.Get()));
}

// Hashes the object address, matching operator==, which also compares addresses, so equal pointers
// land in the same bucket.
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
