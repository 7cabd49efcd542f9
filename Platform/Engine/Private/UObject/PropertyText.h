// Stand-in internals: reading property values back from the text ExportTextItem writes.
#pragma once

#include "CoreMinimal.h"
#include "Misc/OutputDevice.h"

namespace UE::StandIn::PropertyText
{
inline const TCHAR* SkipWhitespace(const TCHAR* Buffer)
{
    while (*Buffer && FChar::IsWhitespace(*Buffer))
    {
        ++Buffer;
    }
    return Buffer;
}

inline void Error(FOutputDevice* ErrorText, const FString& Message)
{
    if (ErrorText)
    {
        ErrorText->Serialize(*Message, ELogVerbosity::Warning, FName(TEXT("LogProperty")));
    }
}

// "..." with \" \\ \n \r \t escapes; Buffer at the opening quote. Returns the text after the
// closing quote, or null when it is missing.
const TCHAR* ReadQuoted(const TCHAR* Buffer, FString& Out);

// An unquoted item: up to ',' or ')' (or the end), trailing space dropped.
const TCHAR* ReadUnquoted(const TCHAR* Buffer, FString& Out);

// A quoted item when the text starts with '"', else an unquoted one.
const TCHAR* ReadItem(const TCHAR* Buffer, FString& Out);

// Quotes Value, escaping what ReadQuoted unescapes.
FString Quote(const FString& Value);
}
