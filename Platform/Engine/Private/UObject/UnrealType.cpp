/*
 * Gives each reflected property type its text form, comparison and value lifetime. ExportTextItem
 * writes a value and ImportText_Internal reads that form back, returning the text just after the
 * value, or null on failure with Data usually left as it was. Inside arrays and maps every element
 * is written and read with PPF_Delimited, which quotes names and strings so commas and parentheses
 * in them survive. Numbers go through the C library parsers with range checks, enums accept
 * enumerator names or numbers, object references are found by path, and containers delegate each
 * element to their inner properties.
 */
#include "UObject/UnrealType.h"

#include "PropertyText.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <string>

using namespace UE::StandIn;

// ---- Text helpers

namespace UE::StandIn::PropertyText
{
const TCHAR* ReadQuoted(const TCHAR* Buffer, FString& Out)
{
    // Precondition: the caller has already seen the opening quote.
    check(*Buffer == u'"');
    ++Buffer;
    Out.Reset();
    while (*Buffer && *Buffer != u'"')
    {
        // A backslash as the last character is copied as-is; the loop then hits the terminator and
        // the missing closing quote makes the result null.
        if (*Buffer == u'\\' && Buffer[1])
        {
            ++Buffer;
            switch (*Buffer)
            {
            case u'n': Out += u'\n'; break;
            case u'r': Out += u'\r'; break;
            case u't': Out += u'\t'; break;
            default: Out += *Buffer; break;
            }
            ++Buffer;
            continue;
        }
        Out += *Buffer++;
    }
    // Null when the text ends before a closing quote, which callers treat as a failed import.
    return *Buffer == u'"' ? Buffer + 1 : nullptr;
}

const TCHAR* ReadUnquoted(const TCHAR* Buffer, FString& Out)
{
    const TCHAR* Start = Buffer;
    // Stops before the first ',' or ')' without consuming it, so the container loop still sees its
    // separator.
    while (*Buffer && *Buffer != u',' && *Buffer != u')')
    {
        ++Buffer;
    }
    // Only trailing space is dropped; with the text "Foo Bar ,x" the item is "Foo Bar" and the
    // returned pointer sits on the ','.
    Out = FString(static_cast<int32>(Buffer - Start), Start).TrimEnd();
    return Buffer;
}

const TCHAR* ReadItem(const TCHAR* Buffer, FString& Out)
{
    Buffer = SkipWhitespace(Buffer);
    // Leading whitespace is skipped first, so "  \"x\"" is still read as a quoted item.
    return *Buffer == u'"' ? ReadQuoted(Buffer, Out) : ReadUnquoted(Buffer, Out);
}

FString Quote(const FString& Value)
{
    FString Out(TEXT("\""));
    for (TCHAR C : Value)
    {
        // Escapes exactly the characters ReadQuoted turns back, so Quote then ReadQuoted returns
        // the original string.
        switch (C)
        {
        case u'"': Out += TEXT("\\\""); break;
        case u'\\': Out += TEXT("\\\\"); break;
        case u'\n': Out += TEXT("\\n"); break;
        case u'\r': Out += TEXT("\\r"); break;
        case u'\t': Out += TEXT("\\t"); break;
        default: Out += C; break;
        }
    }
    return Out + TEXT("\"");
}
}

