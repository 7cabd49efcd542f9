// Stand-in for the engine's UObject/Object.h: UObject, the base of every reflected class.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"
#include "UObject/Script.h"
#include "UObject/UObjectBaseUtility.h"
#include "UObject/UObjectGlobals.h"

class FObjectInitializer;
class FProperty;
class UFunction;
struct FPropertyChangedEvent;

class COREUOBJECT_API UObject : public UObjectBaseUtility
{
    DECLARE_CLASS(UObject, UObject, CLASS_Native | CLASS_Intrinsic, 0, TEXT("/Script/CoreUObject"), COREUOBJECT_API)

public:
    UObject();
    explicit UObject(const FObjectInitializer& ObjectInitializer);

    // Called once the constructor has run, for the class default object too.
    virtual void PostInitProperties();

    // Announces a change about to be made to this object: the editor's undo buffer would record it
    // (the stand-in has none) and, with bAlwaysMarkDirty, its package is marked dirty. True when
    // the object was recorded or marked.
    virtual bool Modify(bool bAlwaysMarkDirty = true);

#if WITH_EDITOR
    // Called by the editor before and after it changes a property of this object.
    virtual void PreEditChange(FProperty* PropertyAboutToChange);
    virtual void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent);
#endif

    // Calls a reflected function of this object's class (or, for a static function, of any
    // object) with its parameters laid out as the function's parameter properties.
    virtual void ProcessEvent(UFunction* Function, void* Parms);
    UFunction* FindFunction(FName InName) const;
    UFunction* FindFunctionChecked(FName InName) const;
};

// Not null and not pending destruction.
inline bool IsValid(const UObject* Test)
{
    return Test && !Test->IsPendingKill();
}

// Engine code passes GetTransientPackage() where an outer is expected, which needs UPackage complete.
#include "UObject/Package.h"
