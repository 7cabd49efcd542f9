/*
 * Implements field access on FJsonObject, whose Values map links field names to shared JSON
 * values. GetFieldOfType returns the stored value when its type matches or when EJson::None is
 * asked for. Otherwise it logs a warning and returns a new null value. The Get…Field methods read
 * through GetField with the type to expect and convert the result. The TryGet…Field methods use
 * TryGetField and signal a missing or unconvertible field by returning false, without logging.
 * Every setter replaces any existing value under the same name.
 */
#include "Dom/JsonObject.h"

#include "JsonGlobals.h"

#include <limits>

TSharedPtr<FJsonValue> FJsonObject::GetFieldOfType(const FString& FieldName, EJson JsonType) const
{
    const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
    if (Field && Field->IsValid())
    {
        // EJson::None accepts a value of any type, and the caller's As… conversion decides the
        // outcome.
        if (JsonType == EJson::None || (*Field)->Type == JsonType)
        {
            return *Field;
        }
        UE_LOG(LogJson, Warning, TEXT("Field %s is of the wrong type."), *FieldName);
    }
    else
    {
        UE_LOG(LogJson, Warning, TEXT("Field %s was not found."), *FieldName);
    }
    // A new null value is made on every call, so callers never share or change one stored null.
    return MakeShared<FJsonValueNull>();
}

TSharedPtr<FJsonValue> FJsonObject::TryGetField(const FString& FieldName) const
{
    const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
    // The stored pointer is returned even when it is invalid; an absent name gives an empty
    // pointer. HasField, by contrast, requires a valid pointer.
    return Field ? *Field : TSharedPtr<FJsonValue>();
}

bool FJsonObject::HasField(const FString& FieldName) const
{
    const TSharedPtr<FJsonValue>* Field = Values.Find(FieldName);
    return Field && Field->IsValid();
}

void FJsonObject::SetField(const FString& FieldName, const TSharedPtr<FJsonValue>& Value)
{
    // TMap::Add replaces the value of an existing key, so a field name appears at most once.
    Values.Add(FieldName, Value);
}

void FJsonObject::RemoveField(const FString& FieldName)
{
    Values.Remove(FieldName);
}

double FJsonObject::GetNumberField(const FString& FieldName) const
{
    // EJson::None lets any value type reach AsNumber, which converts it or falls back.
    return GetField<EJson::None>(FieldName)->AsNumber();
}

int32 FJsonObject::GetIntegerField(const FString& FieldName) const
{
    const double Number = GetNumberField(FieldName);
    // Outside the int32 range the engine's plain cast is undefined; x64 gives its "integer
    // indefinite" value then.
    if (!(Number > -2147483649.0 && Number < 2147483648.0))
    {
        return std::numeric_limits<int32>::min();
    }
    // The cast truncates toward zero: -2.7 gives -2.
    return static_cast<int32>(Number);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, double& OutNumber) const
{
    const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
    return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int32& OutNumber) const
{
    const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
    return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, uint32& OutNumber) const
{
    const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
    return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

bool FJsonObject::TryGetNumberField(const FString& FieldName, int64& OutNumber) const
{
    const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
    return Field.IsValid() && Field->TryGetNumber(OutNumber);
}

void FJsonObject::SetNumberField(const FString& FieldName, double Number)
{
    Values.Add(FieldName, MakeShared<FJsonValueNumber>(Number));
}

FString FJsonObject::GetStringField(const FString& FieldName) const
{
    return GetField<EJson::None>(FieldName)->AsString();
}

bool FJsonObject::TryGetStringField(const FString& FieldName, FString& OutString) const
{
    const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
    return Field.IsValid() && Field->TryGetString(OutString);
}

void FJsonObject::SetStringField(const FString& FieldName, const FString& StringValue)
{
    Values.Add(FieldName, MakeShared<FJsonValueString>(StringValue));
}

bool FJsonObject::GetBoolField(const FString& FieldName) const
{
    return GetField<EJson::None>(FieldName)->AsBool();
}

bool FJsonObject::TryGetBoolField(const FString& FieldName, bool& OutBool) const
{
    const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
    return Field.IsValid() && Field->TryGetBool(OutBool);
}

void FJsonObject::SetBoolField(const FString& FieldName, bool InValue)
{
    Values.Add(FieldName, MakeShared<FJsonValueBoolean>(InValue));
}

const TArray<TSharedPtr<FJsonValue>>& FJsonObject::GetArrayField(const FString& FieldName) const
{
    // A found array lives on in Values; a missing one is the shared empty array.
    return GetField<EJson::Array>(FieldName)->AsArray();
}

bool FJsonObject::TryGetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>*& OutArray) const
{
    const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
    return Field.IsValid() && Field->TryGetArray(OutArray);
}

void FJsonObject::SetArrayField(const FString& FieldName, const TArray<TSharedPtr<FJsonValue>>& Array)
{
    Values.Add(FieldName, MakeShared<FJsonValueArray>(Array));
}

const TSharedPtr<FJsonObject>& FJsonObject::GetObjectField(const FString& FieldName) const
{
    return GetField<EJson::Object>(FieldName)->AsObject();
}

bool FJsonObject::TryGetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>*& OutObject) const
{
    const TSharedPtr<FJsonValue> Field = TryGetField(FieldName);
    return Field.IsValid() && Field->TryGetObject(OutObject);
}

void FJsonObject::SetObjectField(const FString& FieldName, const TSharedPtr<FJsonObject>& JsonObject)
{
    // An invalid object pointer is stored as a JSON null rather than as an object value that holds
    // nothing.
    if (JsonObject.IsValid())
    {
        Values.Add(FieldName, MakeShared<FJsonValueObject>(JsonObject));
    }
    else
    {
        Values.Add(FieldName, MakeShared<FJsonValueNull>());
    }
}
