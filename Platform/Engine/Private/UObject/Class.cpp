/*
 * Implements the reflection types: fields with editor metadata, structs holding a chained list of
 * properties, script structs built, copied, compared and turned to and from text through those
 * properties, functions, classes with lazily made default objects and function maps, and enums
 * held as name and value pairs. Lookups on structs, classes and struct metadata walk the super
 * chain from the type itself upward, so a member or key on a derived type hides one of the same
 * name on its base. Enum entry metadata lives in the enum's own field map under keys built from
 * the entry's short name. Default object creation is guarded by the object system's lock.
 */
#include "UObject/Class.h"

#include "ObjectSystem.h"
#include "PropertyText.h"
#include "UObject/UnrealType.h"

#include <new>

using namespace UE::StandIn;

namespace
{
const FString& EmptyString()
{
    // Returned by reference from GetMetaData when a key is missing, so it must outlive every
    // caller; a function-local static does.
    static const FString Empty;
    return Empty;
}
}

// ---- UField

UClass* UField::GetOwnerClass() const
{
    // Walks the outer chain and returns the nearest UClass, skipping any other outers in between;
    // null when no outer is a class.
    for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
    {
        if (Outer->IsA(UClass::StaticClass()))
        {
            return static_cast<UClass*>(Outer);
        }
    }
    return nullptr;
}

UStruct* UField::GetOwnerStruct() const
{
    // Same walk as GetOwnerClass but stops at any UStruct, so a UClass outer also counts, as
    // UClass derives from UStruct.
    for (UObject* Outer = GetOuter(); Outer; Outer = Outer->GetOuter())
    {
        if (Outer->IsA(UStruct::StaticClass()))
        {
            return static_cast<UStruct*>(Outer);
        }
    }
    return nullptr;
}

#if WITH_EDITORONLY_DATA
const FString* UField::FindMetaData(const FName& Key) const
{
    return MetaDataMap.Find(Key);
}

const FString* UField::FindMetaData(const TCHAR* Key) const
{
    // FNAME_Find looks the name up without adding it; if no such FName exists yet, no map entry
    // can use it, so the lookup is skipped and null returned.
    const FName Name(Key, FNAME_Find);
    return Name.IsNone() ? nullptr : FindMetaData(Name);
}

const FString& UField::GetMetaData(const FName& Key) const
{
    // A missing key yields a reference to the shared empty string, never null.
    const FString* Value = FindMetaData(Key);
    return Value ? *Value : EmptyString();
}

const FString& UField::GetMetaData(const TCHAR* Key) const
{
    const FString* Value = FindMetaData(Key);
    return Value ? *Value : EmptyString();
}

bool UField::GetBoolMetaData(const TCHAR* Key) const
{
    // Missing keys give an empty string, so they read as false; FString's == ignores case, so
    // "True" also counts.
    return GetMetaData(Key) == TEXT("true");
}

bool UField::GetBoolMetaData(const FName& Key) const
{
    return GetMetaData(Key) == TEXT("true");
}

int32 UField::GetIntMetaData(const TCHAR* Key) const
{
    // Atoi of the empty string for a missing key gives 0, as does any text that is not a number.
    return FCString::Atoi(*GetMetaData(Key));
}

float UField::GetFloatMetaData(const TCHAR* Key) const
{
    return FCString::Atof(*GetMetaData(Key));
}

void UField::SetMetaData(const TCHAR* Key, const TCHAR* InValue)
{
    // TMap::Add replaces an existing value under the same key.
    MetaDataMap.Add(FName(Key), FString(InValue));
}

void UField::SetMetaData(const FName& Key, FString InValue)
{
    MetaDataMap.Add(Key, MoveTemp(InValue));
}

void UField::RemoveMetaData(const TCHAR* Key)
{
    MetaDataMap.Remove(FName(Key));
}

FText UField::GetDisplayNameText() const
{
    // A DisplayName entry wins even when empty; otherwise the object's name is turned into display
    // form.
    if (const FString* DisplayName = FindMetaData(TEXT("DisplayName")))
    {
        return FText::FromString(*DisplayName);
    }
    return FText::FromString(FName::NameToDisplayString(GetName(), false));
}

