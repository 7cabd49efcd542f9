/*
 * Implements object naming, paths, lookup and construction on top of ObjectSystem's registry,
 * which finds objects by outer and name under one recursive lock. StaticConstructObject_Internal
 * allocates zeroed memory sized from the class and runs the class constructor through
 * FObjectConstruction. For non-native classes it then copies saved properties from an archetype,
 * registers the object and calls PostInitProperties. StaticFindObject first runs pending
 * compiled-in registrations, then resolves a path one segment at a time from its package down. The
 * load functions only find objects already in memory, and they warn on failure unless the load
 * flags ask for quiet.
 */
#include "UObject/Object.h"

#include "ObjectSystem.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectIterator.h"
#include "UObject/UnrealType.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

DEFINE_LOG_CATEGORY_STATIC(LogUObjectGlobals, Log, All);

using namespace UE::StandIn;

namespace
{
// Builds the path from the outermost outer down. Reaching StopOuter or null writes None. Example:
// package /Script/M, Actor inside it, Comp inside Actor and Sub inside Comp give
// /Script/M.Actor:Comp.Sub.
void AppendPathName(const UObjectBaseUtility* Object, const UObject* StopOuter, FString& Out)
{
    if (Object == StopOuter || Object == nullptr)
    {
        Out += TEXT("None");
        return;
    }
    const UObject* Outer = Object->GetOuter();
    if (Outer && Outer != StopOuter)
    {
        AppendPathName(Outer, StopOuter, Out);
        // A subobject of an object that lives directly in a package is written with ':'.
        const UClass* PackageClass = UPackage::StaticClass();
        const bool bSubobject = Outer->GetClass() != PackageClass && Outer->GetOuter() && Outer->GetOuter()->GetClass() == PackageClass;
        Out += bSubobject ? TEXT(":") : TEXT(".");
    }
    Out += Object->GetName();
}

// A name that was never created as an FName cannot name a registered object, so it returns null
// without a registry lookup.
UObject* FindChild(UObject* Outer, const FString& Name)
{
    const FName Wanted(*Name, FNAME_Find);
    return Wanted.IsNone() ? nullptr : static_cast<UObject*>(ObjectSystem::Find(Outer, Wanted));
}

// A null Class matches every object.
bool ClassMatches(const UObject* Object, const UClass* Class, bool ExactClass)
{
    return !Class || (ExactClass ? Object->GetClass() == Class : Object->IsA(Class));
}

// The object a new object of a Blueprint class copies its values from: the class default object,
// or, for the class default object itself, its parent class's. Native classes have none: their C++
// constructor alone sets their values.
UObject* ArchetypeFor(const UClass* Class, EObjectFlags Flags, UObject* Template)
{
    // The native check comes first, so a Template passed for a native class is ignored.
    if (Class->HasAnyClassFlags(CLASS_Native))
    {
        return nullptr;
    }
    if (Template)
    {
        return Template;
    }
    // Example: the class default object of Blueprint class B derived from A copies from A's
    // default object. A class with no super gives none.
    if (Flags & RF_ClassDefaultObject)
    {
        return Class->GetSuperClass() ? Class->GetSuperClass()->GetDefaultObject() : nullptr;
    }
    return Class->GetDefaultObject();
}

// A Blueprint class has no constructor of its own: its native parent's ran, and every saved property
// now takes the archetype's value, which holds what the user edited. Transient properties keep what
// the constructor gave them, as they are never saved.
void InitPropertiesFromArchetype(UObject* Object, const UObject* Archetype)
{
    // Only the archetype class's properties are copied. Properties declared by a subclass of that
    // class keep their constructor values.
    const UClass* Shared = Archetype->GetClass();
    check(Object->GetClass()->IsChildOf(Shared));
    for (TFieldIterator<FProperty> It(Shared); It; ++It)
    {
        if (!It->HasAnyPropertyFlags(CPF_Transient))
        {
            It->CopyCompleteValue_InContainer(Object, Archetype);
        }
    }
}
}

FString UObjectBaseUtility::GetPathName(const UObject* StopOuter) const
{
    FString Result;
    AppendPathName(this, StopOuter, Result);
    return Result;
}

FString UObjectBaseUtility::GetFullName(const UObject* StopOuter) const
{
    return (GetClass() ? GetClass()->GetName() : FString(TEXT("None"))) + TEXT(" ") + GetPathName(StopOuter);
}

