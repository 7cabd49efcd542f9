// Stand-in for the engine's Dom/JsonValue.h: one JSON value and its conversions between kinds.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Serialization/JsonTypes.h"
#include "Templates/SharedPointer.h"

class FJsonObject;

// A JSON value of any kind. The As* readers never fail: asking a value for a kind it cannot give
// logs an error on LogJson and returns what the matching TryGet* left (zero, empty, false), or an
// empty array or a valid empty object. The TryGet* readers say whether the value could be given,
// converting across kinds as the engine does, leniently:
//   number  -> string: "%f" with its trailing zeros and point cut ("17.9", "1000", "0" for -0)
//   number  -> bool:   true unless zero
//   number  -> integer: rounded half away from zero (2.5 -> 3, -2.5 -> -3, 17.9 -> 18), refused
//                       outside the type's range; a fraction within about 1e-8 of .5 counts as .5
//   string  -> number: only when the text is an optional sign, digits and at most one point
//                       ("17.9", "-", "."; not "1e5", " 1"), read as far as it is a number
//   string  -> int32, uint32, int64, uint64: always succeeds, reading the leading integer the way
//                       atoi does ("12abc" -> 12, "abc" -> 0, "17.9" -> 17)
//   string  -> bool:   always succeeds: "true", "yes", "on" (any case) or a non-zero leading integer
//   boolean -> string: "true" or "false"; boolean -> number: 1 or 0
class JSON_API FJsonValue
{
public:
    double AsNumber() const;
    FString AsString() const;
    bool AsBool() const;
    const TArray<TSharedPtr<FJsonValue>>& AsArray() const;
    virtual const TSharedPtr<FJsonObject>& AsObject() const;

    virtual bool TryGetNumber(double& OutNumber) const { return false; }
    virtual bool TryGetNumber(float& OutNumber) const;
    virtual bool TryGetNumber(int8& OutNumber) const;
    virtual bool TryGetNumber(int16& OutNumber) const;
    virtual bool TryGetNumber(int32& OutNumber) const;
    virtual bool TryGetNumber(int64& OutNumber) const;
    virtual bool TryGetNumber(uint8& OutNumber) const;
    virtual bool TryGetNumber(uint16& OutNumber) const;
    virtual bool TryGetNumber(uint32& OutNumber) const;
    virtual bool TryGetNumber(uint64& OutNumber) const;
    virtual bool TryGetString(FString& OutString) const { return false; }
    virtual bool TryGetBool(bool& OutBool) const { return false; }
    virtual bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const { return false; }
    virtual bool TryGetObject(const TSharedPtr<FJsonObject>*& Object) const { return false; }

    bool IsNull() const { return Type == EJson::Null || Type == EJson::None; }

    EJson Type = EJson::None;

protected:
    FJsonValue() = default;
    virtual ~FJsonValue() = default;

    // The kind's name as error messages print it.
    virtual FString GetType() const = 0;
    void ErrorMessage(const FString& InType) const;
};

// The overloads declared here hide the base's other TryGetNumber overloads for code that holds the
// derived type, as in the engine; through an FJsonValue all of them are reachable.
class JSON_API FJsonValueString : public FJsonValue
{
public:
    FJsonValueString(const FString& InString) : Value(InString) { Type = EJson::String; }

    bool TryGetString(FString& OutString) const override;
    bool TryGetNumber(double& OutDouble) const override;
    bool TryGetNumber(int32& OutValue) const override;
    bool TryGetNumber(uint32& OutValue) const override;
    bool TryGetNumber(int64& OutValue) const override;
    bool TryGetNumber(uint64& OutValue) const override;
    bool TryGetBool(bool& OutBool) const override;

    bool IsEmpty() const { return Value.IsEmpty(); }

protected:
    FString Value;

    FString GetType() const override { return TEXT("String"); }
};

class JSON_API FJsonValueNumber : public FJsonValue
{
public:
    FJsonValueNumber(double InNumber) : Value(InNumber) { Type = EJson::Number; }

    bool TryGetNumber(double& OutNumber) const override;
    bool TryGetBool(bool& OutBool) const override;
    bool TryGetString(FString& OutString) const override;

protected:
    double Value;

    FString GetType() const override { return TEXT("Number"); }
};

class JSON_API FJsonValueBoolean : public FJsonValue
{
public:
    FJsonValueBoolean(bool InBool) : Value(InBool) { Type = EJson::Boolean; }

    bool TryGetNumber(double& OutNumber) const override;
    bool TryGetBool(bool& OutBool) const override;
    bool TryGetString(FString& OutString) const override;

protected:
    bool Value;

    FString GetType() const override { return TEXT("Boolean"); }
};

class JSON_API FJsonValueArray : public FJsonValue
{
public:
    FJsonValueArray(const TArray<TSharedPtr<FJsonValue>>& InArray) : Value(InArray) { Type = EJson::Array; }

    bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const override;

protected:
    TArray<TSharedPtr<FJsonValue>> Value;

    FString GetType() const override { return TEXT("Array"); }
};

class JSON_API FJsonValueObject : public FJsonValue
{
public:
    FJsonValueObject(TSharedPtr<FJsonObject> InObject) : Value(InObject) { Type = EJson::Object; }

    bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const override;

protected:
    TSharedPtr<FJsonObject> Value;

    FString GetType() const override { return TEXT("Object"); }
};

class JSON_API FJsonValueNull : public FJsonValue
{
public:
    FJsonValueNull() { Type = EJson::Null; }

protected:
    FString GetType() const override { return TEXT("Null"); }
};