FText UField::GetToolTipText(bool bShortTooltip) const
{
    // Order of preference: ShortToolTip when asked for, then ToolTip, then the display name; an
    // empty value counts as missing at each step.
    const FString* ToolTip = bShortTooltip ? FindMetaData(TEXT("ShortToolTip")) : nullptr;
    if (!ToolTip || ToolTip->IsEmpty())
    {
        ToolTip = FindMetaData(TEXT("ToolTip"));
    }
    if (!ToolTip || ToolTip->IsEmpty())
    {
        return GetDisplayNameText();
    }
    return FText::FromString(*ToolTip);
}
#endif

// ---- UStruct

UStruct::~UStruct()
{
    // The struct owns its property chain; Next is read before each delete because the node holding
    // it is freed.
    for (FField* Field = ChildProperties; Field;)
    {
        FField* Next = Field->Next;
        delete Field;
        Field = Next;
    }
}

bool UStruct::IsChildOf(const UStruct* SomeBase) const
{
    // Includes the struct itself, so X->IsChildOf(X) is true; a null base is never matched.
    if (!SomeBase)
    {
        return false;
    }
    for (const UStruct* S = this; S; S = S->GetSuperStruct())
    {
        if (S == SomeBase)
        {
            return true;
        }
    }
    return false;
}

FProperty* UStruct::FindPropertyByName(FName InName) const
{
    // Searches this struct's properties first, then each super in turn, so the first match is the
    // one nearest the struct; the chain is treated as holding only properties.
    for (const UStruct* S = this; S; S = S->GetSuperStruct())
    {
        for (FField* Field = S->ChildProperties; Field; Field = Field->Next)
        {
            if (Field->GetFName() == InName)
            {
                return static_cast<FProperty*>(Field);
            }
        }
    }
    return nullptr;
}

void UStruct::AddCppProperty(FProperty* Property)
{
    // The property must not already point onto a chain, or the list would fork or loop.
    check(Property && !Property->Next);
    // Appends at the tail, so properties keep the order they were added in and field iteration
    // follows it.
    if (LastChildProperty)
    {
        LastChildProperty->Next = Property;
    }
    else
    {
        ChildProperties = Property;
    }
    LastChildProperty = Property;
}

#if WITH_EDITORONLY_DATA
bool UStruct::HasMetaDataHierarchical(const FName& Key) const
{
    // The pointer returned by GetStringMetaDataHierarchical converts to true when the key exists
    // on this struct or any super.
    return GetStringMetaDataHierarchical(Key);
}

bool UStruct::GetBoolMetaDataHierarchical(const FName& Key) const
{
    FString Value;
    return GetStringMetaDataHierarchical(Key, &Value) && Value == TEXT("true");
}

bool UStruct::GetStringMetaDataHierarchical(const FName& Key, FString* OutValue) const
{
    // The nearest struct defining the key wins, even when a base has a different value.
    for (const UStruct* S = this; S; S = S->GetSuperStruct())
    {
        if (const FString* Value = S->FindMetaData(Key))
        {
            if (OutValue)
            {
                *OutValue = *Value;
            }
            return true;
        }
    }
    return false;
}
#endif

// ---- UScriptStruct

UScriptStruct::~UScriptStruct() = default;

void UScriptStruct::InitializeStruct(void* Dest, int32 ArrayDim) const
{
    check(CppStructOps);
    // Builds ArrayDim elements back to back at the struct's size; the SIZE_T cast keeps the offset
    // product out of int32.
    for (int32 Index = 0; Index < ArrayDim; ++Index)
    {
        CppStructOps->Construct(static_cast<uint8*>(Dest) + static_cast<SIZE_T>(Index) * GetStructureSize());
    }
}

void UScriptStruct::DestroyStruct(void* Dest, int32 ArrayDim) const
{
    check(CppStructOps);
    for (int32 Index = 0; Index < ArrayDim; ++Index)
    {
        CppStructOps->Destruct(static_cast<uint8*>(Dest) + static_cast<SIZE_T>(Index) * GetStructureSize());
    }
}

void UScriptStruct::CopyScriptStruct(void* Dest, const void* Src, int32 ArrayDim) const
{
    check(CppStructOps);
    CppStructOps->Copy(Dest, Src, ArrayDim);
}

void UScriptStruct::ClearScriptStruct(void* Dest, int32 ArrayDim) const
{
    // Destroying then constructing again resets each element to its freshly constructed state.
    DestroyStruct(Dest, ArrayDim);
    InitializeStruct(Dest, ArrayDim);
}