// Returns the topmost outer cast to UPackage without checking its class. MarkPackageDirty checks
// it with IsA before use.
UPackage* UObjectBaseUtility::GetOutermost() const
{
    const UObjectBaseUtility* Top = this;
    while (Top->GetOuter())
    {
        Top = Top->GetOuter();
    }
    return static_cast<UPackage*>(const_cast<UObjectBaseUtility*>(Top));
}

UObject* UObjectBaseUtility::GetTypedOuter(UClass* Target) const
{
    for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
    {
        if (Outer->IsA(Target))
        {
            return Outer;
        }
    }
    return nullptr;
}

// Strict: an object is never in itself.
bool UObjectBaseUtility::IsIn(const UObject* SomeOuter) const
{
    for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
    {
        if (Outer == SomeOuter)
        {
            return true;
        }
    }
    return false;
}

bool UObjectBaseUtility::MarkPackageDirty() const
{
    UPackage* Package = GetOutermost();
    // Returns false for a transient object, for an outermost that is not a package, or for a
    // transient package such as GetTransientPackage's.
    if (HasAnyFlags(RF_Transient) || !Package || !Package->IsA(UPackage::StaticClass()) || Package->HasAnyFlags(RF_Transient))
    {
        return false;
    }
    Package->SetDirtyFlag(true);
    return true;
}

bool UObjectBaseUtility::IsA(const UClass* SomeBase) const
{
    // A null base or a missing class gives false.
    return SomeBase && GetClass() && GetClass()->IsChildOf(SomeBase);
}

UObject::UObject() = default;

UObject::UObject(const FObjectInitializer&) {}

void UObject::PostInitProperties() {}

bool UObject::Modify(bool bAlwaysMarkDirty)
{
    // No transaction is ever open here, so only the dirty flag can change.
    return bAlwaysMarkDirty && MarkPackageDirty();
}

#if WITH_EDITOR
void UObject::PreEditChange(FProperty*) {}

void UObject::PostEditChangeProperty(FPropertyChangedEvent&) {}
#endif

void UObject::ProcessEvent(UFunction* Function, void* Parms)
{
    check(Function);
    Function->Invoke(this, Parms);
}

UFunction* UObject::FindFunction(FName InName) const
{
    return GetClass() ? GetClass()->FindFunctionByName(InName) : nullptr;
}

UFunction* UObject::FindFunctionChecked(FName InName) const
{
    UFunction* Function = FindFunction(InName);
    if (!Function)
    {
        UE_LOG(LogUObjectGlobals, Fatal, TEXT("Failed to find function %s in %s"), *InName.ToString(), *GetFullName());
    }
    return Function;
}

FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName)
{
    check(Class);
    std::lock_guard<std::recursive_mutex> Guard(ObjectSystem::Lock());
    // Any number on BaseName is dropped. Without a BaseName, the class name is used.
    const FName Base = BaseName.IsNone() ? Class->GetFName() : FName(BaseName, NAME_NO_NUMBER_INTERNAL);
    UClass* MutableClass = const_cast<UClass*>(Class);
    while (true)
    {
        // ClassUnique belongs to the class and grows with every try, across all outers. Numbers
        // are never reused, even after a name is found free.
        const FName Candidate(Base, ++MutableClass->ClassUnique);
        if (!ObjectSystem::Find(Outer, Candidate))
        {
            return Candidate;
        }
    }
}

