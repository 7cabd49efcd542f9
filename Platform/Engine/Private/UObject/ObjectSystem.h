// Stand-in internals of the object system: its lock, the process-wide object table, and the
// friends through which creation code sets what UObjectBase and FObjectInitializer keep private.
#pragma once

#include "UObject/Class.h"
#include "UObject/UObjectBase.h"
#include "UObject/UObjectGlobals.h"

#include <mutex>
#include <vector>

namespace UE::StandIn::ObjectSystem
{
// Held while objects are created, reflected types are built and the table is searched. Recursive:
// a constructor may create objects, and building a type may build the types it refers to.
std::recursive_mutex& Lock();

// Adds Object under its outer and name. The caller holds the lock.
void Register(UObjectBase* Object);
void Unregister(UObjectBase* Object);
// The object called Name directly inside Outer (null: a top-level package), or null.
UObjectBase* Find(const UObjectBase* Outer, FName Name);
// The live object at that index of the table, or null (indices are never reused).
UObjectBase* FindByIndex(int32 Index);
// Every live object, in creation order.
std::vector<UObjectBase*> Snapshot();

enum class EIntrinsic
{
    Object,
    Field,
    Struct,
    ScriptStruct,
    Class,
    Function,
    Enum,
    Package,
    Count,
};
// The hand-registered classes of the object system itself, created together on first use.
UClass* GetIntrinsicClass(EIntrinsic Which);
}

struct FUObjectRegistryAccess
{
    static void SetClass(UObjectBase* Object, UClass* Class) { Object->ClassPrivate = Class; }
    static void SetOuter(UObjectBase* Object, UObject* Outer) { Object->OuterPrivate = Outer; }
    static void SetIndex(UObjectBase* Object, int32 Index) { Object->InternalIndex = Index; }
    static int32 GetIndex(const UObjectBase* Object) { return Object->InternalIndex; }
};

struct FObjectConstruction
{
    // Runs Constructor for the object at Memory with the given identity; UObjectBase's constructor
    // reads it from the initializer on top of this thread's stack.
    static void Construct(void* Memory, UClass::ClassConstructorType Constructor, UClass* Class, UObject* Outer, FName Name,
                          EObjectFlags Flags, UObject* Archetype);
    // For the bootstrap of the intrinsic classes, whose class does not exist yet.
    template <typename Fn>
    static void ConstructWith(void* Memory, UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags, Fn&& Body)
    {
        FObjectInitializer Initializer;
        Fill(Initializer, Memory, Class, Outer, Name, Flags, nullptr);
        Push(Initializer);
        Body();
        Pop();
    }
    static void ReadIdentity(const FObjectInitializer& Initializer, UClass*& Class, UObject*& Outer, FName& Name, EObjectFlags& Flags)
    {
        Class = Initializer.Class;
        Outer = Initializer.Outer;
        Name = Initializer.Name;
        Flags = Initializer.Flags;
    }
    static FObjectInitializer* Top();

private:
    static void Fill(FObjectInitializer& Initializer, void* Memory, UClass* Class, UObject* Outer, FName Name, EObjectFlags Flags,
                     UObject* Archetype)
    {
        Initializer.Obj = static_cast<UObject*>(Memory);
        Initializer.Class = Class;
        Initializer.Outer = Outer;
        Initializer.Name = Name;
        Initializer.Flags = Flags;
        Initializer.ObjectArchetype = Archetype;
    }
    static void Push(FObjectInitializer& Initializer);
    static void Pop();
};
