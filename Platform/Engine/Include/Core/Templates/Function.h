// Stand-in for the engine's Templates/Function.h: TFunction and TUniqueFunction.
#pragma once

#include "CoreTypes.h"

#include <functional>
#include <memory>
#include <type_traits>

template <typename FuncType>
class TFunction;

template <typename Ret, typename... ParamTypes>
class TFunction<Ret(ParamTypes...)>
{
public:
    TFunction() = default;
    TFunction(std::nullptr_t) {}
    // The constraint routes a TFunction argument to the copy and move constructors and rejects
    // callables whose result cannot convert to Ret. The functor is moved in when passed as an
    // rvalue and copied otherwise, and std::function requires it to be copyable.
    template <typename FunctorType,
              typename = std::enable_if_t<!std::is_same_v<std::decay_t<FunctorType>, TFunction> &&
                                          std::is_invocable_r_v<Ret, FunctorType&, ParamTypes...>>>
    TFunction(FunctorType&& Functor) : Func(static_cast<FunctorType&&>(Functor))
    {
    }

    // Calling an empty TFunction throws std::bad_function_call from the wrapped std::function
    // rather than asserting.
    Ret operator()(ParamTypes... Params) const { return Func(static_cast<ParamTypes&&>(Params)...); }
    bool IsSet() const { return static_cast<bool>(Func); }
    explicit operator bool() const { return IsSet(); }
    void Reset() { Func = nullptr; }

private:
    std::function<Ret(ParamTypes...)> Func;
};

template <typename FuncType>
class TUniqueFunction;

// Move-only callable holder: accepts callables that cannot be copied.
template <typename Ret, typename... ParamTypes>
class TUniqueFunction<Ret(ParamTypes...)>
{
    // Type erasure through a virtual call: the heap-held TCallable keeps the exact functor type,
    // so move-only captures work without std::function's copy requirement.
    struct FCallable
    {
        virtual ~FCallable() = default;
        virtual Ret Call(ParamTypes... Params) = 0;
    };
    template <typename F>
    struct TCallable final : FCallable
    {
        explicit TCallable(F&& InF) : Functor(static_cast<F&&>(InF)) {}
        Ret Call(ParamTypes... Params) override { return Functor(static_cast<ParamTypes&&>(Params)...); }
        F Functor;
    };

public:
    TUniqueFunction() = default;
    TUniqueFunction(std::nullptr_t) {}
    TUniqueFunction(TUniqueFunction&&) = default;
    TUniqueFunction& operator=(TUniqueFunction&&) = default;
    // The functor is decayed and stored by value, so an lvalue lambda is copied and an rvalue one
    // is moved into a fresh heap TCallable.
    template <typename FunctorType,
              typename = std::enable_if_t<!std::is_same_v<std::decay_t<FunctorType>, TUniqueFunction> &&
                                          std::is_invocable_r_v<Ret, std::decay_t<FunctorType>&, ParamTypes...>>>
    TUniqueFunction(FunctorType&& Functor)
        : Callable(std::make_unique<TCallable<std::decay_t<FunctorType>>>(std::decay_t<FunctorType>(
              static_cast<FunctorType&&>(Functor))))
    {
    }

    // Const only on the outside: the unique_ptr does not pass constness on to Call, so a mutable
    // functor may change its own state on each call.
    Ret operator()(ParamTypes... Params) const
    {
        check(Callable);
        return Callable->Call(static_cast<ParamTypes&&>(Params)...);
    }
    bool IsSet() const { return static_cast<bool>(Callable); }
    explicit operator bool() const { return IsSet(); }
    void Reset() { Callable.reset(); }

private:
    // Being a unique_ptr makes the whole type move-only; a moved-from holder is empty and IsSet
    // returns false.
    std::unique_ptr<FCallable> Callable;
};