namespace
{
// The characters a number may be written with.
const TCHAR* ReadNumberToken(const TCHAR* Buffer, std::string& Out)
{
    Buffer = PropertyText::SkipWhitespace(Buffer);
    Out.clear();
    // Accepts letters, digits, '.', '-' and '+', enough for forms such as 0x1F or 1e-3; the token
    // ends at the first other character, so with "12, 3" the token is "12" and the pointer is left
    // on the ','.
    while (*Buffer && (FChar::IsAlnum(*Buffer) || *Buffer == u'.' || *Buffer == u'-' || *Buffer == u'+'))
    {
        Out += static_cast<char>(*Buffer++);
    }
    return Buffer;
}

// Parses all of Token as a number of type T; false when Token is not one (or out of range).
template <typename T>
bool ParseNumber(const std::string& Token, T& Out)
{
    // An empty token, such as when the text starts with ',', is never a number.
    if (Token.empty())
    {
        return false;
    }
    char* End = nullptr;
    // Cleared so an ERANGE left by an earlier call cannot fail this one.
    errno = 0;
    if constexpr (std::is_floating_point_v<T>)
    {
        const double Value = std::strtod(Token.c_str(), &End);
        Out = static_cast<T>(Value);
    }
    else if constexpr (std::is_signed_v<T>)
    {
        // Base 0 lets strtoll accept hex and octal prefixes: "0x10" gives 16 and "010" gives 8.
        const long long Value = std::strtoll(Token.c_str(), &End, 0);
        // Range is checked against T before narrowing: for int8, "200" exceeds 127 and fails
        // instead of wrapping.
        if (Value < static_cast<long long>(std::numeric_limits<T>::min()) || Value > static_cast<long long>(std::numeric_limits<T>::max()))
        {
            return false;
        }
        Out = static_cast<T>(Value);
    }
    else
    {
        // Rejected up front because strtoull would accept "-1" and wrap it to the largest value.
        if (Token[0] == '-')
        {
            return false;
        }
        const unsigned long long Value = std::strtoull(Token.c_str(), &End, 0);
        if (Value > static_cast<unsigned long long>(std::numeric_limits<T>::max()))
        {
            return false;
        }
        Out = static_cast<T>(Value);
    }
    // The whole token must be consumed: "12abc" stops at 'a' and fails, as does an out-of-range
    // value that set errno.
    return errno == 0 && End && *End == '\0';
}

FString ToFString(const std::string& Ascii)
{
    return FString(Ascii.c_str());
}

// Reads an enumerator name (full or short) or a number into Value.
const TCHAR* ImportEnumValue(const UEnum* Enum, const TCHAR* Buffer, int64& Value, FOutputDevice* ErrorText)
{
    FString Token;
    // ReadItem lets an enumerator name be quoted, as it is inside containers.
    const TCHAR* After = PropertyText::ReadItem(Buffer, Token);
    if (!After)
    {
        return nullptr;
    }
    if (Enum)
    {
        const int32 Index = Enum->GetIndexByNameString(Token);
        if (Index != INDEX_NONE)
        {
            Value = Enum->GetValueByIndex(Index);
            return After;
        }
    }
    // Falls back to a number, so "3" imports as 3 whether or not an enumerator has that value;
    // with no Enum only numbers are accepted.
    if (ParseNumber(std::string(TCHAR_TO_UTF8(*Token)), Value))
    {
        return After;
    }
    PropertyText::Error(ErrorText, FString::Printf(TEXT("\"%s\" is not a value of %s"), *Token, Enum ? *Enum->GetName() : TEXT("the enum")));
    return nullptr;
}

void ExportEnumValue(const UEnum* Enum, int64 Value, FString& ValueStr)
{
    // Values that are not enumerators export as decimal, which ImportEnumValue reads back through
    // its numeric path.
    if (Enum && Enum->IsValidEnumValue(Value))
    {
        ValueStr += Enum->GetNameStringByValue(Value);
    }
    else
    {
        ValueStr += FString::Printf(TEXT("%lld"), static_cast<long long>(Value));
    }
}
}

// ---- FProperty

IMPLEMENT_FIELD(FProperty)

FProperty::FProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags,
                     int32 InElementSize)
    : FField(InOwner, InName, InObjectFlags), ElementSize(InElementSize), PropertyFlags(InFlags), Offset_Internal(InOffset)
{
}

bool FProperty::Identical_InContainer(const void* A, const void* B, int32 ArrayIndex, uint32 PortFlags) const
{
    return Identical(ContainerPtrToValuePtr<void>(A, ArrayIndex), B ? ContainerPtrToValuePtr<void>(B, ArrayIndex) : nullptr, PortFlags);
}

bool FProperty::ExportText_Direct(FString& ValueStr, const void* Data, const void* Delta, UObject* Parent, int32 PortFlags,
                                  UObject* ExportRootScope) const
{
    if (Delta && Identical(Data, Delta, PortFlags))
    {
        return false;
    }
    ExportTextItem(ValueStr, Data, Delta, Parent, PortFlags, ExportRootScope);
    return true;
}

bool FProperty::ExportText_InContainer(int32 Index, FString& ValueStr, const void* Data, const void* Delta, UObject* Parent,
                                       int32 PortFlags, UObject* ExportRootScope) const
{
    return ExportText_Direct(ValueStr, ContainerPtrToValuePtr<void>(Data, Index), Delta ? ContainerPtrToValuePtr<void>(Delta, Index) : nullptr,
                             Parent, PortFlags, ExportRootScope);
}

// ---- Numbers

IMPLEMENT_FIELD(FNumericProperty)

template <typename T>
FString TProperty_Numeric<T>::GetNumericPropertyValueToString(const void* Data) const
{
    const T Value = *static_cast<const T*>(Data);
    if constexpr (std::is_floating_point_v<T>)
    {
        // "%f" always prints six decimals: 0.1f exports as 0.100000.
        return FString::Printf(TEXT("%f"), static_cast<double>(Value));
    }
    else if constexpr (std::is_signed_v<T>)
    {
        return FString::Printf(TEXT("%lld"), static_cast<long long>(Value));
    }
    else
    {
        return FString::Printf(TEXT("%llu"), static_cast<unsigned long long>(Value));
    }
}

template <typename T>
void TProperty_Numeric<T>::SetNumericPropertyValueFromString(void* Data, const TCHAR* Value) const
{
    T Parsed{};
    std::string Token;
    // The returned position is ignored, so "12 apples" sets 12; when the token does not parse,
    // Data keeps its old value.
    ReadNumberToken(Value, Token);
    if (ParseNumber(Token, Parsed))
    {
        *static_cast<T*>(Data) = Parsed;
    }
}

