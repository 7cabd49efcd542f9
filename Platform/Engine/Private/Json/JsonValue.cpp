/*
 * Implements the accessors of the JSON value kinds. Each kind overrides the TryGet forms it can
 * answer. The As forms call those TryGet forms, and on failure they log through ErrorMessage and
 * return a default. The base class's sized integer forms read the double and pass it through
 * TryConvertNumber, which checks the range and rounds half away from zero. String values instead
 * parse their own text for the 32- and 64-bit forms, and numbers and booleans convert to each
 * other.
 */
#include "Dom/JsonValue.h"

#include "Containers/StringConv.h"
#include "Dom/JsonObject.h"
#include "JsonGlobals.h"
#include "Misc/CString.h"

#include <cmath>
#include <cstdlib>
#include <limits>

DEFINE_LOG_CATEGORY(LogJson);

namespace
{
// The engine's tolerance for "this fraction is a half": SMALL_NUMBER, a float constant.
constexpr double HalfTolerance = static_cast<double>(1.e-8f);

// Half away from zero, after first snapping a fraction within HalfTolerance of .5 onto .5, as the
// engine's rounding does (so 2.499999999 rounds to 3).
double RoundHalfFromZero(double Number)
{
    // For example, -1.5 splits into -1 and -0.5, which already equals Half, so ceil(-2.0) gives
    // -2.
    double Whole = 0.0;
    double Fraction = std::modf(Number, &Whole);
    const double Half = Number < 0.0 ? -0.5 : 0.5;
    if (std::fabs(Fraction - Half) <= HalfTolerance)
    {
        Fraction = Half;
    }
    Number = Whole + Fraction;
    return Number < 0.0 ? std::ceil(Number - 0.5) : std::floor(Number + 0.5);
}

// Refused (false) for NaN and outside [lowest, max] of IntType; max() rounds up to a power of two
// as a double for 64-bit types, so their upper bound is exclusive.
template <class IntType>
bool TryConvertNumber(const FJsonValue& Value, IntType& OutNumber)
{
    double Number = 0.0;
    if (!Value.TryGetNumber(Number))
    {
        return false;
    }
    // Range examples: 300 into uint8 is refused, and -0.5 into any unsigned type is below Lowest
    // and refused. 254.5 into uint8 rounds to 255.
    constexpr double Lowest = static_cast<double>(std::numeric_limits<IntType>::lowest());
    constexpr double Highest = static_cast<double>(std::numeric_limits<IntType>::max());
    constexpr bool bMaxIsExact = sizeof(IntType) < sizeof(int64);
    if (!(Number >= Lowest && (bMaxIsExact ? Number <= Highest : Number < Highest)))
    {
        return false;
    }
    OutNumber = static_cast<IntType>(RoundHalfFromZero(Number));
    return true;
}

// AsArray returns this by reference on a wrong kind, so it must outlive the call.
const TArray<TSharedPtr<FJsonValue>>& EmptyArray()
{
    static const TArray<TSharedPtr<FJsonValue>> Empty;
    return Empty;
}

// A wrong-kind AsObject gives a valid object with no fields, not a null pointer.
const TSharedPtr<FJsonObject>& EmptyObject()
{
    static const TSharedPtr<FJsonObject> Empty = MakeShared<FJsonObject>();
    return Empty;
}
}

// When the value has no number form, this logs and returns 0.0. AsString and AsBool fall back to
// an empty string and false in the same way.
double FJsonValue::AsNumber() const
{
    double Number = 0.0;
    if (!TryGetNumber(Number))
    {
        ErrorMessage(TEXT("Number"));
    }
    return Number;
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

bool FJsonValue::AsBool() const
{
    bool bValue = false;
    if (!TryGetBool(bValue))
    {
        ErrorMessage(TEXT("Boolean"));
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
        return EmptyObject();
    }
    return *Object;
}

bool FJsonValue::TryGetNumber(float& OutNumber) const
{
    double Number = 0.0;
    if (!TryGetNumber(Number))
    {
        return false;
    }
    // Unlike the integer forms, the float form has no range check, and the double is narrowed as
    // is.
    OutNumber = static_cast<float>(Number);
    return true;
}

bool FJsonValue::TryGetNumber(int8& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(int16& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(int32& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(int64& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(uint8& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(uint16& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(uint32& OutNumber) const { return TryConvertNumber(*this, OutNumber); }
bool FJsonValue::TryGetNumber(uint64& OutNumber) const { return TryConvertNumber(*this, OutNumber); }

void FJsonValue::ErrorMessage(const FString& InType) const
{
    UE_LOG(LogJson, Error, TEXT("Json Value of type '%s' used as a '%s'."), *GetType(), *InType);
}

bool FJsonValueString::TryGetString(FString& OutString) const
{
    OutString = Value;
    return true;
}

bool FJsonValueString::TryGetNumber(double& OutDouble) const
{
    // Only the double form requires IsNumeric. The integer forms below always succeed and return
    // whatever the conversion yields for non-numeric text.
    if (!Value.IsNumeric())
    {
        return false;
    }
    OutDouble = FCString::Atod(*Value);
    return true;
}

bool FJsonValueString::TryGetNumber(int32& OutValue) const
{
    OutValue = FCString::Atoi(*Value);
    return true;
}

bool FJsonValueString::TryGetNumber(uint32& OutValue) const
{
    // This goes through a signed 64-bit read, so "-1" becomes 4294967295.
    OutValue = static_cast<uint32>(FCString::Atoi64(*Value));
    return true;
}

bool FJsonValueString::TryGetNumber(int64& OutValue) const
{
    OutValue = FCString::Atoi64(*Value);
    return true;
}

bool FJsonValueString::TryGetNumber(uint64& OutValue) const
{
    // Base 0: "0x10" reads as 16 and "010" as 8.
    OutValue = std::strtoull(TCHAR_TO_UTF8(*Value), nullptr, 0);
    return true;
}

bool FJsonValueString::TryGetBool(bool& OutBool) const
{
    OutBool = Value.ToBool();
    return true;
}

bool FJsonValueNumber::TryGetNumber(double& OutNumber) const
{
    OutNumber = Value;
    return true;
}

bool FJsonValueNumber::TryGetBool(bool& OutBool) const
{
    // Any nonzero value, including NaN, gives true, while both 0.0 and -0.0 give false.
    OutBool = Value != 0.0;
    return true;
}

bool FJsonValueNumber::TryGetString(FString& OutString) const
{
    OutString = FString::SanitizeFloat(Value, 0);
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
    // This points at the value's own member, so the pointer is valid only while this value lives.
    OutArray = &Value;
    return true;
}

bool FJsonValueObject::TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const
{
    OutObject = &Value;
    return true;
}
