/*
 * Reads one JSON root through the given reader. The object overload also requires that root to be
 * an object.
 */
#include "Serialization/JsonSerializer.h"

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonValue>& OutValue)
{
    return Reader->ReadRoot(OutValue);
}

bool FJsonSerializer::Deserialize(const TSharedRef<TJsonReader<TCHAR>>& Reader, TSharedPtr<FJsonObject>& OutObject)
{
    // Reset first, so every failure leaves OutObject null.
    OutObject.Reset();
    TSharedPtr<FJsonValue> Root;
    if (!Reader->ReadRoot(Root))
    {
        return false;
    }
    const TSharedPtr<FJsonObject>* Object = nullptr;
    if (Root->Type != EJson::Object || !Root->TryGetObject(Object))
    {
        // The reader's message is used here, so callers read this error the same way they read
        // parse errors.
        Reader->ErrorMessage = TEXT("The JSON root is not an object");
        return false;
    }
    OutObject = *Object;
    return true;
}
