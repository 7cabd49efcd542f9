// Stand-in for the engine's UObject/UObjectBase.h: what every object is at the lowest level (class,
// name, outer, flags) and the processing of reflection registered by loaded libraries.
#pragma once

#include "CoreTypes.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"

#include <atomic>

class UClass;
class UObject;
class UPackage;

// Objects are created only through NewObject (or the engine's own registration), which hands the
// new object its class, outer, name and flags; they are not copyable.
class COREUOBJECT_API UObjectBase
{
public:
    UObjectBase(const UObjectBase&) = delete;
    UObjectBase& operator=(const UObjectBase&) = delete;

    UClass* GetClass() const { return ClassPrivate; }
    UObject* GetOuter() const { return OuterPrivate; }
    FName GetFName() const { return NamePrivate; }
    EObjectFlags GetFlags() const { return ObjectFlags; }
    // Position in the process-wide object table; stable for the object's life.
    int32 GetUniqueID() const { return InternalIndex; }
    // The engine's low-level sanity test: a non-null object with a class that the object table
    // still holds at its index. Says nothing about pending destruction.
    bool IsValidLowLevel() const;

protected:
    UObjectBase();
    virtual ~UObjectBase();

    void SetFlagsTo(EObjectFlags NewFlags) { ObjectFlags = NewFlags; }

    // Atomic: animation worker threads ask whether an object is pending destruction while the game
    // thread may be marking it.
    EInternalObjectFlags GetInternalFlagsValue() const
    {
        return static_cast<EInternalObjectFlags>(InternalFlags.load(std::memory_order_acquire));
    }
    void AtomicallySetInternalFlags(EInternalObjectFlags FlagsToSet)
    {
        InternalFlags.fetch_or(static_cast<int32>(FlagsToSet), std::memory_order_acq_rel);
    }
    void AtomicallyClearInternalFlags(EInternalObjectFlags FlagsToClear)
    {
        InternalFlags.fetch_and(~static_cast<int32>(FlagsToClear), std::memory_order_acq_rel);
    }

private:
    friend struct FUObjectRegistryAccess;

    EObjectFlags ObjectFlags = RF_NoFlags;
    int32 InternalIndex = -1;
    UClass* ClassPrivate = nullptr;
    FName NamePrivate;
    UObject* OuterPrivate = nullptr;
    std::atomic<int32> InternalFlags{0};
};

// Builds the classes, structs and enums that loaded libraries registered and that nobody has asked
// for yet, so that lookups by name find them. Lookups call it themselves; module loading may too.
COREUOBJECT_API void ProcessNewlyLoadedUObjects();
