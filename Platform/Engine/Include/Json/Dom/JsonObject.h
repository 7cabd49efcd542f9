// Stand-in for the engine's Dom/JsonObject.h: a JSON object whose members keep their insertion order.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonTypes.h"
#include "Templates/SharedPointer.h"

// Field names compare ignoring case, as every FString key of the engine does. Setting a field that
// exists replaces its value and keeps its place. The Get*Field readers never fail: a missing field or
// one of a kind that cannot be converted logs on LogJson and gives an empty or zero value; the
// TryGet*Field readers say whether the field was there and convertible (see FJsonValue).
class JSON_API FJsonObject
{
public:
    TMap<FString, TSharedPtr<FJsonValue>> Values;

    // The field's value when present and of JsonType (EJson::None: of any kind); otherwise a warning
    // is logged and a null value comes back.
    template <EJson JsonType>
    TSharedPtr<FJsonValue> GetField(const FString& FieldName) const
    {
        return GetFieldOfType(FieldName, JsonType);
    }
    // The field's value, or null when absent; never logs.
    TSharedPtr<FJsonValue> TryGetField(const FString& FieldName) const;
    bool HasField(const FString& FieldName) const;
    template <EJson JsonType>
    bool HasTypedField(const FString& FieldName) const
    {
        const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
        return Field.IsValid() && Field->Type == JsonType;
    }
    void SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value);
    void RemoveField(const FString& FieldName);

    double GetNumberField(const FString& FieldName) const;
    // GetNumberField cast to int32: truncated toward zero, unlike TryGetNumberField's rounding. A
    // number beyond the int32 range (or NaN) gives what an x64 processor's conversion gives,
    // MIN_int32, and nothing is logged for it.
    int32 GetIntegerField(const FString& FieldName) const;
    bool TryGetNumberField(const FString& FieldName, double& OutNumber) const;
    bool TryGetNumberField(const FString& FieldName, int32& OutNumber) const;
    bool TryGetNumberField(const FString& FieldName, uint32& OutNumber) const;
    bool TryGetNumberField(const FString& FieldName, int64& OutNumber) const;
    void SetNumberField(const FString& FieldName, double Number);

    FString GetStringField(const FString& FieldName) const;
    bool TryGetStringField(const FString& FieldName, FString& OutString) const;
    void SetStringField(const FString& FieldName, const FString& StringValue);

    bool GetBoolField(const FString& FieldName) const;
    bool TryGetBoolField(const FString& FieldName, bool& OutBool) const;
    void SetBoolField(const FString& FieldName, bool InValue);

    const TArray<TSharedPtr<FJsonValue>>& GetArrayField(const FString& FieldName) const;
    bool TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const;
    void SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array);

    const TSharedPtr<FJsonObject>& GetObjectField(const FString& FieldName) const;
    bool TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const;
    void SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& JsonObject);

private:
    TSharedPtr<FJsonValue> GetFieldOfType(const FString& FieldName, EJson JsonType) const;
};
