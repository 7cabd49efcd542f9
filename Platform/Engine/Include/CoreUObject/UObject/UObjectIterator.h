// Stand-in for the engine's UObject/UObjectIterator.h: visits every live object of a class.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"

namespace UE::StandIn
{
// A snapshot of the live objects that are a Class (class default objects too).
COREUOBJECT_API TArray<UObject*> GetObjectsOfClass(const UClass* Class);
}

// Iterates over a snapshot taken at construction: objects created meanwhile are not visited.
template <class T>
class TObjectIterator
{
public:
    TObjectIterator() : Objects(UE::StandIn::GetObjectsOfClass(T::StaticClass())) {}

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
