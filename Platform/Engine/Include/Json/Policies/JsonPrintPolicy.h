// Stand-in for the engine's Policies/JsonPrintPolicy.h: how JSON characters and numbers are written.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

namespace UE::Json::Private
{
// Appends Value as printf's "%.17g" prints it in the C locale, whatever the process locale: whole
// values without a decimal point, -0 as "-0"; infinities and NaN as "inf" and "nan" (not JSON: the
// reader refuses them, as it refuses any number a double cannot hold).
JSON_API void AppendNumber(FString& Out, double Value);
// Appends String in double quotes: quote, backslash, \b \f \n \r \t escaped by name, other
// characters below U+0020 as \u00xx (lower-case hex), everything else (non-ASCII included) unchanged.
JSON_API void AppendQuotedString(FString& Out, const FString& String);
}

// The characters every policy writes; the whitespace functions come from the derived policies.
template <class CharType>
struct TJsonPrintPolicy
{
    static void WriteChar(FString& Out, CharType Char) { Out.AppendChar(Char); }
    static void WriteString(FString& Out, const FString& String) { UE::Json::Private::AppendQuotedString(Out, String); }
    // Widened to double first, so 0.3f prints as 0.30000001192092896.
    static void WriteFloat(FString& Out, float Value) { UE::Json::Private::AppendNumber(Out, Value); }
    static void WriteDouble(FString& Out, double Value) { UE::Json::Private::AppendNumber(Out, Value); }
};