template <typename T>
const TCHAR* TProperty_Numeric<T>::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                                       FOutputDevice* ErrorText) const
{
    std::string Token;
    const TCHAR* After = ReadNumberToken(Buffer, Token);
    T Parsed{};
    // Fails on an empty or partly numeric token and on one out of T's range.
    if (!ParseNumber(Token, Parsed))
    {
        PropertyText::Error(ErrorText, FString::Printf(TEXT("\"%s\" is not a valid %s"), *ToFString(Token), *this->GetCPPType()));
        return nullptr;
    }
    *static_cast<T*>(Data) = Parsed;
    return After;
}

// Explicit instantiation makes these template members, defined only in this file, available to the
// numeric property classes built on them.
template class TProperty_Numeric<int8>;
template class TProperty_Numeric<int16>;
template class TProperty_Numeric<int32>;
template class TProperty_Numeric<int64>;
template class TProperty_Numeric<uint8>;
template class TProperty_Numeric<uint16>;
template class TProperty_Numeric<uint32>;
template class TProperty_Numeric<uint64>;
template class TProperty_Numeric<float>;
template class TProperty_Numeric<double>;

IMPLEMENT_FIELD(FInt8Property)
IMPLEMENT_FIELD(FInt16Property)
IMPLEMENT_FIELD(FIntProperty)
IMPLEMENT_FIELD(FInt64Property)
IMPLEMENT_FIELD(FUInt16Property)
IMPLEMENT_FIELD(FUInt32Property)
IMPLEMENT_FIELD(FUInt64Property)
IMPLEMENT_FIELD(FFloatProperty)
IMPLEMENT_FIELD(FDoubleProperty)

// ---- FByteProperty

IMPLEMENT_FIELD(FByteProperty)

FByteProperty::FByteProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags,
                             UEnum* InEnum)
    : TProperty_Numeric<uint8>(InOwner, InName, InObjectFlags, InOffset, InFlags), Enum(InEnum)
{
}

FString FByteProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
    if (!Enum)
    {
        return TEXT("uint8");
    }
    // Enum classes carry their own name; other enums are written in their byte wrapper form.
    if (Enum->GetCppForm() == UEnum::ECppForm::EnumClass)
    {
        return Enum->CppType;
    }
    return FString::Printf(TEXT("TEnumAsByte<%s>"), *Enum->CppType);
}

void FByteProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
                                   int32 PortFlags, UObject* ExportRootScope) const
{
    if (Enum)
    {
        // With an enum the byte is written by enumerator name, or as a number when it names no
        // enumerator.
        ExportEnumValue(Enum, *static_cast<const uint8*>(PropertyValue), ValueStr);
        return;
    }
    TProperty_Numeric<uint8>::ExportTextItem(ValueStr, PropertyValue, DefaultValue, Parent, PortFlags, ExportRootScope);
}

void FByteProperty::SetNumericPropertyValueFromString(void* Data, const TCHAR* Value) const
{
    int64 Parsed = 0;
    // Goes through ImportEnumValue even with no Enum, which then reads numbers only; values
    // outside 0..255, such as 256, leave Data unchanged.
    if (ImportEnumValue(Enum, Value, Parsed, nullptr) && Parsed >= 0 && Parsed <= 255)
    {
        *static_cast<uint8*>(Data) = static_cast<uint8>(Parsed);
    }
}

const TCHAR* FByteProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                                FOutputDevice* ErrorText) const
{
    if (!Enum)
    {
        // Without an enum the uint8 range check of the numeric parser applies.
        return TProperty_Numeric<uint8>::ImportText_Internal(Buffer, Data, PortFlags, OwnerObject, ErrorText);
    }
    int64 Value = 0;
    const TCHAR* After = ImportEnumValue(Enum, Buffer, Value, ErrorText);
    // An enumerator whose value does not fit in a byte, such as 300, fails the import.
    if (!After || Value < 0 || Value > 255)
    {
        return nullptr;
    }
    *static_cast<uint8*>(Data) = static_cast<uint8>(Value);
    return After;
}

// ---- FBoolProperty

IMPLEMENT_FIELD(FBoolProperty)

FBoolProperty::FBoolProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags)
    : TProperty<bool, FProperty>(InOwner, InName, InObjectFlags, InOffset, InFlags)
{
}

void FBoolProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                                   UObject* ExportRootScope) const
{
    ValueStr += GetPropertyValue(PropertyValue) ? TEXT("True") : TEXT("False");
}

