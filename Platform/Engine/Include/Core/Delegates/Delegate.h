// Stand-in for the engine's Delegates/Delegate.h: single-cast and multicast delegates and their macros.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Templates/SharedPointer.h"

#include <atomic>
#include <functional>
#include <memory>

// Identifies one binding. A default handle has ID 0 and is invalid, while GenerateNewHandle takes
// a fresh ID from a process-wide counter. Equality compares only the IDs.
class FDelegateHandle
{
public:
    enum EGenerateNewHandleType { GenerateNewHandle };

    FDelegateHandle() = default;
    explicit FDelegateHandle(EGenerateNewHandleType) : ID(NextId()) {}

    bool IsValid() const { return ID != 0; }
    void Reset() { ID = 0; }
    bool operator==(const FDelegateHandle& Other) const { return ID == Other.ID; }
    bool operator!=(const FDelegateHandle& Other) const { return ID != Other.ID; }

private:
    static uint64 NextId()
    {
        // The static atomic is shared by every handle in the process, and incrementing it is safe
        // from any thread.
        static std::atomic<uint64> Counter{0};
        // The counter is pre-incremented, so the first generated ID is 1 and 0 is left to mean "no
        // binding".
        return ++Counter;
    }
    uint64 ID = 0;
};

template <typename FuncType>
class TDelegate;

// Holds a type-erased callable in Func and an optional Alive test that says whether the target
// still exists. Owner holds the target's address, which is used by IsBoundToObject and the
// multicast RemoveAll. Each Bind call replaces all of these and draws a new handle.
template <typename RetValType, typename... ParamTypes>
class TDelegate<RetValType(ParamTypes...)>
{
public:
    TDelegate() = default;