bool UScriptStruct::CompareScriptStruct(const void* A, const void* B, uint32 PortFlags) const
{
    // Compares each property element in declaration order and stops at the first difference; a
    // struct without properties compares equal.
    for (TFieldIterator<FProperty> It(this); It; ++It)
    {
        for (int32 Index = 0; Index < It->ArrayDim; ++Index)
        {
            if (!It->Identical_InContainer(A, B, Index, PortFlags))
            {
                return false;
            }
        }
    }
    return true;
}

void UScriptStruct::ExportText(FString& ValueStr, const void* Value, const void* Defaults, UObject* OwnerObject, int32 PortFlags,
                               UObject* ExportRootScope, bool bAllowNativeOverride) const
{
    // Writes "(Name=Value,...)", adding "(i)" after the name for static array elements, e.g.
    // "(X=1,Arr(1)=2)".
    ValueStr += TEXT("(");
    bool bFirst = true;
    for (TFieldIterator<FProperty> It(this); It; ++It)
    {
        for (int32 Index = 0; Index < It->ArrayDim; ++Index)
        {
            // With Defaults given, elements equal to the default are left out, so an unchanged
            // struct exports as "()".
            if (Defaults && It->Identical_InContainer(Value, Defaults, Index, PortFlags))
            {
                continue;
            }
            if (!bFirst)
            {
                ValueStr += TEXT(",");
            }
            bFirst = false;
            ValueStr += It->GetName();
            if (It->ArrayDim > 1)
            {
                ValueStr += FString::Printf(TEXT("(%d)"), Index);
            }
            ValueStr += TEXT("=");
            It->ExportTextItem(ValueStr, It->ContainerPtrToValuePtr<void>(Value, Index),
                               Defaults ? It->ContainerPtrToValuePtr<void>(Defaults, Index) : nullptr, OwnerObject,
                               PortFlags | PPF_Delimited, ExportRootScope);
        }
    }
    ValueStr += TEXT(")");
}

const TCHAR* UScriptStruct::ImportText(const TCHAR* Buffer, void* Value, UObject* OwnerObject, int32 PortFlags, FOutputDevice* ErrorText,
                                       const FString& StructName, bool bAllowNativeOverride) const
{
    // Accepts the ExportText form with optional whitespace; members may come in any order and
    // unnamed ones keep their current values.
    Buffer = PropertyText::SkipWhitespace(Buffer);
    if (*Buffer != u'(')
    {
        PropertyText::Error(ErrorText, FString::Printf(TEXT("%s: missing opening parenthesis"), *StructName));
        return nullptr;
    }
    Buffer = PropertyText::SkipWhitespace(Buffer + 1);
    while (*Buffer != u')')
    {
        const TCHAR* NameStart = Buffer;
        // A member name is a run of letters, digits and underscores; anything else ends it.
        while (FChar::IsAlnum(*Buffer) || *Buffer == u'_')
        {
            ++Buffer;
        }
        const FString MemberName(static_cast<int32>(Buffer - NameStart), NameStart);
        int32 Index = 0;
        if (*Buffer == u'(')
        {
            // "(n)" after a name picks a static array element; Atoi reads n and the scan then
            // skips to the closing parenthesis.
            Index = FCString::Atoi(Buffer + 1);
            while (*Buffer && *Buffer != u')')
            {
                ++Buffer;
            }
            if (*Buffer)
            {
                ++Buffer;
            }
        }
        Buffer = PropertyText::SkipWhitespace(Buffer);
        // FNAME_Find avoids adding names for unknown members; an index outside 0..ArrayDim-1 fails
        // like an unknown member.
        FProperty* Property = MemberName.IsEmpty() ? nullptr : FindPropertyByName(FName(*MemberName, FNAME_Find));
        if (!Property || *Buffer != u'=' || Index < 0 || Index >= Property->ArrayDim)
        {
            PropertyText::Error(ErrorText, FString::Printf(TEXT("%s: unknown member or missing '=' near \"%s\""), *StructName, NameStart));
            return nullptr;
        }
        Buffer = Property->ImportText(PropertyText::SkipWhitespace(Buffer + 1), Property->ContainerPtrToValuePtr<void>(Value, Index),
                                      PortFlags | PPF_Delimited, OwnerObject, ErrorText);
        // A failed member parse has already reported its error, so this one just stops.
        if (!Buffer)
        {
            return nullptr;
        }
        Buffer = PropertyText::SkipWhitespace(Buffer);
        if (*Buffer == u',')
        {
            Buffer = PropertyText::SkipWhitespace(Buffer + 1);
        }
        else if (*Buffer != u')')
        {
            PropertyText::Error(ErrorText, FString::Printf(TEXT("%s: missing closing parenthesis"), *StructName));
            return nullptr;
        }
    }
    // Returns the position just after the closing parenthesis, so a caller can go on parsing after
    // the struct.
    return Buffer + 1;
}