const TCHAR* FBoolProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                                FOutputDevice* ErrorText) const
{
    FString Token;
    const TCHAR* After = PropertyText::ReadItem(Buffer, Token);
    if (!After)
    {
        return nullptr;
    }
    // Accepts True/Yes/1 and False/No/0; anything else fails and leaves Data unchanged.
    if (Token == TEXT("True") || Token == TEXT("Yes") || Token == TEXT("1"))
    {
        SetPropertyValue(Data, true);
    }
    else if (Token == TEXT("False") || Token == TEXT("No") || Token == TEXT("0"))
    {
        SetPropertyValue(Data, false);
    }
    else
    {
        PropertyText::Error(ErrorText, FString::Printf(TEXT("\"%s\" is not a bool"), *Token));
        return nullptr;
    }
    return After;
}

// ---- Names, strings, texts

IMPLEMENT_FIELD(FNameProperty)

FNameProperty::FNameProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags)
    : TProperty<FName, FProperty>(InOwner, InName, InObjectFlags, InOffset, InFlags)
{
}

void FNameProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                                   UObject* ExportRootScope) const
{
    const FString Text = GetPropertyValue(PropertyValue).ToString();
    // Quoting when delimited keeps a name containing ',' or ')' intact inside a container.
    ValueStr += (PortFlags & PPF_Delimited) ? PropertyText::Quote(Text) : Text;
}

const TCHAR* FNameProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                                FOutputDevice* ErrorText) const
{
    FString Token;
    // ReadItem stops at ',' or ')' even when not delimited, so an unquoted A,B imports as the name
    // A and returns the text from the ','.
    const TCHAR* After = PropertyText::ReadItem(Buffer, Token);
    if (After)
    {
        SetPropertyValue(Data, FName(*Token));
    }
    return After;
}

IMPLEMENT_FIELD(FStrProperty)

FStrProperty::FStrProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags)
    : TProperty<FString, FProperty>(InOwner, InName, InObjectFlags, InOffset, InFlags)
{
}

void FStrProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                                  UObject* ExportRootScope) const
{
    const FString& Text = *GetPropertyValuePtr(PropertyValue);
    ValueStr += (PortFlags & PPF_Delimited) ? PropertyText::Quote(Text) : Text;
}

const TCHAR* FStrProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                               FOutputDevice* ErrorText) const
{
    Buffer = PropertyText::SkipWhitespace(Buffer);
    FString Value;
    const TCHAR* After = nullptr;
    if (*Buffer == u'"')
    {
        // Quoted text is unescaped with or without PPF_Delimited.
        After = PropertyText::ReadQuoted(Buffer, Value);
    }
    else if (PortFlags & PPF_Delimited)
    {
        // Inside a container an unquoted string ends at the next ',' or ')'.
        After = PropertyText::ReadUnquoted(Buffer, Value);
    }
    else
    {
        // A whole string on its own is taken as it is.
        Value = Buffer;
        After = Buffer + Value.Len();
    }
    if (After)
    {
        SetPropertyValue(Data, Value);
    }
    return After;
}

IMPLEMENT_FIELD(FTextProperty)

FTextProperty::FTextProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags)
    : TProperty<FText, FProperty>(InOwner, InName, InObjectFlags, InOffset, InFlags)
{
}

bool FTextProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
    const FString& TextA = GetPropertyValuePtr(A)->ToString();
    if (!B)
    {
        // Compared with nothing, only empty text counts as identical.
        return TextA.IsEmpty();
    }
    // Texts compare by their display strings, case-sensitively.
    return TextA.Equals(GetPropertyValuePtr(B)->ToString(), ESearchCase::CaseSensitive);
}

void FTextProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                                   UObject* ExportRootScope) const
{
    const FString& Text = GetPropertyValuePtr(PropertyValue)->ToString();
    ValueStr += (PortFlags & PPF_Delimited) ? PropertyText::Quote(Text) : Text;
}

const TCHAR* FTextProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                                FOutputDevice* ErrorText) const
{
    FString Value;
    const TCHAR* After = nullptr;
    const TCHAR* Start = PropertyText::SkipWhitespace(Buffer);
    // Quoted or delimited text is read as one item; otherwise everything to the end is the text.
    if (*Start == u'"' || (PortFlags & PPF_Delimited))
    {
        After = PropertyText::ReadItem(Start, Value);
    }
    else
    {
        Value = Start;
        After = Start + Value.Len();
    }
    if (After)
    {
        SetPropertyValue(Data, FText::FromString(Value));
    }
    return After;
}

// ---- FEnumProperty

IMPLEMENT_FIELD(FEnumProperty)

FEnumProperty::FEnumProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags,
                             UEnum* InEnum)
    : FProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, 0), Enum(InEnum)
{
}

FEnumProperty::~FEnumProperty()
{
    // The underlying numeric property is owned by this one and freed with it.
    delete UnderlyingProp;
}

void FEnumProperty::AddCppProperty(FNumericProperty* Inner)
{
    // Exactly one integer property may be added; its size becomes this property's element size,
    // which the constructor left at 0.
    check(!UnderlyingProp && Inner && Inner->IsInteger());
    UnderlyingProp = Inner;
    ElementSize = Inner->ElementSize;
}

