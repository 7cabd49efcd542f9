// Stand-in for the engine's Policies/PrettyJsonPrintPolicy.h: tabs, one space, CR LF line ends.
#pragma once

#include "Policies/JsonPrintPolicy.h"

// CR LF on every platform: the files this writes are read on Windows machines too, and the engine's
// own files carry CR LF.
template <class CharType>
struct TPrettyJsonPrintPolicy : public TJsonPrintPolicy<CharType>
{
    static void WriteLineTerminator(FString& Out) { Out.Append(TEXT("\r\n"), 2); }
    static void WriteTabs(FString& Out, int32 Count)
    {
        for (int32 Index = 0; Index < Count; ++Index)
        {
            Out.AppendChar(TEXT('\t'));
        }
    }
    static void WriteSpace(FString& Out) { Out.AppendChar(TEXT(' ')); }
};
