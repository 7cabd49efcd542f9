// Stand-in for the engine's Policies/CondensedJsonPrintPolicy.h: JSON without any whitespace.
#pragma once

#include "Policies/JsonPrintPolicy.h"

template <class CharType>
struct TCondensedJsonPrintPolicy : public TJsonPrintPolicy<CharType>
{
    static void WriteLineTerminator(FString& Out) {}
    static void WriteTabs(FString& Out, int32 Count) {}
    static void WriteSpace(FString& Out) {}
};
