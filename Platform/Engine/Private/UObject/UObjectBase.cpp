/*
 * Keeps the process-wide table of live objects and the per-thread stack of initializers that gives
 * each new object its identity. Construct fills an FObjectInitializer, pushes it and runs the
 * class constructor, and UObjectBase's constructor copies class, outer, name and flags from the
 * top of that stack. Register then gives the object the next slot index and a by-name entry, and
 * the destructor's Unregister clears both. Slots are only ever appended or nulled, so an index
 * names one object for the rest of the process.
 */
#include "UObject/UObjectBase.h"

#include "ObjectSystem.h"
#include "UObject/Object.h"

#include <unordered_map>

namespace
{
// Equal only when the outer address, the comparison index and the number all match, so "Foo" and
// "Foo_2" under one outer are distinct keys.
struct FNameKey
{
    const void* Outer;
    uint32 ComparisonIndex;
    int32 Number;

    bool operator==(const FNameKey& Other) const
    {
        return Outer == Other.Outer && ComparisonIndex == Other.ComparisonIndex && Number == Other.Number;
    }
};

struct FNameKeyHash
{
    size_t operator()(const FNameKey& Key) const
    {
        // The comparison index is multiplied before the XOR so its bits spread across the word
        // instead of mixing only with Number's low bits.
        return std::hash<const void*>()(Key.Outer) ^ (static_cast<size_t>(Key.ComparisonIndex) * 0x9E3779B97F4A7C15ull) ^
               static_cast<size_t>(Key.Number);
    }
};

FNameKey KeyOf(const UObjectBase* Outer, FName Name)
{
    // The outer is keyed by its address alone; a null outer is the key of top-level packages,
    // matching Find.
    return FNameKey{Outer, Name.GetComparisonIndex(), Name.GetNumber()};
}

// Objects live until the process ends: the table is never destroyed, so no static destructor
// touches an object whose code lives in a library already unloaded.
struct FObjectTable
{
    std::recursive_mutex Mutex;
    // A slot's position equals the object's InternalIndex; slots are nulled, never erased, so
    // later indices never shift.
    std::vector<UObjectBase*> Objects; // by InternalIndex; null once unregistered
    // One object per key: a later Register under the same outer and name replaces the entry, and
    // the earlier object stays reachable only by index.
    std::unordered_map<FNameKey, UObjectBase*, FNameKeyHash> ByName;
};

FObjectTable& Table()
{
    static FObjectTable* Instance = new FObjectTable();
    return *Instance;
}

// Per thread, so constructions on different threads never see each other's initializers; nested
// constructions on one thread stack up, innermost on top.
thread_local std::vector<FObjectInitializer*> InitializerStack;
}

