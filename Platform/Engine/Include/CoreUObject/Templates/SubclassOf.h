// Stand-in for the engine's Templates/SubclassOf.h: a class reference restricted to T and its
// subclasses. Holds any class; reading it gives null when the class is not a T.
#pragma once

#include "CoreTypes.h"
#include "UObject/Class.h"

template <class TClass>
class TSubclassOf
{
public:
    TSubclassOf() = default;
    TSubclassOf(UClass* From) : Class(From) {}
    template <class TClassA, std::enable_if_t<std::is_convertible<TClassA*, TClass*>::value, int> = 0>
    TSubclassOf(const TSubclassOf<TClassA>& From) : Class(*From)
    {
    }

    TSubclassOf& operator=(UClass* From)
    {
        Class = From;
        return *this;
    }

    // The class if it is TClass or a subclass, else null.
    UClass* Get() const
    {
        if (!Class || !Class->IsChildOf(TClass::StaticClass()))
        {
            return nullptr;
        }
        return Class;
    }
    UClass* operator*() const { return Get(); }
    UClass* operator->() const { return Get(); }
    operator UClass*() const { return Get(); }

    TClass* GetDefaultObject() const
    {
        UClass* Result = Get();
        return Result ? static_cast<TClass*>(Result->GetDefaultObject()) : nullptr;
    }

    friend uint32 GetTypeHash(const TSubclassOf& Subclass) { return ::GetTypeHash(reinterpret_cast<UPTRINT>(Subclass.Class)); }

private:
    // The only member: a class property stores TSubclassOf<T> and UClass* alike.
    UClass* Class = nullptr;
};
