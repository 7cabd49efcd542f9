#include "Dom/JsonValue.h"

#include "Dom/JsonObject.h"
#include "JsonGlobals.h"

#include <charconv>
#include <cmath>
#include <limits>

DEFINE_LOG_CATEGORY(LogJson);

namespace
{
// Truncates toward zero; false for NaN and for values outside [Min, Max].
template <class IntType>
bool TruncateToInteger(double Number, IntType& OutNumber)
{
    const double Truncated = std::trunc(Number);
    // 2^63 and 2^64 are exact doubles; compare against them rather than against max(), which rounds up.
    constexpr double Min = static_cast<double>(std::numeric_limits<IntType>::min());
    constexpr double UpperBound = static_cast<double>(std::numeric_limits<IntType>::max() / 2 + 1) * 2.0;
    if (!(Truncated >= Min && Truncated < UpperBound))
    {
        return false;
    }
    OutNumber = static_cast<IntType>(Truncated);
    return true;
}

const TArray<TSharedPtr<FJsonValue>>& EmptyArray()
{
    static const TArray<TSharedPtr<FJsonValue>> Empty;
    return Empty;
}

const TSharedPtr<FJsonObject>& NullObject()
{
    static const TSharedPtr<FJsonObject> Null;
    return Null;
}
}

FString FJsonValue::AsString() const
{
    FString String;
    if (!TryGetString(String))
    {
        ErrorMessage(TEXT("String"));
    }
    return String;
}

double FJsonValue::AsNumber() const
{
    double Number = 0.0;
    if (!TryGetNumber(Number))
    {
        ErrorMessage(TEXT("Number"));
        return 0.0;
    }
    return Number;
}

bool FJsonValue::AsBool() const
{
    bool bValue = false;
    if (!TryGetBool(bValue))
    {
        ErrorMessage(TEXT("Boolean"));
        return false;
    }
    return bValue;
}

const TArray<TSharedPtr<FJsonValue>>& FJsonValue::AsArray() const
{
    const TArray<TSharedPtr<FJsonValue>>* Array = nullptr;
    if (!TryGetArray(Array))
    {
        ErrorMessage(TEXT("Array"));
        return EmptyArray();
    }
    return *Array;
}

const TSharedPtr<FJsonObject>& FJsonValue::AsObject() const
{
    const TSharedPtr<FJsonObject>* Object = nullptr;
    if (!TryGetObject(Object))
    {
        ErrorMessage(TEXT("Object"));
        return NullObject();
    }
    return *Object;
}

bool FJsonValue::TryGetNumber(float& OutNumber) const
{
    double Number;
    if (!TryGetNumber(Number))
    {
        return false;
    }
    OutNumber = static_cast<float>(Number);
    return true;
}

bool FJsonValue::TryGetNumber(int32& OutNumber) const
{
    double Number;
    return TryGetNumber(Number) && TruncateToInteger(Number, OutNumber);
}

bool FJsonValue::TryGetNumber(uint32& OutNumber) const
{
    double Number;
    return TryGetNumber(Number) && TruncateToInteger(Number, OutNumber);
}

bool FJsonValue::TryGetNumber(int64& OutNumber) const
{
    double Number;
    return TryGetNumber(Number) && TruncateToInteger(Number, OutNumber);
}

void FJsonValue::ErrorMessage(const TCHAR* InType) const
{
    UE_LOG(LogJson, Error, TEXT("Json Value of type '%s' used as a '%s'."), *GetType(), InType);
}

bool FJsonValueString::TryGetString(FString& OutString) const
{
    OutString = Value;
    return true;
}

bool FJsonValueString::TryGetNumber(double& OutNumber) const
{
    // Only plain ASCII number text; from_chars reads it the same in every locale.
    char Ascii[64];
    const int32 Length = Value.Len();
    if (Length == 0 || Length >= static_cast<int32>(sizeof(Ascii)))
    {
        return false;
    }
    for (int32 Index = 0; Index < Length; ++Index)
    {
        if (Value[Index] >= 0x80)
        {
            return false;
        }
        Ascii[Index] = static_cast<char>(Value[Index]);
    }
    double Number = 0.0;
    const std::from_chars_result Result = std::from_chars(Ascii, Ascii + Length, Number);
    if (Result.ec != std::errc() || Result.ptr != Ascii + Length || !std::isfinite(Number))
    {
        return false;
    }
    OutNumber = Number;
    return true;
}

bool FJsonValueString::TryGetBool(bool& OutBool) const
{
    if (Value.Equals(TEXT("true"), ESearchCase::IgnoreCase))
    {
        OutBool = true;
        return true;
    }
    if (Value.Equals(TEXT("false"), ESearchCase::IgnoreCase))
    {
        OutBool = false;
        return true;
    }
    return false;
}

bool FJsonValueNumber::TryGetNumber(double& OutNumber) const
{
    OutNumber = Value;
    return true;
}

bool FJsonValueNumber::TryGetBool(bool& OutBool) const
{
    OutBool = Value != 0.0;
    return true;
}

bool FJsonValueNumber::TryGetString(FString& OutString) const
{
    char Text[32];
    std::to_chars_result Result;
    // Whole numbers read as integers even where the exponent form would be shorter ("1000", not "1e+03").
    if (std::trunc(Value) == Value && std::fabs(Value) < 1e17)
    {
        if (Value == 0.0 && std::signbit(Value))
        {
            OutString = TEXT("-0");
            return true;
        }
        Result = std::to_chars(Text, Text + sizeof(Text), static_cast<int64>(Value));
    }
    else
    {
        Result = std::to_chars(Text, Text + sizeof(Text), Value);
    }
    OutString.Reset();
    for (const char* Char = Text; Char != Result.ptr; ++Char)
    {
        OutString.AppendChar(static_cast<TCHAR>(*Char));
    }
    return true;
}

bool FJsonValueBoolean::TryGetNumber(double& OutNumber) const
{
    OutNumber = Value ? 1.0 : 0.0;
    return true;
}

bool FJsonValueBoolean::TryGetBool(bool& OutBool) const
{
    OutBool = Value;
    return true;
}

bool FJsonValueBoolean::TryGetString(FString& OutString) const
{
    OutString = Value ? TEXT("true") : TEXT("false");
    return true;
}

bool FJsonValueArray::TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
    OutArray = &Value;
    return true;
}

bool FJsonValueObject::TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const
{
    OutObject = &Value;
    return true;
}