// ---- UFunction

FProperty* UFunction::GetReturnProperty() const
{
    // Looks only at this function's own parameters, not a super's, and returns the first flagged
    // as the return value.
    for (FField* Field = ChildProperties; Field; Field = Field->Next)
    {
        FProperty* Property = static_cast<FProperty*>(Field);
        if (Property->HasAnyPropertyFlags(CPF_ReturnParm))
        {
            return Property;
        }
    }
    return nullptr;
}

UClass* UFunction::GetOuterUClass() const
{
    // Only the direct outer is checked, unlike GetOwnerClass which walks the whole outer chain.
    UObject* Outer = GetOuter();
    return Outer && Outer->IsA(UClass::StaticClass()) ? static_cast<UClass*>(Outer) : nullptr;
}

void UFunction::Invoke(UObject* Obj, void* Parms) const
{
    // A Blueprint implementable event has no native body; without a script VM it does nothing.
    if (Func)
    {
        Func(Obj, Parms);
    }
}

// ---- UClass

UObject* UClass::GetDefaultObject(bool bCreateIfNeeded) const
{
    // Fast path without the lock; the acquire load pairs with the release store below so a seen
    // pointer refers to a finished object.
    if (UObject* Existing = ClassDefaultObject.load(std::memory_order_acquire))
    {
        return Existing;
    }
    if (!bCreateIfNeeded)
    {
        return nullptr;
    }
    std::lock_guard<std::recursive_mutex> Guard(ObjectSystem::Lock());
    // Checked again under the lock because another thread may have created the object between the
    // first load and taking the lock.
    if (UObject* Existing = ClassDefaultObject.load(std::memory_order_relaxed))
    {
        return Existing;
    }
    // The engine makes the super class's default object first.
    if (UClass* Super = GetSuperClass())
    {
        Super->GetDefaultObject();
    }
    // The default object is named "Default__" plus the class name and shares the class's outer.
    FStaticConstructObjectParameters Params(this);
    Params.Outer = GetOuter();
    Params.Name = FName(*(FString(TEXT("Default__")) + GetName()));
    Params.SetFlags = RF_Public | RF_ClassDefaultObject | RF_ArchetypeObject;
    UObject* Created = StaticConstructObject_Internal(Params);
    ClassDefaultObject.store(Created, std::memory_order_release);
    return Created;
}

UFunction* UClass::FindFunctionByName(FName InName, EIncludeSuperFlag::Type IncludeSuper) const
{
    // With DoNotIncludeSuper the loop runs once; otherwise this class is searched before its
    // supers, so an override hides the base's function.
    for (const UClass* Class = this; Class; Class = IncludeSuper == EIncludeSuperFlag::IncludeSuper ? Class->GetSuperClass() : nullptr)
    {
        if (UFunction* const* Found = Class->FuncMap.Find(InName))
        {
            return *Found;
        }
    }
    return nullptr;
}

void UClass::AddFunctionToFunctionMap(UFunction* Function, FName FuncName)
{
    // A second function under the same name replaces the first.
    FuncMap.Add(FuncName, Function);
}

// ---- UEnum

FName UEnum::GetNameByIndex(int32 Index) const
{
    return Names.IsValidIndex(Index) ? Names[Index].Key : FName(NAME_None);
}

FName UEnum::GetNameByValue(int64 InValue) const
{
    return GetNameByIndex(GetIndexByValue(InValue));
}

FString UEnum::GetNameStringByIndex(int32 Index) const
{
    if (!Names.IsValidIndex(Index))
    {
        return FString();
    }
    FString Name = Names[Index].Key.ToString();
    // For non-Regular forms entries are stored with the enum's prefix, which is cut at the first
    // "::": "EColor::Red" becomes "Red".
    if (CppForm != ECppForm::Regular)
    {
        const int32 Separator = Name.Find(TEXT("::"), ESearchCase::CaseSensitive);
        if (Separator != INDEX_NONE)
        {
            Name = Name.RightChop(Separator + 2);
        }
    }
    return Name;
}

