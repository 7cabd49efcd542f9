// Stand-in for the engine's UObject/UObjectBaseUtility.h: names, paths, flags and class tests on top
// of UObjectBase.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "UObject/UObjectBase.h"

class FLinkerLoad;

class COREUOBJECT_API UObjectBaseUtility : public UObjectBase
{
public:
    // The loader of the package this object is loaded from; null for an object that was made in
    // memory or whose load is complete.
    FLinkerLoad* GetLinker() const;

    FString GetName() const { return GetFName().ToString(); }
    // "/Script/Module.ClassName" for a class; "<outer path>.<name>" for an object whose outer is a
    // package, "<outer path>:<name>" for a subobject of an object that lives in a package.
    FString GetPathName(const UObject* StopOuter = nullptr) const;
    // "<ClassName> <PathName>".
    FString GetFullName(const UObject* StopOuter = nullptr) const;

    UPackage* GetOutermost() const;
    UObject* GetTypedOuter(UClass* Target) const;
    template <typename T>
    T* GetTypedOuter() const
    {
        return static_cast<T*>(GetTypedOuter(T::StaticClass()));
    }
    bool IsIn(const UObject* SomeOuter) const;

    bool HasAnyFlags(EObjectFlags FlagsToCheck) const { return (GetFlags() & FlagsToCheck) != 0; }
    bool HasAllFlags(EObjectFlags FlagsToCheck) const { return (GetFlags() & FlagsToCheck) == FlagsToCheck; }
    void SetFlags(EObjectFlags NewFlags) { SetFlagsTo(GetFlags() | NewFlags); }
    void ClearFlags(EObjectFlags FlagsToClear) { SetFlagsTo(GetFlags() & ~FlagsToClear); }
    // The class default object and other archetypes.
    bool IsTemplate(EObjectFlags TemplateTypes = RF_ArchetypeObject | RF_ClassDefaultObject) const
    {
        return HasAnyFlags(TemplateTypes);
    }

    bool HasAnyInternalFlags(EInternalObjectFlags FlagsToCheck) const
    {
        return (GetInternalFlagsValue() & FlagsToCheck) != EInternalObjectFlags::None;
    }
    void SetInternalFlags(EInternalObjectFlags FlagsToSet) { AtomicallySetInternalFlags(FlagsToSet); }
    void ClearInternalFlags(EInternalObjectFlags FlagsToClear) { AtomicallyClearInternalFlags(FlagsToClear); }

    // Pending destruction: the object stays in memory (this stand-in never frees objects) but
    // callers holding it must treat it as gone; see IsValid().
    void MarkPendingKill() { SetInternalFlags(EInternalObjectFlags::PendingKill); }
    void ClearPendingKill() { ClearInternalFlags(EInternalObjectFlags::PendingKill); }
    bool IsPendingKill() const { return HasAnyInternalFlags(EInternalObjectFlags::PendingKill); }

    // Marks the package this object is saved in as modified, so that the editor offers to save it.
    // Objects that are never saved (transient ones, or those in the transient package) mark
    // nothing. True when the package is dirty afterwards.
    bool MarkPackageDirty() const;

    bool IsA(const UClass* SomeBase) const;
    template <typename OtherClassType>
    bool IsA() const
    {
        return IsA(OtherClassType::StaticClass());
    }
};
