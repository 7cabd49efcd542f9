// Stand-in for the engine's Serialization/JsonSerializer.h: between JSON text and FJsonObject trees.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Serialization/JsonReader.h"
#include "Serialization/JsonWriter.h"
#include "Templates/SharedPointer.h"

class JSON_API FJsonSerializer
{
public:
    // Writes Object's members in their insertion order. With bCloseWriter the writer is closed and
    // the result is whether the text is complete.
    template <class CharType, class PrintPolicy>
    static bool Serialize(const TSharedRef<FJsonObject>& Object, const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer,
                          bool bCloseWriter = true)
    {
        WriteObject(*Writer, nullptr, *Object);
        return !bCloseWriter || Writer->Close();
    }

    // Writes Value as the member Identifier of the object being written, or as the root or an array
    // element when Identifier is empty.
    template <class CharType, class PrintPolicy>
    static bool Serialize(const TSharedPtr<FJsonValue>& Value, const FString& Identifier,
                          const TSharedRef<TJsonWriter<CharType, PrintPolicy>>& Writer, bool bCloseWriter = true)
    {
        WriteJsonValue(*Writer, Identifier.IsEmpty() ? nullptr : &Identifier, Value);
        return !bCloseWriter || Writer->Close();
    }

    // False when the text is not JSON (the reader's GetErrorMessage says why) or its root is not an
    // object; OutObject is then reset.
    static bool Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonObject>& OutObject);
    // Any root value.
    static bool Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonValue>& OutValue);

private:
    template <class WriterType>
    static void WriteObject(WriterType& Writer, const FString* Identifier, const FJsonObject& Object)
    {
        if (Identifier)
        {
            Writer.WriteObjectStart(*Identifier);
        }
        else
        {
            Writer.WriteObjectStart();
        }
        for (const auto& Member : Object.Values)
        {
            WriteJsonValue(Writer, &Member.Key, Member.Value);
        }
        Writer.WriteObjectEnd();
    }

    // A missing value (null pointer, or an object value without its object) is written as null.
    template <class WriterType>
    static void WriteJsonValue(WriterType& Writer, const FString* Identifier, const TSharedPtr<FJsonValue>& Value)
    {
        const EJson Type = Value.IsValid() ? Value->Type : EJson::Null;
        switch (Type)
        {
        case EJson::None:
        case EJson::Null:
            Identifier ? Writer.WriteNull(*Identifier) : Writer.WriteNull();
            return;
        case EJson::String:
            Identifier ? Writer.WriteValue(*Identifier, Value->AsString()) : Writer.WriteValue(Value->AsString());
            return;
        case EJson::Number:
            Identifier ? Writer.WriteValue(*Identifier, Value->AsNumber()) : Writer.WriteValue(Value->AsNumber());
            return;
        case EJson::Boolean:
            Identifier ? Writer.WriteValue(*Identifier, Value->AsBool()) : Writer.WriteValue(Value->AsBool());
            return;
        case EJson::Array:
            Identifier ? Writer.WriteArrayStart(*Identifier) : Writer.WriteArrayStart();
            for (const TSharedPtr<FJsonValue>& Element : Value->AsArray())
            {
                WriteJsonValue(Writer, nullptr, Element);
            }
            Writer.WriteArrayEnd();
            return;
        case EJson::Object:
        {
            const TSharedPtr<FJsonObject>* Object = nullptr;
            if (Value->TryGetObject(Object) && Object->IsValid())
            {
                WriteObject(Writer, Identifier, **Object);
            }
            else
            {
                Identifier ? Writer.WriteNull(*Identifier) : Writer.WriteNull();
            }
            return;
        }
        }
    }
};