namespace UE::StandIn::ObjectSystem
{
std::recursive_mutex& Lock()
{
    return Table().Mutex;
}

void Register(UObjectBase* Object)
{
    FObjectTable& T = Table();
    // The index is the current size, so the first object gets 0 and the next 1; it is set before
    // the push so slot and index agree.
    FUObjectRegistryAccess::SetIndex(Object, static_cast<int32>(T.Objects.size()));
    T.Objects.push_back(Object);
    // Reads outer and name from the object, so its base constructor must already have run.
    T.ByName[KeyOf(Object->GetOuter(), Object->GetFName())] = Object;
}

void Unregister(UObjectBase* Object)
{
    std::lock_guard<std::recursive_mutex> Guard(Lock());
    FObjectTable& T = Table();
    const int32 Index = FUObjectRegistryAccess::GetIndex(Object);
    // Returns early for an index of -1, one out of range, or a slot holding another object, so a
    // second call does nothing.
    if (Index < 0 || Index >= static_cast<int32>(T.Objects.size()) || T.Objects[Index] != Object)
    {
        return;
    }
    T.Objects[Index] = nullptr;
    const auto It = T.ByName.find(KeyOf(Object->GetOuter(), Object->GetFName()));
    // Erases only while the entry still maps to this object, so a later object registered under
    // the same outer and name keeps its entry.
    if (It != T.ByName.end() && It->second == Object)
    {
        T.ByName.erase(It);
    }
    // -1 marks the object as unregistered for IsValidLowLevel and the destructor.
    FUObjectRegistryAccess::SetIndex(Object, -1);
}

UObjectBase* Find(const UObjectBase* Outer, FName Name)
{
    const FObjectTable& T = Table();
    const auto It = T.ByName.find(KeyOf(Outer, Name));
    return It == T.ByName.end() ? nullptr : It->second;
}

UObjectBase* FindByIndex(int32 Index)
{
    std::lock_guard<std::recursive_mutex> Guard(Lock());
    const std::vector<UObjectBase*>& Objects = Table().Objects;
    // Indices out of range and freed slots both give null.
    return Index >= 0 && Index < static_cast<int32>(Objects.size()) ? Objects[Index] : nullptr;
}

std::vector<UObjectBase*> Snapshot()
{
    std::lock_guard<std::recursive_mutex> Guard(Lock());
    std::vector<UObjectBase*> Result;
    // Reserves for every slot; freed slots are skipped, so the result can be shorter.
    Result.reserve(Table().Objects.size());
    for (UObjectBase* Object : Table().Objects)
    {
        if (Object)
        {
            Result.push_back(Object);
        }
    }
    return Result;
}
}

bool UObjectBase::IsValidLowLevel() const
{
    if (!ClassPrivate)
    {
        return false;
    }
    std::lock_guard<std::recursive_mutex> Guard(UE::StandIn::ObjectSystem::Lock());
    const std::vector<UObjectBase*>& Objects = Table().Objects;
    // True only while the object's own slot still points at it.
    return InternalIndex >= 0 && InternalIndex < static_cast<int32>(Objects.size()) && Objects[InternalIndex] == this;
}

void FObjectConstruction::Construct(void* Memory, UClass::ClassConstructorType Constructor, UClass* Class, UObject* Outer, FName Name,
                                    EObjectFlags Flags, UObject* Archetype)
{
    FObjectInitializer Initializer;
    // The initializer lives on this frame and is popped once the constructor returns, so the stack
    // never holds it after the frame ends.
    Fill(Initializer, Memory, Class, Outer, Name, Flags, Archetype);
    Push(Initializer);
    Constructor(Initializer);
    Pop();
}

FObjectInitializer* FObjectConstruction::Top()
{
    return InitializerStack.empty() ? nullptr : InitializerStack.back();
}

void FObjectConstruction::Push(FObjectInitializer& Initializer)
{
    InitializerStack.push_back(&Initializer);
}

void FObjectConstruction::Pop()
{
    InitializerStack.pop_back();
}

FObjectInitializer& FObjectInitializer::Get()
{
    FObjectInitializer* Top = FObjectConstruction::Top();
    checkf(Top, TEXT("FObjectInitializer::Get() outside an object's constructor"));
    return *Top;
}

UObjectBase::UObjectBase()
{
    // Objects come only from NewObject and the engine's registration, which push the new object's
    // identity first; a UObject on the stack or from plain new has none.
    const FObjectInitializer* Initializer = FObjectConstruction::Top();
    // The address check ties the top entry to this object: in a nested construction only the
    // innermost pushed initializer matches the object whose base constructor is running.
    check(Initializer && static_cast<const void*>(Initializer->GetObj()) == static_cast<const void*>(this));
    FObjectConstruction::ReadIdentity(*Initializer, ClassPrivate, OuterPrivate, NamePrivate, ObjectFlags);
}

UObjectBase::~UObjectBase()
{
    // Unregister leaves -1 behind, so a second destruction path skips the locked lookup;
    // Unregister also checks the slot itself.
    if (InternalIndex >= 0)
    {
        UE::StandIn::ObjectSystem::Unregister(this);
    }
}