FString FEnumProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
    return Enum ? Enum->CppType : UnderlyingProp->GetCPPType();
}

bool FEnumProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
    const int64 ValueA = UnderlyingProp->GetSignedIntPropertyValue(A);
    // Compared with nothing, the value must be 0.
    return ValueA == (B ? UnderlyingProp->GetSignedIntPropertyValue(B) : 0);
}

void FEnumProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                                   UObject* ExportRootScope) const
{
    ExportEnumValue(Enum, UnderlyingProp->GetSignedIntPropertyValue(PropertyValue), ValueStr);
}

void FEnumProperty::InitializeValueInternal(void* Dest) const
{
    // Zeroes every one of the ArrayDim elements, while ClearValueInternal zeroes only the one it
    // is given.
    std::memset(Dest, 0, static_cast<size_t>(ElementSize) * ArrayDim);
}

void FEnumProperty::ClearValueInternal(void* Data) const
{
    std::memset(Data, 0, static_cast<size_t>(ElementSize));
}

void FEnumProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
    std::memcpy(Dest, Src, static_cast<size_t>(ElementSize) * Count);
}

const TCHAR* FEnumProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                                FOutputDevice* ErrorText) const
{
    int64 Value = 0;
    const TCHAR* After = ImportEnumValue(Enum, Buffer, Value, ErrorText);
    if (After)
    {
        // The underlying property stores the value at its own width.
        UnderlyingProp->SetIntPropertyValue(Data, Value);
    }
    return After;
}

// ---- FStructProperty

IMPLEMENT_FIELD(FStructProperty)

FStructProperty::FStructProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset,
                                 EPropertyFlags InFlags, UScriptStruct* InStruct)
    : FProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, InStruct ? InStruct->GetStructureSize() : 0), Struct(InStruct)
{
}

FString FStructProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
    return Struct->GetStructCPPName();
}

bool FStructProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
    if (B)
    {
        // With a second value the struct compares itself field by field.
        return Struct->CompareScriptStruct(A, B, PortFlags);
    }
    // Compared with nothing: with a default-constructed value.
    void* Default = ::operator new(static_cast<size_t>(ElementSize), std::align_val_t(Struct->GetMinAlignment()));
    Struct->InitializeStruct(Default);
    const bool bIdentical = Struct->CompareScriptStruct(A, Default, PortFlags);
    Struct->DestroyStruct(Default);
    ::operator delete(Default, std::align_val_t(Struct->GetMinAlignment()));
    return bIdentical;
}

void FStructProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
                                     int32 PortFlags, UObject* ExportRootScope) const
{
    Struct->ExportText(ValueStr, PropertyValue, DefaultValue, Parent, PortFlags, ExportRootScope);
}

void FStructProperty::InitializeValueInternal(void* Dest) const
{
    Struct->InitializeStruct(Dest, ArrayDim);
}

void FStructProperty::DestroyValueInternal(void* Dest) const
{
    Struct->DestroyStruct(Dest, ArrayDim);
}

void FStructProperty::ClearValueInternal(void* Data) const
{
    // Clears only the single element at Data.
    Struct->ClearScriptStruct(Data, 1);
}

void FStructProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
    Struct->CopyScriptStruct(Dest, Src, Count);
}

const TCHAR* FStructProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                                  FOutputDevice* ErrorText) const
{
    return Struct->ImportText(Buffer, Data, OwnerObject, PortFlags, ErrorText, GetName());
}

// ---- Object and class references

IMPLEMENT_FIELD(FObjectPropertyBase)
IMPLEMENT_FIELD(FObjectProperty)
IMPLEMENT_FIELD(FClassProperty)

FObjectPropertyBase::FObjectPropertyBase(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset,
                                         EPropertyFlags InFlags, UClass* InClass)
    : FProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, sizeof(UObject*)), PropertyClass(InClass)
{
}

FString FObjectPropertyBase::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
    // A class named Actor with prefix U gives UActor*.
    return FString::Printf(TEXT("%s%s*"), PropertyClass->GetPrefixCPP(), *PropertyClass->GetName());
}

bool FObjectPropertyBase::Identical(const void* A, const void* B, uint32 PortFlags) const
{
    // Pointers compare by identity; compared with nothing, only null is identical.
    return GetObjectPropertyValue(A) == (B ? GetObjectPropertyValue(B) : nullptr);
}

void FObjectPropertyBase::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
                                         int32 PortFlags, UObject* ExportRootScope) const
{
    const UObject* Object = GetObjectPropertyValue(PropertyValue);
    if (!Object)
    {
        ValueStr += TEXT("None");
        return;
    }
    // Written as Class'Path', the form ImportText_Internal strips back to the path.
    ValueStr += FString::Printf(TEXT("%s'%s'"), *Object->GetClass()->GetName(), *Object->GetPathName());
}