FString UEnum::GetNameStringByValue(int64 InValue) const
{
    return GetNameStringByIndex(GetIndexByValue(InValue));
}

int64 UEnum::GetValueByIndex(int32 Index) const
{
    // An invalid index gives INDEX_NONE, i.e. -1.
    return Names.IsValidIndex(Index) ? Names[Index].Value : static_cast<int64>(INDEX_NONE);
}

int32 UEnum::GetIndexByValue(int64 InValue) const
{
    // Linear scan; with repeated values the lowest index wins.
    for (int32 Index = 0; Index < Names.Num(); ++Index)
    {
        if (Names[Index].Value == InValue)
        {
            return Index;
        }
    }
    return INDEX_NONE;
}

int32 UEnum::GetIndexByName(FName InName) const
{
    return GetIndexByNameString(InName.ToString());
}

int64 UEnum::GetValueByName(FName InName) const
{
    return GetValueByIndex(GetIndexByName(InName));
}

int32 UEnum::GetIndexByNameString(const FString& SearchString) const
{
    for (int32 Index = 0; Index < Names.Num(); ++Index)
    {
        // Case-insensitive and accepts either form, so "red", "Red" and "EColor::Red" all find the
        // same entry.
        if (Names[Index].Key.ToString().Equals(SearchString, ESearchCase::IgnoreCase) ||
            GetNameStringByIndex(Index).Equals(SearchString, ESearchCase::IgnoreCase))
        {
            return Index;
        }
    }
    return INDEX_NONE;
}

int64 UEnum::GetValueByNameString(const FString& SearchString) const
{
    return GetValueByIndex(GetIndexByNameString(SearchString));
}

int64 UEnum::GetMaxEnumValue() const
{
    int64 Max = 0;
    for (int32 Index = 0; Index < Names.Num(); ++Index)
    {
        // The first entry seeds Max so all-negative values work, e.g. {-3, -1} gives -1; an empty
        // enum gives 0.
        Max = Index == 0 ? Names[Index].Value : std::max(Max, Names[Index].Value);
    }
    return Max;
}

bool UEnum::IsValidEnumValue(int64 InValue) const
{
    return GetIndexByValue(InValue) != INDEX_NONE;
}

#if WITH_EDITORONLY_DATA
FText UEnum::GetDisplayNameTextByIndex(int32 Index) const
{
    // Falls back to the entry's short name when there is no DisplayName for it.
    const FString DisplayName = GetMetaData(TEXT("DisplayName"), Index);
    return FText::FromString(DisplayName.IsEmpty() ? GetNameStringByIndex(Index) : DisplayName);
}

FText UEnum::GetDisplayNameTextByValue(int64 InValue) const
{
    return GetDisplayNameTextByIndex(GetIndexByValue(InValue));
}

FText UEnum::GetToolTipTextByIndex(int32 Index) const
{
    return FText::FromString(GetMetaData(TEXT("ToolTip"), Index));
}

// INDEX_NONE reads the enum's own metadata; otherwise the key is "<short entry name>.<Key>", e.g.
// "Red.ToolTip".
FString UEnum::GetMetaData(const TCHAR* Key, int32 NameIndex, bool bAllowRemap) const
{
    if (NameIndex == INDEX_NONE)
    {
        return UField::GetMetaData(Key);
    }
    if (!Names.IsValidIndex(NameIndex))
    {
        return FString();
    }
    return UField::GetMetaData(*(GetNameStringByIndex(NameIndex) + TEXT(".") + Key));
}

bool UEnum::HasMetaData(const TCHAR* Key, int32 NameIndex) const
{
    if (NameIndex == INDEX_NONE)
    {
        return UField::HasMetaData(Key);
    }
    return Names.IsValidIndex(NameIndex) && UField::HasMetaData(*(GetNameStringByIndex(NameIndex) + TEXT(".") + Key));
}

void UEnum::SetMetaData(const TCHAR* Key, const TCHAR* InValue, int32 NameIndex)
{
    if (NameIndex == INDEX_NONE)
    {
        UField::SetMetaData(Key, InValue);
        return;
    }
    // Unlike the readers, writing per-entry metadata requires a valid index.
    check(Names.IsValidIndex(NameIndex));
    UField::SetMetaData(*(GetNameStringByIndex(NameIndex) + TEXT(".") + Key), InValue);
}
#endif