UObject* StaticConstructObject_Internal(const FStaticConstructObjectParameters& Params)
{
    UClass* Class = const_cast<UClass*>(Params.Class);
    check(Class);
    std::lock_guard<std::recursive_mutex> Guard(ObjectSystem::Lock());

    // An abstract class may still get its class default object.
    if (Class->HasAnyClassFlags(CLASS_Abstract) && !(Params.SetFlags & RF_ClassDefaultObject))
    {
        UE_LOG(LogUObjectGlobals, Error, TEXT("Class %s is abstract: cannot create an object of it"), *Class->GetName());
        return nullptr;
    }
    // Only packages may have no outer. Anything else without an outer is fatal.
    if (!Params.Outer && !Class->IsChildOf(UPackage::StaticClass()))
    {
        UE_LOG(LogUObjectGlobals, Fatal, TEXT("Cannot create an object of class %s without an outer"), *Class->GetName());
    }
    // An unnamed request gets a unique name from MakeUniqueObjectName.
    const FName Name = Params.Name.IsNone() ? MakeUniqueObjectName(Params.Outer, Class) : Params.Name;
    if (ObjectSystem::Find(Params.Outer, Name))
    {
        // The engine would replace the existing object; this stand-in does not reuse memory.
        UE_LOG(LogUObjectGlobals, Fatal, TEXT("Cannot create %s in %s: an object of that name exists"), *Name.ToString(),
               Params.Outer ? *Params.Outer->GetPathName() : TEXT("None"));
    }
    check(Class->ClassConstructor);
    // Made first, so that a class default object exists before the first object of its class.
    UObject* Archetype = ArchetypeFor(Class, Params.SetFlags, Params.Template);

    // The size and alignment are never smaller than UObject's, even for a class table that reports
    // less.
    const size_t Size = std::max<size_t>(static_cast<size_t>(Class->GetPropertiesSize()), sizeof(UObject));
    const size_t Alignment = std::max<size_t>(static_cast<size_t>(Class->GetMinAlignment()), alignof(UObject));
    void* Memory = ::operator new(Size, std::align_val_t(Alignment));
    // Members a constructor leaves alone read as zero, as the engine guarantees.
    std::memset(Memory, 0, Size);

    FObjectConstruction::Construct(Memory, Class->ClassConstructor, Class, Params.Outer, Name, Params.SetFlags, Params.Template);
    UObject* Object = static_cast<UObject*>(Memory);
    // The archetype values are copied after the constructor ran, so they overwrite what it set.
    if (Archetype)
    {
        InitPropertiesFromArchetype(Object, Archetype);
    }
    // Registered before PostInitProperties, so that hook can already find the object by name.
    ObjectSystem::Register(Object);
    Object->PostInitProperties();
    return Object;
}

UPackage* CreatePackage(const TCHAR* PackageName)
{
    std::lock_guard<std::recursive_mutex> Guard(ObjectSystem::Lock());
    const FName Name(PackageName);
    // Repeated calls with one name return the same package. An existing object of that name must
    // be a package.
    if (UObjectBase* Existing = ObjectSystem::Find(nullptr, Name))
    {
        check(static_cast<UObject*>(Existing)->IsA(UPackage::StaticClass()));
        return static_cast<UPackage*>(Existing);
    }
    FStaticConstructObjectParameters Params(UPackage::StaticClass());
    Params.Name = Name;
    Params.SetFlags = RF_Public;
    return static_cast<UPackage*>(StaticConstructObject_Internal(Params));
}

UPackage* GetTransientPackage()
{
    // Same double-checked pattern as ConstructOnce. RF_Transient is set before the pointer is
    // published, so no thread sees the package unflagged.
    static std::atomic<UPackage*> Transient{nullptr};
    if (UPackage* Existing = Transient.load(std::memory_order_acquire))
    {
        return Existing;
    }
    std::lock_guard<std::recursive_mutex> Guard(ObjectSystem::Lock());
    if (!Transient.load(std::memory_order_relaxed))
    {
        UPackage* Package = CreatePackage(TEXT("/Engine/Transient"));
        Package->SetFlags(RF_Transient);
        Transient.store(Package, std::memory_order_release);
    }
    return Transient.load(std::memory_order_relaxed);
}

UObject* StaticFindObjectFast(UClass* Class, UObject* InOuter, FName InName, bool ExactClass)
{
    std::lock_guard<std::recursive_mutex> Guard(ObjectSystem::Lock());
    // Exact outer and name only: no path parsing and no pending registrations are run.
    UObject* Found = static_cast<UObject*>(ObjectSystem::Find(InOuter, InName));
    return Found && ClassMatches(Found, Class, ExactClass) ? Found : nullptr;
}