void FObjectPropertyBase::InitializeValueInternal(void* Dest) const
{
    for (int32 Index = 0; Index < ArrayDim; ++Index)
    {
        static_cast<UObject**>(Dest)[Index] = nullptr;
    }
}

void FObjectPropertyBase::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        static_cast<UObject**>(Dest)[Index] = static_cast<UObject* const*>(Src)[Index];
    }
}

bool FObjectPropertyBase::AllowObjectTypeReinterpretationTo(const UObject* Value) const
{
    return Value->IsA(PropertyClass);
}

const TCHAR* FObjectPropertyBase::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                                      FOutputDevice* ErrorText) const
{
    FString Token;
    const TCHAR* After = PropertyText::ReadItem(Buffer, Token);
    if (!After)
    {
        return nullptr;
    }
    // An empty item or None stores a null reference.
    if (Token.IsEmpty() || Token == TEXT("None"))
    {
        SetObjectPropertyValue(Data, nullptr);
        return After;
    }
    // Class'/Path.Name' or a bare path.
    FString Path = Token;
    const int32 Quote = Token.Find(TEXT("'"), ESearchCase::CaseSensitive);
    // For Foo'/A.B' the quote is at 3 and the length is 9, so Mid(4, 4) gives /A.B; a lone ' fails
    // the length test and is used as a bare path.
    if (Quote != INDEX_NONE && Token.EndsWith(TEXT("'")) && Token.Len() > Quote + 1)
    {
        Path = Token.Mid(Quote + 1, Token.Len() - Quote - 2);
    }
    // The path is searched without a class filter; the type is checked afterwards.
    UObject* Object = StaticFindObject(nullptr, nullptr, *Path);
    // A missing object or one of the wrong class fails the import and leaves the reference
    // unchanged.
    if (!Object || !AllowObjectTypeReinterpretationTo(Object))
    {
        PropertyText::Error(ErrorText, FString::Printf(TEXT("%s: no %s called \"%s\""), *GetName(), *GetCPPType(), *Path));
        return nullptr;
    }
    SetObjectPropertyValue(Data, Object);
    return After;
}

FClassProperty::FClassProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags,
                               UClass* InMetaClass)
    : FObjectProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, UClass::StaticClass()), MetaClass(InMetaClass)
{
}

FString FClassProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
    if (HasAnyPropertyFlags(CPF_UObjectWrapper))
    {
        return FString::Printf(TEXT("TSubclassOf<%s%s>"), MetaClass->GetPrefixCPP(), *MetaClass->GetName());
    }
    return TEXT("UClass*");
}

bool FClassProperty::AllowObjectTypeReinterpretationTo(const UObject* Value) const
{
    // The value must itself be a class deriving from MetaClass, not an instance of it.
    return Value->IsA(UClass::StaticClass()) && static_cast<const UClass*>(Value)->IsChildOf(MetaClass);
}

// ---- FArrayProperty

IMPLEMENT_FIELD(FArrayProperty)

FArrayProperty::FArrayProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags,
                               const FScriptArrayOps* InOps)
    : FProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, 0), Ops(InOps)
{
}

FArrayProperty::~FArrayProperty()
{
    // The element property is owned by the array property and freed with it.
    delete Inner;
}

void FArrayProperty::AddCppProperty(FProperty* Property)
{
    check(!Inner && Property);
    Inner = Property;
}

FString FArrayProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
    // For an array of int32 the result is TArray with extended text <int32>.
    if (ExtendedTypeText)
    {
        FString InnerExtended;
        const FString InnerType = Inner->GetCPPType(&InnerExtended, CPPExportFlags);
        *ExtendedTypeText = FString::Printf(TEXT("<%s%s>"), *InnerType, *InnerExtended);
    }
    return TEXT("TArray");
}

bool FArrayProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
    FScriptArrayHelper ArrayA(this, A);
    if (!B)
    {
        // Compared with nothing, only an empty array is identical.
        return ArrayA.Num() == 0;
    }
    FScriptArrayHelper ArrayB(this, B);
    if (ArrayA.Num() != ArrayB.Num())
    {
        return false;
    }
    for (int32 Index = 0; Index < ArrayA.Num(); ++Index)
    {
        // Elements compare position by position, so the same values in another order differ.
        if (!Inner->Identical(ArrayA.GetRawPtr(Index), ArrayB.GetRawPtr(Index), PortFlags))
        {
            return false;
        }
    }
    return true;
}

void FArrayProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent,
                                    int32 PortFlags, UObject* ExportRootScope) const
{
    FScriptArrayHelper Array(this, PropertyValue);
    ValueStr += TEXT("(");
    for (int32 Index = 0; Index < Array.Num(); ++Index)
    {
        if (Index > 0)
        {
            ValueStr += TEXT(",");
        }
        // Elements are written delimited, so strings come out quoted: ("a","b").
        Inner->ExportTextItem(ValueStr, Array.GetRawPtr(Index), nullptr, Parent, PortFlags | PPF_Delimited, ExportRootScope);
    }
    ValueStr += TEXT(")");
}

