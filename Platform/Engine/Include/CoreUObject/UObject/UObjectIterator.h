// Stand-in for the engine's UObject/UObjectIterator.h: visits every live object of a class.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

namespace UE::StandIn
{
// A snapshot of the live objects that are a Class (class default objects too).
COREUOBJECT_API TArray<UObject*> GetObjectsOfClass(const UClass* Class);
// The same, without objects that have any of ExclusionFlags or InternalExclusionFlags, and with
// only objects of exactly Class unless bIncludeDerivedClasses.
COREUOBJECT_API TArray<UObject*> GetObjectsOfClass(const UClass* Class, bool bIncludeDerivedClasses, EObjectFlags ExclusionFlags,
                                                   EInternalObjectFlags InternalExclusionFlags);
}

// Iterates over a snapshot taken at construction: objects created meanwhile are not visited. As in the
// engine, class default objects are left out by default, while archetypes and objects pending
// destruction are visited: callers that must not touch them filter them out.
template <class T>
class TObjectIterator
{
public:
    explicit TObjectIterator(EObjectFlags AdditionalExclusionFlags = RF_ClassDefaultObject, bool bIncludeDerivedClasses = true,
                             EInternalObjectFlags InInternalExclusionFlags = EInternalObjectFlags::None)
        : Objects(UE::StandIn::GetObjectsOfClass(T::StaticClass(), bIncludeDerivedClasses, AdditionalExclusionFlags, InInternalExclusionFlags))
    {
    }

    explicit operator bool() const { return Index < Objects.Num(); }
    bool operator!() const { return !static_cast<bool>(*this); }
    TObjectIterator& operator++()
    {
        ++Index;
        return *this;
    }
    T* operator*() const { return static_cast<T*>(Objects[Index]); }
    T* operator->() const { return static_cast<T*>(Objects[Index]); }

private:
    TArray<UObject*> Objects;
    int32 Index = 0;
};
