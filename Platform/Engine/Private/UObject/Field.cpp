/*
 * Implements the field types that are not UObjects. FFieldClass links field kinds in a single
 * chain of supers, and IsChildOf walks it. An FField keeps its owner as an FFieldVariant holding
 * either a UObject or another FField. Owning object, struct, class and path name are all found by
 * walking that owner chain. With editor data, metadata is a per-field map keyed by FName. The
 * typed getters parse its strings, and display names and tooltips fall back to the field name as
 * reformatted by FName::NameToDisplayString, which is also defined here.
 */
#include "UObject/Field.h"

#include "UObject/Class.h"
#include "UObject/UnrealType.h"

namespace
{
// A function-local static, so GetMetaData can return a reference for a missing key that never
// dangles.
const FString& EmptyString()
{
    static const FString Empty;
    return Empty;
}
}

FFieldClass::FFieldClass(const TCHAR* InName, FFieldClass* InSuperClass) : Name(InName), SuperClass(InSuperClass) {}

// A class counts as a child of itself. A null InClass gives false, because the loop only visits
// non-null classes.
bool FFieldClass::IsChildOf(const FFieldClass* InClass) const
{
    for (const FFieldClass* C = this; C; C = C->SuperClass)
    {
        if (C == InClass)
        {
            return true;
        }
    }
    return false;
}

FFieldClass* FField::StaticClass()
{
    static FFieldClass Class(TEXT("Field"), nullptr);
    return &Class;
}

FField::FField(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags)
    : Owner(InOwner), NamePrivate(InName), FlagsPrivate(InObjectFlags)
{
}

FField::~FField() = default;

UObject* FField::GetOwnerUObject() const
{
    // Passes through owning fields until one is a UObject. The result is null if the chain ends
    // first.
    for (FFieldVariant O = Owner; O.IsValid(); O = O.ToField()->Owner)
    {
        if (O.IsUObject())
        {
            return O.ToUObject();
        }
    }
    return nullptr;
}

UStruct* FField::GetOwnerStruct() const
{
    UObject* Object = GetOwnerUObject();
    return Object && Object->IsA(UStruct::StaticClass()) ? static_cast<UStruct*>(Object) : nullptr;
}

UClass* FField::GetOwnerClass() const
{
    UObject* Object = GetOwnerUObject();
    return Object && Object->IsA(UClass::StaticClass()) ? static_cast<UClass*>(Object) : nullptr;
}

// Example: a property Speed owned by the class /Script/M.MyClass gives /Script/M.MyClass:Speed. A
// field Inner owned by that property gives /Script/M.MyClass:Speed.Inner.
FString FField::GetPathName() const
{
    FString Path;
    if (Owner.IsUObject())
    {
        Path = Owner.ToUObject()->GetPathName() + TEXT(":");
    }
    else if (Owner.ToField())
    {
        Path = Owner.ToField()->GetPathName() + TEXT(".");
    }
    return Path + GetName();
}

#if WITH_EDITORONLY_DATA
const FString* FField::FindMetaData(const FName& Key) const
{
    return MetaDataMap.Find(Key);
}

const FString* FField::FindMetaData(const TCHAR* Key) const
{
    // FNAME_Find creates no new name. A key that was never made into an FName cannot be in the
    // map, so the result is null at once.
    const FName Name(Key, FNAME_Find);
    return Name.IsNone() ? nullptr : FindMetaData(Name);
}

const FString& FField::GetMetaData(const FName& Key) const
{
    const FString* Value = FindMetaData(Key);
    return Value ? *Value : EmptyString();
}

const FString& FField::GetMetaData(const TCHAR* Key) const
{
    const FString* Value = FindMetaData(Key);
    return Value ? *Value : EmptyString();
}

// A missing key reads as the empty string, which gives false.
bool FField::GetBoolMetaData(const TCHAR* Key) const
{
    return GetMetaData(Key) == TEXT("true");
}

bool FField::GetBoolMetaData(const FName& Key) const
{
    return GetMetaData(Key) == TEXT("true");
}

// A missing key gives Atoi an empty string, and the result is 0.
int32 FField::GetIntMetaData(const TCHAR* Key) const
{
    return FCString::Atoi(*GetMetaData(Key));
}

int32 FField::GetIntMetaData(const FName& Key) const
{
    return FCString::Atoi(*GetMetaData(Key));
}

float FField::GetFloatMetaData(const TCHAR* Key) const
{
    return FCString::Atof(*GetMetaData(Key));
}

float FField::GetFloatMetaData(const FName& Key) const
{
    return FCString::Atof(*GetMetaData(Key));
}

void FField::SetMetaData(const TCHAR* Key, const TCHAR* InValue)
{
    // TMap::Add replaces any value already stored under the key.
    MetaDataMap.Add(FName(Key), FString(InValue));
}

void FField::SetMetaData(const FName& Key, FString InValue)
{
    MetaDataMap.Add(Key, MoveTemp(InValue));
}

void FField::RemoveMetaData(const TCHAR* Key)
{
    MetaDataMap.Remove(FName(Key));
}

FText FField::GetDisplayNameText() const
{
    if (const FString* DisplayName = FindMetaData(TEXT("DisplayName")))
    {
        return FText::FromString(*DisplayName);
    }
    // For bool properties the leading b is dropped, so bIsEnabled is shown as Is Enabled.
    return FText::FromString(FName::NameToDisplayString(GetName(), IsA<FBoolProperty>()));
}

FText FField::GetToolTipText(bool bShortTooltip) const
{
    // Order of choice: ShortToolTip when short is asked for and it is non-empty, then ToolTip,
    // then the display name. An empty value counts as missing.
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

// Splits a name into upper-cased words. Traces: max_speed becomes Max Speed, UIMax becomes UI Max
// (M starts a word because the letter after it is lower case), and Vector2D becomes Vector 2D (2
// follows a letter; D follows a digit, so it does not start a word).
FString FName::NameToDisplayString(const FString& InDisplayName, const bool bIsBool)
{
    const int32 Len = InDisplayName.Len();
    int32 Start = 0;
    if (bIsBool && Len > 1 && InDisplayName[0] == u'b' && FChar::IsUpper(InDisplayName[1]))
    {
        Start = 1;
    }
    FString Out;
    bool bWordStart = true;
    for (int32 Index = Start; Index < Len; ++Index)
    {
        const TCHAR C = InDisplayName[Index];
        if (C == u'_' || FChar::IsWhitespace(C))
        {
            bWordStart = true;
            continue;
        }
        // The first character kept is always a word start, because Out is still empty.
        if (!Out.IsEmpty() && !bWordStart)
        {
            const TCHAR Prev = InDisplayName[Index - 1];
            const TCHAR Next = Index + 1 < Len ? InDisplayName[Index + 1] : u'\0';
            // "InterpolationSpeed", "Spine1", and the end of an acronym ("UIMax"); "Vector2D" keeps "2D".
            bWordStart = (FChar::IsUpper(C) && FChar::IsLower(Prev)) ||
                         (FChar::IsUpper(C) && FChar::IsUpper(Prev) && FChar::IsLower(Next)) ||
                         (FChar::IsDigit(C) && FChar::IsAlpha(Prev));
        }
        if (bWordStart && !Out.IsEmpty())
        {
            Out += u' ';
        }
        Out += bWordStart ? FChar::ToUpper(C) : C;
        bWordStart = false;
    }
    return Out;
}