void FArrayProperty::InitializeValueInternal(void* Dest) const
{
    for (int32 Index = 0; Index < ArrayDim; ++Index)
    {
        // Each of the ArrayDim arrays sits ElementSize bytes after the previous one.
        Ops->Construct(static_cast<uint8*>(Dest) + static_cast<SIZE_T>(Index) * ElementSize);
    }
}

void FArrayProperty::DestroyValueInternal(void* Dest) const
{
    for (int32 Index = 0; Index < ArrayDim; ++Index)
    {
        Ops->Destruct(static_cast<uint8*>(Dest) + static_cast<SIZE_T>(Index) * ElementSize);
    }
}

void FArrayProperty::ClearValueInternal(void* Data) const
{
    Ops->SetNum(Data, 0);
}

void FArrayProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Ops->Copy(static_cast<uint8*>(Dest) + static_cast<SIZE_T>(Index) * ElementSize,
                  static_cast<const uint8*>(Src) + static_cast<SIZE_T>(Index) * ElementSize);
    }
}

const TCHAR* FArrayProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                                 FOutputDevice* ErrorText) const
{
    Buffer = PropertyText::SkipWhitespace(Buffer);
    if (*Buffer != u'(')
    {
        PropertyText::Error(ErrorText, FString::Printf(TEXT("%s: missing opening parenthesis"), *GetName()));
        return nullptr;
    }
    FScriptArrayHelper Array(this, Data);
    // Old contents are discarded before parsing; on a failure the elements already added,
    // including the one being imported, remain.
    Array.EmptyValues();
    Buffer = PropertyText::SkipWhitespace(Buffer + 1);
    // "()" gives an empty array, and a trailing comma as in (1,2,) is accepted because the loop
    // checks for ')' again after skipping it.
    while (*Buffer != u')')
    {
        const int32 Index = Array.AddValue();
        Buffer = Inner->ImportText(Buffer, Array.GetRawPtr(Index), PortFlags | PPF_Delimited, OwnerObject, ErrorText);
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
            PropertyText::Error(ErrorText, FString::Printf(TEXT("%s: missing closing parenthesis"), *GetName()));
            return nullptr;
        }
    }
    // Steps past the closing parenthesis.
    return Buffer + 1;
}

// ---- FMapProperty

IMPLEMENT_FIELD(FMapProperty)

FMapProperty::FMapProperty(FFieldVariant InOwner, const FName& InName, EObjectFlags InObjectFlags, int32 InOffset, EPropertyFlags InFlags,
                           const FScriptMapOps* InOps)
    : FProperty(InOwner, InName, InObjectFlags, InOffset, InFlags, 0), Ops(InOps)
{
}

FMapProperty::~FMapProperty()
{
    delete KeyProp;
    delete ValueProp;
}

void FMapProperty::AddCppProperty(FProperty* Property)
{
    check(Property && !ValueProp);
    (KeyProp ? ValueProp : KeyProp) = Property;
}

FString FMapProperty::GetCPPType(FString* ExtendedTypeText, uint32 CPPExportFlags) const
{
    if (ExtendedTypeText)
    {
        FString KeyExtended;
        FString ValueExtended;
        const FString KeyType = KeyProp->GetCPPType(&KeyExtended, CPPExportFlags);
        const FString ValueType = ValueProp->GetCPPType(&ValueExtended, CPPExportFlags);
        *ExtendedTypeText = FString::Printf(TEXT("<%s%s,%s%s>"), *KeyType, *KeyExtended, *ValueType, *ValueExtended);
    }
    return TEXT("TMap");
}

bool FMapProperty::Identical(const void* A, const void* B, uint32 PortFlags) const
{
    FScriptMapHelper MapA(this, A);
    if (!B)
    {
        return MapA.Num() == 0;
    }
    FScriptMapHelper MapB(this, B);
    if (MapA.Num() != MapB.Num())
    {
        return false;
    }
    for (int32 Index = 0; Index < MapA.Num(); ++Index)
    {
        // Each key of A is looked up in B by hash, so the comparison does not depend on pair
        // order; equal counts plus every key found with an identical value means identical.
        const uint8* ValueB = MapB.FindValueFromHash(MapA.GetKeyPtr(Index));
        if (!ValueB || !ValueProp->Identical(MapA.GetValuePtr(Index), ValueB, PortFlags))
        {
            return false;
        }
    }
    return true;
}