    // Each Create function builds an empty delegate and binds it. The payload Vars are captured by
    // value and passed after the call's own parameters.
    template <typename FunctorType, typename... VarTypes>
    static TDelegate CreateLambda(FunctorType&& Functor, VarTypes... Vars)
    {
        TDelegate D;
        D.BindLambda(static_cast<FunctorType&&>(Functor), Vars...);
        return D;
    }
    template <typename... VarTypes>
    static TDelegate CreateStatic(RetValType (*Func)(ParamTypes..., VarTypes...), VarTypes... Vars)
    {
        TDelegate D;
        D.BindStatic(Func, Vars...);
        return D;
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    static TDelegate CreateRaw(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        TDelegate D;
        D.BindRaw(Object, Method, Vars...);
        return D;
    }
    template <typename UserClass, ESPMode Mode, typename MethodType, typename... VarTypes>
    static TDelegate CreateSP(const TSharedRef<UserClass, Mode>& Object, MethodType Method, VarTypes... Vars)
    {
        TDelegate D;
        D.BindSP(Object, Method, Vars...);
        return D;
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    static TDelegate CreateSP(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        TDelegate D;
        D.BindSP(Object, Method, Vars...);
        return D;
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    static TDelegate CreateUObject(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        TDelegate D;
        D.BindUObject(Object, Method, Vars...);
        return D;
    }

    template <typename FunctorType, typename... VarTypes>
    void BindLambda(FunctorType&& Functor, VarTypes... Vars)
    {
        Handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
        // The functor is decay-copied into the wrapper. For example, a TDelegate<void(int32)>
        // bound to a lambda taking (int32, FString) with the payload "x" runs Execute(3) as F(3,
        // "x").
        Func = [F = std::decay_t<FunctorType>(static_cast<FunctorType&&>(Functor)), Vars...](ParamTypes... Params) mutable
            -> RetValType { return F(static_cast<ParamTypes&&>(Params)..., Vars...); };
        // Lambda and static bindings have neither a liveness test nor an owner, so they stay bound
        // until Unbind or a new Bind.
        Alive = nullptr;
        Owner = nullptr;
    }
    template <typename... VarTypes>
    void BindStatic(RetValType (*StaticFunc)(ParamTypes..., VarTypes...), VarTypes... Vars)
    {
        Handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
        Func = [StaticFunc, Vars...](ParamTypes... Params) -> RetValType {
            return StaticFunc(static_cast<ParamTypes&&>(Params)..., Vars...);
        };
        Alive = nullptr;
        Owner = nullptr;
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    void BindRaw(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        Handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
        // The object is captured as a plain pointer. Alive stays null, so IsBound never consults
        // the object.
        Func = [Object, Method, Vars...](ParamTypes... Params) -> RetValType {
            return (Object->*Method)(static_cast<ParamTypes&&>(Params)..., Vars...);
        };
        Alive = nullptr;
        Owner = Object;
    }
    // Held weakly, as the engine does: once the object is pending destruction the delegate is no
    // longer bound and executing it is a failed check. (This stand-in never frees objects, so the
    // flag is the whole of their death.)
    template <typename UserClass, typename MethodType, typename... VarTypes>
    void BindUObject(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        // BindRaw clears Alive, so the liveness test has to be assigned after it. Set before, it
        // would be lost.
        BindRaw(Object, Method, Vars...);
        Alive = [Object] { return !Object->IsPendingKill(); };
    }
    // The delegate stops being bound once the object's last shared reference goes away.
    template <typename UserClass, ESPMode Mode, typename MethodType, typename... VarTypes>
    void BindSP(const TSharedRef<UserClass, Mode>& Object, MethodType Method, VarTypes... Vars)
    {
        Handle = FDelegateHandle(FDelegateHandle::GenerateNewHandle);
        // Only a weak pointer is captured, so the delegate does not keep the object alive. The
        // object is pinned for the length of each call.
        const TWeakPtr<UserClass, Mode> Weak(Object);
        Func = [Weak, Method, Vars...](ParamTypes... Params) -> RetValType {
            const TSharedPtr<UserClass, Mode> Pinned = Weak.Pin();
            return ((*Pinned).*Method)(static_cast<ParamTypes&&>(Params)..., Vars...);
        };
        Alive = [Weak] { return Weak.IsValid(); };
        // The raw address is kept only for owner comparisons. It is never dereferenced.
        Owner = &Object.Get();
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    void BindSP(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        // AsShared gives the pointer of the class that derives from TSharedFromThis; the method may
        // belong to a subclass of it.
        auto Shared = Object->AsShared();
        // The reference obtained from AsShared is typed as the TSharedFromThis base, so it is cast
        // down to UserClass before binding.
        BindSP(StaticCastSharedRef<UserClass>(Shared), Method, Vars...);
    }

    // Bound means a callable is present and, when there is a liveness test, that the test passes.
    // A UObject pending kill, or a shared object whose last reference is gone, makes this false.
    bool IsBound() const { return static_cast<bool>(Func) && (!Alive || Alive()); }
    // Names this binding; a copy of the delegate shares it, binding anew changes it.
    FDelegateHandle GetHandle() const { return Handle; }
    bool IsBoundToObject(const void* Object) const { return IsBound() && Owner == Object; }
    // Every member is cleared, so afterwards IsBound is false and GetHandle returns an invalid
    // handle.
    void Unbind()
    {
        Handle.Reset();
        Func = nullptr;
        Alive = nullptr;
        Owner = nullptr;
    }

    RetValType Execute(ParamTypes... Params) const
    {
        // Calling an unbound delegate, or one whose target has died, is a failed check rather than
        // a silent no-op.
        check(IsBound());
        return Func(static_cast<ParamTypes&&>(Params)...);
    }
    // Returns whether the call was made. The static_assert rejects any delegate that returns a
    // value.
    bool ExecuteIfBound(ParamTypes... Params) const
    {
        static_assert(std::is_void_v<RetValType>, "ExecuteIfBound is for delegates without a return value");
        if (!IsBound())
        {
            return false;
        }
        Func(static_cast<ParamTypes&&>(Params)...);
        return true;
    }

    const void* GetOwner() const { return Owner; }

private:
    std::function<RetValType(ParamTypes...)> Func;
    std::function<bool()> Alive;
    const void* Owner = nullptr;
    FDelegateHandle Handle;
};

template <typename FuncType>
class TMulticastDelegate;

template <typename... ParamTypes>
class TMulticastDelegate<void(ParamTypes...)>
{
public:
    typedef TDelegate<void(ParamTypes...)> FDelegate;

    // Each entry receives its own new handle, separate from the handle of the delegate passed in.
    // Remove therefore needs the handle returned here, not Delegate.GetHandle().
    FDelegateHandle Add(const FDelegate& Delegate)
    {
        FDelegateHandle Handle(FDelegateHandle::GenerateNewHandle);
        Entries.Add(FEntry{Handle, Delegate});
        return Handle;
    }
    template <typename FunctorType, typename... VarTypes>
    FDelegateHandle AddLambda(FunctorType&& Functor, VarTypes... Vars)
    {
        return Add(FDelegate::CreateLambda(static_cast<FunctorType&&>(Functor), Vars...));
    }
    template <typename... VarTypes>
    FDelegateHandle AddStatic(void (*Func)(ParamTypes..., VarTypes...), VarTypes... Vars)
    {
        return Add(FDelegate::CreateStatic(Func, Vars...));
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    FDelegateHandle AddRaw(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        return Add(FDelegate::CreateRaw(Object, Method, Vars...));
    }
    template <typename UserClass, typename MethodType, typename... VarTypes>
    FDelegateHandle AddUObject(UserClass* Object, MethodType Method, VarTypes... Vars)
    {
        return Add(FDelegate::CreateUObject(Object, Method, Vars...));
    }
    template <typename UserClass, ESPMode Mode, typename MethodType, typename... VarTypes>
    FDelegateHandle AddSP(const TSharedRef<UserClass, Mode>& Object, MethodType Method, VarTypes... Vars)
    {
        return Add(FDelegate::CreateSP(Object, Method, Vars...));
    }

    bool Remove(FDelegateHandle Handle)
    {
        // True when at least one entry matched. Entries always carry generated, nonzero IDs, so an
        // invalid handle removes nothing.
        return Entries.RemoveAll([&Handle](const FEntry& E) { return E.Handle == Handle; }) > 0;
    }
    int32 RemoveAll(const void* Object)
    {
        // Matches on the owner address recorded at bind time and returns the number of entries
        // removed. Lambda and static entries have a null owner, so only a null Object matches
        // them.
        return Entries.RemoveAll([Object](const FEntry& E) { return E.Delegate.GetOwner() == Object; });
    }
    void Clear() { Entries.Empty(); }
    // Entries whose targets have died stay in the list but do not count. The result is true only
    // if at least one entry is still bound.
    bool IsBound() const
    {
        for (const FEntry& E : Entries)
        {
            if (E.Delegate.IsBound())
            {
                return true;
            }
        }
        return false;
    }

    // Calls every bound delegate; a delegate may add or remove delegates while this runs.
    void Broadcast(ParamTypes... Params) const
    {
        // The list is copied, so delegates added during the broadcast are not called until the
        // next one. Entries removed during it are still called this time if they were in the copy.
        const TArray<FEntry> Snapshot = Entries;
        for (const FEntry& E : Snapshot)
        {
            if (E.Delegate.IsBound())
            {
                // Params are passed as lvalues, so every listener receives the same argument
                // values.
                E.Delegate.Execute(Params...);
            }
        }
    }

private:
    // Pairs the handle returned by Add with the delegate it identifies.
    struct FEntry
    {
        FDelegateHandle Handle;
        FDelegate Delegate;
    };
    TArray<FEntry> Entries;
};

// These macros only name delegate types. The Owner argument of the DECLARE_EVENT forms is ignored.
#define DECLARE_DELEGATE(Name) typedef TDelegate<void()> Name;
#define DECLARE_DELEGATE_OneParam(Name, P1) typedef TDelegate<void(P1)> Name;
#define DECLARE_DELEGATE_TwoParams(Name, P1, P2) typedef TDelegate<void(P1, P2)> Name;
#define DECLARE_DELEGATE_ThreeParams(Name, P1, P2, P3) typedef TDelegate<void(P1, P2, P3)> Name;
#define DECLARE_DELEGATE_FourParams(Name, P1, P2, P3, P4) typedef TDelegate<void(P1, P2, P3, P4)> Name;
#define DECLARE_DELEGATE_RetVal(R, Name) typedef TDelegate<R()> Name;
#define DECLARE_DELEGATE_RetVal_OneParam(R, Name, P1) typedef TDelegate<R(P1)> Name;
#define DECLARE_DELEGATE_RetVal_TwoParams(R, Name, P1, P2) typedef TDelegate<R(P1, P2)> Name;
#define DECLARE_DELEGATE_RetVal_ThreeParams(R, Name, P1, P2, P3) typedef TDelegate<R(P1, P2, P3)> Name;
#define DECLARE_MULTICAST_DELEGATE(Name) typedef TMulticastDelegate<void()> Name;
#define DECLARE_MULTICAST_DELEGATE_OneParam(Name, P1) typedef TMulticastDelegate<void(P1)> Name;
#define DECLARE_MULTICAST_DELEGATE_TwoParams(Name, P1, P2) typedef TMulticastDelegate<void(P1, P2)> Name;
#define DECLARE_MULTICAST_DELEGATE_ThreeParams(Name, P1, P2, P3) typedef TMulticastDelegate<void(P1, P2, P3)> Name;
#define DECLARE_EVENT(Owner, Name) typedef TMulticastDelegate<void()> Name;
#define DECLARE_EVENT_OneParam(Owner, Name, P1) typedef TMulticastDelegate<void(P1)> Name;

// Delegates taking no parameters and returning nothing, as the engine names them.
DECLARE_DELEGATE(FSimpleDelegate)
DECLARE_MULTICAST_DELEGATE(FSimpleMulticastDelegate)
