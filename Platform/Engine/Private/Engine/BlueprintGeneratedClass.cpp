/*
 * Makes Blueprint classes in code. MakeBlueprintClass checks the parent, the asset path and every
 * default edit before anything is created. It then makes the package and the class, links the
 * class to its parent through LinkToParent, and writes each edit into the new class's default
 * object. IsPackagePath and ReadsWhole are the checks; ReadsWhole parses each value on a scratch
 * copy, so a bad edit leaves no package or class behind.
 */
#include "Engine/BlueprintGeneratedClass.h"

#include "StandIn/BlueprintHooks.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UnrealType.h"

#include <cstring>
#include <new>

DEFINE_LOG_CATEGORY_STATIC(LogBlueprint, Log, All);

void UBlueprintGeneratedClass::LinkToParent(UClass* Parent)
{
    // The default object must not exist yet, because it is built from the size, alignment and
    // constructor copied here. The flags keep the parent's inheritable ones and add the Blueprint
    // and constructed marks.
    check(Parent && !GetDefaultObject(false));
    SetSuperStruct(Parent);
    PropertiesSize = Parent->GetPropertiesSize();
    MinAlignment = Parent->GetMinAlignment();
    ClassConstructor = Parent->ClassConstructor;
    ClassFlags = (Parent->GetClassFlags() & CLASS_Inherit) | CLASS_CompiledFromBlueprint | CLASS_Constructed;
}

namespace
{
// "/Root/Path/Name": a package path naming one asset; '.' and ':' would start an object path.
bool IsPackagePath(const FString& Path)
{
    // For example, /Game/Folder/Name passes with three slashes, and /Game fails with one.
    // /Game//Name, /Game/Name/ and /Game/Name.Name fail too.
    if (!Path.StartsWith(TEXT("/"), ESearchCase::CaseSensitive) || Path.EndsWith(TEXT("/"), ESearchCase::CaseSensitive))
    {
        return false;
    }
    int32 Slashes = 0;
    for (int32 Index = 0; Index < Path.Len(); ++Index)
    {
        const TCHAR C = Path[Index];
        if (C == u'.' || C == u':' || C == u'\\' || C == u' ' || C == u'\t' || C == u'\n' || C == u'\r')
        {
            return false;
        }
        if (C == u'/')
        {
            if (Index > 0 && Path[Index - 1] == u'/')
            {
                return false;
            }
            ++Slashes;
        }
    }
    return Slashes >= 2;
}

// Whether Property reads Text completely, tried on a scratch value so that a bad edit is refused
// before anything is made.
bool ReadsWhole(const FProperty* Property, const FString& Text)
{
    constexpr std::align_val_t Alignment{16};
    // The scratch buffer is aligned to 16 bytes and zeroed before the property initialises it. It
    // is destroyed and freed whatever the outcome.
    void* Scratch = ::operator new(static_cast<size_t>(Property->GetSize()), Alignment);
    std::memset(Scratch, 0, static_cast<size_t>(Property->GetSize()));
    Property->InitializeValue(Scratch);
    // ImportText returns null on failure, otherwise a pointer past what it read; anything left
    // after that point must be whitespace.
    const TCHAR* After = Property->ImportText(*Text, Scratch, PPF_None, nullptr);
    bool bWhole = After != nullptr;
    for (; bWhole && *After; ++After)
    {
        bWhole = FChar::IsWhitespace(*After);
    }
    Property->DestroyValue(Scratch);
    ::operator delete(Scratch, Alignment);
    return bWhole;
}
}

namespace UE::StandIn
{
UBlueprintGeneratedClass* MakeBlueprintClass(UClass* ParentClass, const FString& AssetPath, const TArray<FBlueprintDefaultEdit>& Edits)
{
    check(ParentClass);
    // Only the editor knows which classes may be Blueprint bases; a game loads what the editor made.
#if WITH_EDITORONLY_DATA
    if (!ParentClass->GetBoolMetaDataHierarchical(FName(TEXT("IsBlueprintBase"))))
    {
        UE_LOG(LogBlueprint, Error, TEXT("Cannot make a Blueprint of %s: it is not a Blueprint base class"), *ParentClass->GetName());
        return nullptr;
    }
#endif
    if (!IsPackagePath(AssetPath))
    {
        UE_LOG(LogBlueprint, Error, TEXT("Cannot make a Blueprint at '%s': not a package path such as /Game/Folder/Name"), *AssetPath);
        return nullptr;
    }
    // EditedProperties stays index-aligned with Edits for the second loop.
    TArray<FProperty*> EditedProperties;
    for (const FBlueprintDefaultEdit& Edit : Edits)
    {
        FProperty* Property = ParentClass->FindPropertyByName(Edit.Property);
        if (!Property || !ReadsWhole(Property, Edit.Value))
        {
            UE_LOG(LogBlueprint, Error, TEXT("Cannot make a Blueprint at '%s': %s has no property %s that reads '%s'"), *AssetPath,
                   *ParentClass->GetName(), *Edit.Property.ToString(), *Edit.Value);
            return nullptr;
        }
        EditedProperties.Add(Property);
    }

    int32 LastSlash = INDEX_NONE;
    AssetPath.FindLastChar(TEXT('/'), LastSlash);
    // The class name is the asset name plus _C, so /Game/Folder/Name gives Name_C in package
    // /Game/Folder/Name.
    const FName ClassName(*(AssetPath.RightChop(LastSlash + 1) + TEXT("_C")));
    UPackage* Package = CreatePackage(*AssetPath);
    // A class of that name already in the package is refused rather than replaced.
    if (StaticFindObjectFast(nullptr, Package, ClassName))
    {
        UE_LOG(LogBlueprint, Error, TEXT("Cannot make a Blueprint at '%s': %s exists already"), *AssetPath, *ClassName.ToString());
        return nullptr;
    }

    UBlueprintGeneratedClass* Class = NewObject<UBlueprintGeneratedClass>(Package, ClassName, RF_Public | RF_Standalone | RF_Transactional);
    Class->LinkToParent(ParentClass);
    // Asking for the default object creates it, now that LinkToParent has set the layout.
    UObject* Defaults = Class->GetDefaultObject();
    for (int32 Index = 0; Index < Edits.Num(); ++Index)
    {
        FProperty* Property = EditedProperties[Index];
        // In the editor a default is edited, with its notifications; a game loads the saved value.
#if WITH_EDITOR
        Defaults->PreEditChange(Property);
#endif
        // Values go into the default object's storage for the property, so new instances of the
        // class start from them.
        Property->ImportText(*Edits[Index].Value, Property->ContainerPtrToValuePtr<void>(Defaults), PPF_None, Defaults);
#if WITH_EDITOR
        FPropertyChangedEvent Event(Property, EPropertyChangeType::ValueSet);
        Defaults->PostEditChangeProperty(Event);
#endif
    }
    return Class;
}
}