void FMapProperty::ExportTextItem(FString& ValueStr, const void* PropertyValue, const void* DefaultValue, UObject* Parent, int32 PortFlags,
                                  UObject* ExportRootScope) const
{
    FScriptMapHelper Map(this, PropertyValue);
    ValueStr += TEXT("(");
    for (int32 Index = 0; Index < Map.Num(); ++Index)
    {
        // Each pair is written in its own parentheses, giving ((k1, v1),(k2, v2)).
        ValueStr += Index > 0 ? TEXT(",(") : TEXT("(");
        KeyProp->ExportTextItem(ValueStr, Map.GetKeyPtr(Index), nullptr, Parent, PortFlags | PPF_Delimited, ExportRootScope);
        ValueStr += TEXT(", ");
        ValueProp->ExportTextItem(ValueStr, Map.GetValuePtr(Index), nullptr, Parent, PortFlags | PPF_Delimited, ExportRootScope);
        ValueStr += TEXT(")");
    }
    ValueStr += TEXT(")");
}

void FMapProperty::InitializeValueInternal(void* Dest) const
{
    for (int32 Index = 0; Index < ArrayDim; ++Index)
    {
        Ops->Construct(static_cast<uint8*>(Dest) + static_cast<SIZE_T>(Index) * ElementSize);
    }
}

void FMapProperty::DestroyValueInternal(void* Dest) const
{
    for (int32 Index = 0; Index < ArrayDim; ++Index)
    {
        Ops->Destruct(static_cast<uint8*>(Dest) + static_cast<SIZE_T>(Index) * ElementSize);
    }
}

void FMapProperty::ClearValueInternal(void* Data) const
{
    Ops->Empty(Data);
}

void FMapProperty::CopyValuesInternal(void* Dest, const void* Src, int32 Count) const
{
    for (int32 Index = 0; Index < Count; ++Index)
    {
        Ops->Copy(static_cast<uint8*>(Dest) + static_cast<SIZE_T>(Index) * ElementSize,
                  static_cast<const uint8*>(Src) + static_cast<SIZE_T>(Index) * ElementSize);
    }
}

const TCHAR* FMapProperty::ImportText_Internal(const TCHAR* Buffer, void* Data, int32 PortFlags, UObject* OwnerObject,
                                               FOutputDevice* ErrorText) const
{
    Buffer = PropertyText::SkipWhitespace(Buffer);
    if (*Buffer != u'(')
    {
        PropertyText::Error(ErrorText, FString::Printf(TEXT("%s: missing opening parenthesis"), *GetName()));
        return nullptr;
    }
    FScriptMapHelper Map(this, Data);
    // Old contents are discarded before parsing.
    Map.EmptyValues();

    // One key and one value at a time, in scratch storage of the right types.
    auto Scratch = [](const FProperty* Property) {
        // Scratch values are constructed first, so ImportText writes into a valid value of the key
        // or value type.
        void* Memory = ::operator new(static_cast<size_t>(Property->GetSize()), std::align_val_t(16));
        Property->InitializeValue(Memory);
        return Memory;
    };
    auto Release = [](const FProperty* Property, void* Memory) {
        Property->DestroyValue(Memory);
        ::operator delete(Memory, std::align_val_t(16));
    };
    // The same two scratch values are reused for every pair.
    void* Key = Scratch(KeyProp);
    void* Value = Scratch(ValueProp);
    // Stays null unless the closing ')' is reached, so every error path returns failure through
    // the same release below.
    const TCHAR* Result = nullptr;

    Buffer = PropertyText::SkipWhitespace(Buffer + 1);
    while (true)
    {
        // "()" gives an empty map, and a trailing comma after the last pair is accepted.
        if (*Buffer == u')')
        {
            Result = Buffer + 1;
            break;
        }
        if (*Buffer != u'(')
        {
            PropertyText::Error(ErrorText, FString::Printf(TEXT("%s: expected '(' before a key"), *GetName()));
            break;
        }
        Buffer = KeyProp->ImportText(PropertyText::SkipWhitespace(Buffer + 1), Key, PortFlags | PPF_Delimited, OwnerObject, ErrorText);
        // A failed key import and a missing ',' after the key both end the parse with the same
        // message.
        if (!Buffer || *(Buffer = PropertyText::SkipWhitespace(Buffer)) != u',')
        {
            PropertyText::Error(ErrorText, FString::Printf(TEXT("%s: expected ',' after a key"), *GetName()));
            break;
        }
        Buffer = ValueProp->ImportText(PropertyText::SkipWhitespace(Buffer + 1), Value, PortFlags | PPF_Delimited, OwnerObject, ErrorText);
        if (!Buffer || *(Buffer = PropertyText::SkipWhitespace(Buffer)) != u')')
        {
            PropertyText::Error(ErrorText, FString::Printf(TEXT("%s: expected ')' after a value"), *GetName()));
            break;
        }
        Map.AddPair(Key, Value);
        Buffer = PropertyText::SkipWhitespace(Buffer + 1);
        if (*Buffer == u',')
        {
            Buffer = PropertyText::SkipWhitespace(Buffer + 1);
        }
    }
    // Reached on success and on every error, so the scratch values are always destroyed and freed.
    Release(KeyProp, Key);
    Release(ValueProp, Value);
    return Result;
}
