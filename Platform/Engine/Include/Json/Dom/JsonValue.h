// Stand-in for the engine's Dom/JsonValue.h: one JSON value and its conversions between kinds.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Serialization/JsonTypes.h"
#include "Templates/SharedPointer.h"

class FJsonObject;

// A JSON value of any kind. The As* readers never fail: asking a value for a kind it cannot give
// logs an error on LogJson and returns an empty or zero value. The TryGet* readers say whether the
// value could be given, converting across kinds as the engine does:
//   number  -> string: its shortest round-trip text ("1000", "17.9", "-0", "1e+300")
//   number  -> bool:   true unless zero
//   string  -> number: when the whole string is a finite number ("17.9", "-3", "1e5")
//   string  -> bool:   "true" or "false", ignoring case
//   boolean -> string: "true" or "false"; boolean -> number: 1 or 0
// Integer reads truncate toward zero and fail when the number is out of the type's range.
class JSON_API FJsonValue
{
public:
    virtual ~FJsonValue() = default;

    FString AsString() const;
    double AsNumber() const;
    bool AsBool() const;
    const TArray<TSharedPtr<FJsonValue>>& AsArray() const;
    const TSharedPtr<FJsonObject>& AsObject() const;

    virtual bool TryGetString(FString& OutString) const { return false; }
    virtual bool TryGetNumber(double& OutNumber) const { return false; }
    bool TryGetNumber(float& OutNumber) const;
    bool TryGetNumber(int32& OutNumber) const;
    bool TryGetNumber(uint32& OutNumber) const;
    bool TryGetNumber(int64& OutNumber) const;
    virtual bool TryGetBool(bool& OutBool) const { return false; }
    virtual bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const { return false; }
    virtual bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const { return false; }

    bool IsNull() const { return Type == EJson::Null || Type == EJson::None; }

    EJson Type = EJson::None;

protected:
    FJsonValue() = default;

    // The kind's name as error messages print it.
    virtual FString GetType() const = 0;
    void ErrorMessage(const TCHAR* InType) const;
};

class JSON_API FJsonValueString : public FJsonValue
{
public:
    explicit FJsonValueString(const FString& InString) : Value(InString) { Type = EJson::String; }

    using FJsonValue::TryGetNumber;
    bool TryGetString(FString& OutString) const override;
    bool TryGetNumber(double& OutNumber) const override;
    bool TryGetBool(bool& OutBool) const override;

protected:
    FString GetType() const override { return TEXT("String"); }

    FString Value;
};

class JSON_API FJsonValueNumber : public FJsonValue
{
public:
    explicit FJsonValueNumber(double InNumber) : Value(InNumber) { Type = EJson::Number; }

    using FJsonValue::TryGetNumber;
    bool TryGetNumber(double& OutNumber) const override;
    bool TryGetBool(bool& OutBool) const override;
    bool TryGetString(FString& OutString) const override;

protected:
    FString GetType() const override { return TEXT("Number"); }

    double Value;
};

class JSON_API FJsonValueBoolean : public FJsonValue
{
public:
    explicit FJsonValueBoolean(bool InBool) : Value(InBool) { Type = EJson::Boolean; }

    using FJsonValue::TryGetNumber;
    bool TryGetNumber(double& OutNumber) const override;
    bool TryGetBool(bool& OutBool) const override;
    bool TryGetString(FString& OutString) const override;

protected:
    FString GetType() const override { return TEXT("Boolean"); }

    bool Value;
};

class JSON_API FJsonValueArray : public FJsonValue
{
public:
    explicit FJsonValueArray(const TArray<TSharedPtr<FJsonValue>>& InArray) : Value(InArray) { Type = EJson::Array; }
    explicit FJsonValueArray(TArray<TSharedPtr<FJsonValue>>&& InArray) : Value(MoveTemp(InArray)) { Type = EJson::Array; }

    bool TryGetArray(const TArray<TSharedPtr<FJsonValue>>*& OutArray) const override;

protected:
    FString GetType() const override { return TEXT("Array"); }

    TArray<TSharedPtr<FJsonValue>> Value;
};

class JSON_API FJsonValueObject : public FJsonValue
{
public:
    explicit FJsonValueObject(TSharedPtr<FJsonObject> InObject) : Value(MoveTemp(InObject)) { Type = EJson::Object; }

    bool TryGetObject(const TSharedPtr<FJsonObject>*& OutObject) const override;

protected:
    FString GetType() const override { return TEXT("Object"); }

    TSharedPtr<FJsonObject> Value;
};

class JSON_API FJsonValueNull : public FJsonValue
{
public:
    FJsonValueNull() { Type = EJson::Null; }

protected:
    FString GetType() const override { return TEXT("Null"); }
};
