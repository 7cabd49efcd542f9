/*
 * Writes JSON number and string text into an FString. AppendNumber prints a double with 17
 * significant digits, enough to read back the same value. AppendQuotedString wraps text in double
 * quotes and escapes the quote, the backslash and the control characters below 0x20.
 */
#include "Policies/JsonPrintPolicy.h"

#include <charconv>

namespace UE::Json::Private
{
void AppendNumber(FString& Out, double Value)
{
    // to_chars with general format and precision 17 is "%.17g" by definition, minus the locale.
    char Text[40];
    // 40 bytes hold the longest 17-digit form, such as "-1.2345678901234567e-308" (24 characters).
    // to_chars writes no NUL, so only the bytes up to Result.ptr are copied.
    const std::to_chars_result Result = std::to_chars(Text, Text + sizeof(Text), Value, std::chars_format::general, 17);
    for (const char* Char = Text; Char != Result.ptr; ++Char)
    {
        Out.AppendChar(static_cast<TCHAR>(*Char));
    }
}

void AppendQuotedString(FString& Out, const FString& String)
{
    static constexpr TCHAR HexDigits[] = TEXT("0123456789abcdef");
    Out.Reserve(Out.Len() + String.Len() + 2);
    Out.AppendChar(TEXT('"'));
    for (const TCHAR Char : String)
    {
        switch (Char)
        {
        case TEXT('"'): Out.Append(TEXT("\\\""), 2); break;
        case TEXT('\\'): Out.Append(TEXT("\\\\"), 2); break;
        case TEXT('\b'): Out.Append(TEXT("\\b"), 2); break;
        case TEXT('\f'): Out.Append(TEXT("\\f"), 2); break;
        case TEXT('\n'): Out.Append(TEXT("\\n"), 2); break;
        case TEXT('\r'): Out.Append(TEXT("\\r"), 2); break;
        case TEXT('\t'): Out.Append(TEXT("\\t"), 2); break;
        default:
            if (Char < 0x20)
            {
                const TCHAR Escape[] = {TEXT('\\'), TEXT('u'), TEXT('0'), TEXT('0'), HexDigits[Char >> 4], HexDigits[Char & 0xF]};
                Out.Append(Escape, 6);
            }
            else
            {
                Out.AppendChar(Char);
            }
            break;
        }
    }
    Out.AppendChar(TEXT('"'));
}
}
