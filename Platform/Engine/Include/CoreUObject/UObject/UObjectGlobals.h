// Stand-in for the engine's UObject/UObjectGlobals.h: object creation (NewObject), lookup by name
// and path (FindObject), the transient package and the class default objects.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"
#include "UObject/ObjectMacros.h"

class UClass;
class UObject;
class UPackage;
class UPackageMap;

// What a constructor of a reflected class may take: the object under construction, its class and
// the archetype it was made from. Valid only while the constructor runs.
class COREUOBJECT_API FObjectInitializer
{
public:
    FObjectInitializer(const FObjectInitializer&) = delete;
    FObjectInitializer& operator=(const FObjectInitializer&) = delete;

    UObject* GetObj() const { return Obj; }
    UClass* GetClass() const { return Class; }
    UObject* GetArchetype() const { return ObjectArchetype; }

    // The initializer of the innermost object being constructed on this thread.
    static FObjectInitializer& Get();

private:
    friend struct FObjectConstruction;
    FObjectInitializer() = default;

    UObject* Obj = nullptr;
    UClass* Class = nullptr;
    UObject* Outer = nullptr;
    FName Name;
    EObjectFlags Flags = RF_NoFlags;
    UObject* ObjectArchetype = nullptr;
};

struct FStaticConstructObjectParameters
{
    const UClass* Class = nullptr;
    UObject* Outer = nullptr;
    FName Name;
    EObjectFlags SetFlags = RF_NoFlags;
    UObject* Template = nullptr;

    explicit FStaticConstructObjectParameters(const UClass* InClass) : Class(InClass) {}
};

// Constructs an object of Params.Class (allocated zeroed, then the class's C++ constructor, then
// PostInitProperties). NAME_None picks "<ClassName>_<n>". Returns null, with an error logged, for
// an abstract class; an Outer is required except for a package.
COREUOBJECT_API UObject* StaticConstructObject_Internal(const FStaticConstructObjectParameters& Params);

// "<BaseName or ClassName>_<n>", unused in Outer; n counts per class.
COREUOBJECT_API FName MakeUniqueObjectName(UObject* Outer, const UClass* Class, FName BaseName = NAME_None);

COREUOBJECT_API UPackage* GetTransientPackage();
// Finds or creates the top-level package with this name ("/Script/CoreUObject", "/Game/Maps").
COREUOBJECT_API UPackage* CreatePackage(const TCHAR* PackageName);

// Searches every package for a top-level object of that name.
#define ANY_PACKAGE ((UPackage*)-1)

// Name is a full path ("/Script/Module.ClassName", "/Engine/Transient.Thing_0") when InOuter is
// null, else a name (or relative path) inside InOuter. Class (optional) filters by IsA, or by exact
// class with ExactClass.
COREUOBJECT_API UObject* StaticFindObject(UClass* Class, UObject* InOuter, const TCHAR* Name, bool ExactClass = false);
COREUOBJECT_API UObject* StaticFindObjectFast(UClass* Class, UObject* InOuter, FName InName, bool ExactClass = false);

// Loads the object at a full path ("/Game/Characters/BP_Robot_Map.BP_Robot_Map_C"), or a name
// inside InOuter. Everything this stand-in can load is already in memory (native types register when
// their library loads, Blueprint classes when they are made), so loading is finding. Null, with a
// warning on LogUObjectGlobals unless LoadFlags has LOAD_NoWarn or LOAD_Quiet, when there is no
// such object or it is not a Class (or a subclass). Filename and Sandbox are accepted and ignored.
COREUOBJECT_API UObject* StaticLoadObject(UClass* Class, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename = nullptr,
                                          uint32 LoadFlags = LOAD_None, UPackageMap* Sandbox = nullptr);
// The same for a class that must be BaseClass or one of its subclasses; the path a class's
// GetPathName() gives loads it back ("/Script/kivamot_runtime.KivamotMapData").
COREUOBJECT_API UClass* StaticLoadClass(UClass* BaseClass, UObject* InOuter, const TCHAR* Name, const TCHAR* Filename = nullptr,
                                        uint32 LoadFlags = LOAD_None, UPackageMap* Sandbox = nullptr);

template <class T>
T* LoadObject(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = LOAD_None,
              UPackageMap* Sandbox = nullptr)
{
    return static_cast<T*>(StaticLoadObject(T::StaticClass(), Outer, Name, Filename, LoadFlags, Sandbox));
}

template <class T>
UClass* LoadClass(UObject* Outer, const TCHAR* Name, const TCHAR* Filename = nullptr, uint32 LoadFlags = LOAD_None,
                  UPackageMap* Sandbox = nullptr)
{
    return StaticLoadClass(T::StaticClass(), Outer, Name, Filename, LoadFlags, Sandbox);
}

namespace UE::StandIn
{
COREUOBJECT_API UObject* TransientPackageAsObject();
// NewObject's class checks, out of line because UClass is incomplete here: Class must be a Base.
COREUOBJECT_API void CheckNewObjectClass(const UClass* Class, const UClass* Base);
COREUOBJECT_API UObject* GetDefaultObjectOf(const UClass* Class);
}

template <class T>
T* NewObject(UObject* Outer, const UClass* Class, FName Name = NAME_None, EObjectFlags Flags = RF_NoFlags,
             UObject* Template = nullptr)
{
    UE::StandIn::CheckNewObjectClass(Class, T::StaticClass());
    FStaticConstructObjectParameters Params(Class);
    Params.Outer = Outer;
    Params.Name = Name;
    Params.SetFlags = Flags;
    Params.Template = Template;
    return static_cast<T*>(StaticConstructObject_Internal(Params));
}

template <class T>
T* NewObject(UObject* Outer = UE::StandIn::TransientPackageAsObject())
{
    return NewObject<T>(Outer, T::StaticClass());
}

template <class T>
T* NewObject(UObject* Outer, FName Name, EObjectFlags Flags = RF_NoFlags, UObject* Template = nullptr)
{
    return NewObject<T>(Outer, T::StaticClass(), Name, Flags, Template);
}

// Finds an object of class T (or a subclass); see StaticFindObject.
template <class T>
T* FindObject(UObject* Outer, const TCHAR* Name, bool ExactClass = false)
{
    return static_cast<T*>(StaticFindObject(T::StaticClass(), Outer, Name, ExactClass));
}

// The class default object of T, created on first use.
template <class T>
const T* GetDefault()
{
    return static_cast<const T*>(UE::StandIn::GetDefaultObjectOf(T::StaticClass()));
}

template <class T>
T* GetMutableDefault()
{
    return static_cast<T*>(UE::StandIn::GetDefaultObjectOf(T::StaticClass()));
}