UObject* StaticFindObject(UClass* Class, UObject* InOuter, const TCHAR* Name, bool ExactClass)
{
    // A null or empty name gives null.
    if (!Name || !*Name)
    {
        return nullptr;
    }
    // Runs before this function takes the lock.
    ProcessNewlyLoadedUObjects();
    std::lock_guard<std::recursive_mutex> Guard(ObjectSystem::Lock());
    const FString Path(Name);

    // ANY_PACKAGE matches only objects whose outer is a package. The first such object in snapshot
    // order wins.
    if (InOuter == reinterpret_cast<UObject*>(ANY_PACKAGE))
    {
        const FName Wanted(Name, FNAME_Find);
        if (Wanted.IsNone())
        {
            return nullptr;
        }
        for (UObjectBase* Candidate : ObjectSystem::Snapshot())
        {
            UObject* Object = static_cast<UObject*>(Candidate);
            if (Object->GetFName() == Wanted && Object->GetOuter() && Object->GetOuter()->IsA(UPackage::StaticClass()) &&
                ClassMatches(Object, Class, ExactClass))
            {
                return Object;
            }
        }
        return nullptr;
    }

    // A full path starts with its package: "/Script/Module" up to the first '.'.
    UObject* Current = InOuter;
    int32 Start = 0;
    if (!Current)
    {
        // Example: /Script/M.Actor:Comp resolves the package /Script/M, then Actor, then Comp.
        // Both '.' and ':' separate segments.
        int32 Dot = Path.Find(TEXT("."), ESearchCase::CaseSensitive);
        const FString PackageName = Dot == INDEX_NONE ? Path : Path.Left(Dot);
        Current = FindChild(nullptr, PackageName);
        Start = Dot == INDEX_NONE ? Path.Len() : Dot + 1;
    }
    while (Current && Start < Path.Len())
    {
        int32 End = Start;
        while (End < Path.Len() && Path[End] != u'.' && Path[End] != u':')
        {
            ++End;
        }
        Current = FindChild(Current, Path.Mid(Start, End - Start));
        Start = End + 1;
    }
    // The outer passed in is never returned as the result.
    return Current && Current != InOuter && ClassMatches(Current, Class, ExactClass) ? Current : nullptr;
}

UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, uint32 LoadFlags, UPackageMap* Sandbox)
{
    UObject* Found = StaticFindObject(Class, InOuter, Name);
    // Both a failed find and an object that fails IsValid count as not found.
    if (!IsValid(Found))
    {
        if (!(LoadFlags & (LOAD_NoWarn | LOAD_Quiet)))
        {
            UE_LOG(LogUObjectGlobals, Warning, TEXT("Failed to find object '%s %s'"), Class ? *Class->GetName() : TEXT("Object"),
                   Name ? Name : TEXT(""));
        }
        return nullptr;
    }
    return Found;
}

UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename, uint32 LoadFlags, UPackageMap* Sandbox)
{
    check(BaseClass);
    // The class is looked up as a UClass first, then checked against BaseClass. A class that does
    // not derive from it gives null.
    UClass* Class = static_cast<UClass*>(StaticLoadObject(UClass::StaticClass(), InOuter, Name, Filename, LoadFlags, Sandbox));
    if (Class && !Class->IsChildOf(BaseClass))
    {
        if (!(LoadFlags & (LOAD_NoWarn | LOAD_Quiet)))
        {
            UE_LOG(LogUObjectGlobals, Warning, TEXT("'%s' is not a child class of '%s'"), *Class->GetPathName(), *BaseClass->GetPathName());
        }
        return nullptr;
    }
    return Class;
}

namespace UE::StandIn
{
UObject* TransientPackageAsObject()
{
    return GetTransientPackage();
}

void CheckNewObjectClass(const UClass* Class, const UClass* Base)
{
    // Fatal when Class is null or does not derive from Base.
    if (!Class || !Class->IsChildOf(Base))
    {
        UE_LOG(LogUObjectGlobals, Fatal, TEXT("NewObject of %s with class %s, which is not a %s"), Base ? *Base->GetName() : TEXT("None"),
               Class ? *Class->GetName() : TEXT("None"), Base ? *Base->GetName() : TEXT("None"));
    }
}

UObject* GetDefaultObjectOf(const UClass* Class)
{
    check(Class);
    return Class->GetDefaultObject();
}

TArray<UObject*> GetObjectsOfClass(const UClass* Class)
{
    ProcessNewlyLoadedUObjects();
    TArray<UObject*> Result;
    // A null Class gives an empty result, because IsA rejects a null base.
    for (UObjectBase* Candidate : ObjectSystem::Snapshot())
    {
        UObject* Object = static_cast<UObject*>(Candidate);
        if (Object->IsA(Class))
        {
            Result.Add(Object);
        }
    }
    return Result;
}

TArray<UObject*> GetObjectsOfClass(const UClass* Class, bool bIncludeDerivedClasses, EObjectFlags ExclusionFlags,
                                   EInternalObjectFlags InternalExclusionFlags)
{
    TArray<UObject*> Result;
    for (UObject* Object : GetObjectsOfClass(Class))
    {
        // With bIncludeDerivedClasses false, only objects whose class is exactly Class pass.
        // Either kind of exclusion flag drops an object.
        if ((bIncludeDerivedClasses || Object->GetClass() == Class) && !Object->HasAnyFlags(ExclusionFlags) &&
            !Object->HasAnyInternalFlags(InternalExclusionFlags))
        {
            Result.Add(Object);
        }
    }
    return Result;
}
}
