// Stand-in for the engine's Misc/Attribute.h: TAttribute, a value or a getter that is asked again
// every time the value is read (Slate reads its widgets' attributes each time it draws them).
#pragma once

#include "CoreTypes.h"
#include "Delegates/Delegate.h"
#include "Templates/SharedPointer.h"

#include <type_traits>
#include <utility>

template <typename ObjectType>
class TAttribute
{
public:
    typedef TDelegate<ObjectType()> FGetter;

    // Not set: reading it gives a default-constructed value.
    TAttribute() : Value(), bIsSet(false) {}

    template <typename OtherType,
              typename = std::enable_if_t<std::is_constructible<ObjectType, const OtherType&>::value &&
                                          !std::is_same<std::decay_t<OtherType>, TAttribute>::value>>
    TAttribute(const OtherType& InInitialValue) : Value(InInitialValue), bIsSet(true)
    {
    }

    // Bound to a const member function of an object owned by a shared pointer; the getter stops
    // being called once the object is gone (the last value read stays).
    template <typename SourceType>
    TAttribute(TSharedRef<SourceType> InUserObject, ObjectType (SourceType::*InMethodPtr)() const)
        : Value(), bIsSet(true), Getter(FGetter::CreateSP(InUserObject, InMethodPtr))
    {
    }
    template <typename SourceType>
    TAttribute(SourceType* InUserObject, ObjectType (SourceType::*InMethodPtr)() const)
        : Value(), bIsSet(true), Getter(FGetter::CreateSP(InUserObject, InMethodPtr))
    {
    }

    static TAttribute Create(const FGetter& InGetter)
    {
        TAttribute Attribute;
        Attribute.Bind(InGetter);
        return Attribute;
    }
    template <typename FunctorType,
              typename = std::enable_if_t<std::is_invocable_r<ObjectType, FunctorType>::value>>
    static TAttribute CreateLambda(FunctorType&& InFunctor)
    {
        return Create(FGetter::CreateLambda(static_cast<FunctorType&&>(InFunctor)));
    }

    template <typename OtherType>
    void Set(const OtherType& InNewValue)
    {
        Getter.Unbind();
        Value = InNewValue;
        bIsSet = true;
    }

    bool IsSet() const { return bIsSet; }
    bool IsBound() const { return Getter.IsBound(); }

    // Calls the getter when one is bound; otherwise the value.
    const ObjectType& Get() const
    {
        if (Getter.IsBound())
        {
            Value = Getter.Execute();
        }
        return Value;
    }
    const ObjectType& Get(const ObjectType& DefaultValue) const { return bIsSet ? Get() : DefaultValue; }

    void Bind(const FGetter& InGetter)
    {
        bIsSet = true;
        Getter = InGetter;
    }
    template <typename SourceType>
    void Bind(SourceType* InUserObject, ObjectType (SourceType::*InMethodPtr)() const)
    {
        Bind(FGetter::CreateSP(InUserObject, InMethodPtr));
    }
    template <typename SourceType>
    void BindRaw(SourceType* InUserObject, ObjectType (SourceType::*InMethodPtr)() const)
    {
        Bind(FGetter::CreateRaw(InUserObject, InMethodPtr));
    }

    const FGetter& GetBinding() const { return Getter; }

private:
    // The getter's last answer, kept so that Get can return a reference.
    mutable ObjectType Value;
    bool bIsSet;
    FGetter Getter;
};

// Builds an attribute bound to a lambda.
template <typename T, typename FunctorType>
TAttribute<T> MakeAttributeLambda(FunctorType&& InFunctor)
{
    return TAttribute<T>::CreateLambda(static_cast<FunctorType&&>(InFunctor));
}
