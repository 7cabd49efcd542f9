/*
 * Parses UTF-16 JSON text into a tree of shared JSON values by recursive descent, with ParseJson
 * as the entry point that builds one FJsonParser per call. ParseDocument reads a single value and
 * then requires that only whitespace follows it. ParseValue looks at the first character and hands
 * off to the object, array, string, literal or number reader. All of these readers advance the one
 * Position cursor over Text. Objects and arrays carry a nesting depth that is checked against
 * MaxNestingDepth, so deep input fails instead of recursing without bound. On failure, FailAt
 * stores a message with a 1-based line and column, and false is passed straight back up.
 */
#include "Serialization/JsonReader.h"

#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"

#include <charconv>
#include <cmath>
#include <string>

namespace
{
// Only the four characters JSON allows count as whitespace. Any other space character, such as a
// no-break space, is left in place and then fails as an unexpected value or as trailing text.
bool IsJsonWhitespace(TCHAR Char)
{
    return Char == TEXT(' ') || Char == TEXT('\t') || Char == TEXT('\n') || Char == TEXT('\r');
}

bool IsDigit(TCHAR Char) { return Char >= TEXT('0') && Char <= TEXT('9'); }

// Returns 0 to 15 for a hex digit in either case, so 'B' gives 11. Anything else gives -1, which
// ParseHex4 treats as a failure.
int32 HexValue(TCHAR Char)
{
    if (IsDigit(Char))
    {
        return Char - TEXT('0');
    }
    if (Char >= TEXT('a') && Char <= TEXT('f'))
    {
        return Char - TEXT('a') + 10;
    }
    if (Char >= TEXT('A') && Char <= TEXT('F'))
    {
        return Char - TEXT('A') + 10;
    }
    return -1;
}

bool IsHighSurrogate(uint32 Unit) { return Unit >= 0xD800 && Unit <= 0xDBFF; }
bool IsLowSurrogate(uint32 Unit) { return Unit >= 0xDC00 && Unit <= 0xDFFF; }

// Recursive descent over the UTF-16 text. Every failure records the first error and unwinds.
class FJsonParser
{
public:
    // Text points into InText's buffer, so that string must outlive the parser. Length is in
    // UTF-16 units and does not count the terminator.
    explicit FJsonParser(const FString& InText) : Text(*InText), Length(InText.Len()) {}

    // Empty or all-whitespace text fails in ParseValue because the text ended. Text such as "1 2"
    // reads the 1 and then fails at the 2 as trailing text.
    bool ParseDocument(TSharedPtr<FJsonValue>& OutValue)
    {
        SkipWhitespace();
        if (!ParseValue(OutValue, 0))
        {
            return false;
        }
        SkipWhitespace();
        if (Position != Length)
        {
            return Fail(TEXT("Unexpected text after the JSON value"));
        }
        return true;
    }

    const FString& GetError() const { return Error; }

private:
    bool Fail(const TCHAR* What)
    {
        return FailAt(What, Position);
    }

    bool FailAt(const TCHAR* What, int32 At)
    {
        int32 Line = 1;
        int32 LineStart = 0;
        // The loop is also bounded by Length, because At equals Length when the text ended.
        for (int32 Index = 0; Index < At && Index < Length; ++Index)
        {
            if (Text[Index] == TEXT('\n'))
            {
                ++Line;
                LineStart = Index + 1;
            }
        }
        Error = FString::Printf(TEXT("%s (line %d, column %d)"), What, Line, At - LineStart + 1);
        return false;
    }

    void SkipWhitespace()
    {
        while (Position < Length && IsJsonWhitespace(Text[Position]))
        {
            ++Position;
        }
    }

    // The caller must already have skipped whitespace, since Text[Position] is taken as the
    // value's first character. Depth goes up only on entering '{' or '[', so scalars never count
    // toward the limit.
    bool ParseValue(TSharedPtr<FJsonValue>& OutValue, int32 Depth)
    {
        if (Position >= Length)
        {
            return Fail(TEXT("Expected a JSON value but the text ended"));
        }
        switch (Text[Position])
        {
        case TEXT('{'):
            return ParseObject(OutValue, Depth + 1);
        case TEXT('['):
            return ParseArray(OutValue, Depth + 1);
        case TEXT('"'):
        {
            FString String;
            if (!ParseString(String))
            {
                return false;
            }
            OutValue = MakeShared<FJsonValueString>(MoveTemp(String));
            return true;
        }
        case TEXT('t'):
            return ParseLiteral(TEXT("true"), MakeShared<FJsonValueBoolean>(true), OutValue);
        case TEXT('f'):
            return ParseLiteral(TEXT("false"), MakeShared<FJsonValueBoolean>(false), OutValue);
        case TEXT('n'):
            return ParseLiteral(TEXT("null"), MakeShared<FJsonValueNull>(), OutValue);
        default:
            // A number must start with '-' or a digit, so "+1" and ".5" end up at the error below.
            if (Text[Position] == TEXT('-') || IsDigit(Text[Position]))
            {
                double Number = 0.0;
                if (!ParseNumber(Number))
                {
                    return false;
                }
                OutValue = MakeShared<FJsonValueNumber>(Number);
                return true;
            }
            return Fail(TEXT("Expected a JSON value"));
        }
    }

    // Only the literal's own characters are compared. "trueX" therefore reads as true, and the X
    // then fails in the caller, as trailing text or as a missing separator. On a mismatch the
    // prepared Value is dropped and Position does not move.
    bool ParseLiteral(const TCHAR* Literal, TSharedPtr<FJsonValue> Value, TSharedPtr<FJsonValue>& OutValue)
    {
        const int32 LiteralLength = FCString::Strlen(Literal);
        for (int32 Index = 0; Index < LiteralLength; ++Index)
        {
            if (Position + Index >= Length || Text[Position + Index] != Literal[Index])
            {
                return Fail(TEXT("Expected a JSON value"));
            }
        }
        Position += LiteralLength;
        OutValue = MoveTemp(Value);
        return true;
    }

    bool ParseObject(TSharedPtr<FJsonValue>& OutValue, int32 Depth)
    {
        // The depth passed in already counts this object. Too much depth fails with Position still
        // on the '{'.
        if (Depth > UE::Json::Private::MaxNestingDepth)
        {
            return Fail(TEXT("Objects and arrays nest too deep"));
        }
        ++Position; // '{'
        TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
        SkipWhitespace();
        if (Position < Length && Text[Position] == TEXT('}'))
        {
            ++Position;
            OutValue = MakeShared<FJsonValueObject>(MoveTemp(Object));
            return true;
        }
        // Each pass reads a quoted name, ':', a value, and then ',' or '}'. A trailing comma, as
        // in {"a":1,}, fails because a quoted name is required after every comma.
        while (true)
        {
            if (Position >= Length || Text[Position] != TEXT('"'))
            {
                return Fail(TEXT("Expected a quoted member name"));
            }
            FString Key;
            if (!ParseString(Key))
            {
                return false;
            }
            SkipWhitespace();
            if (Position >= Length || Text[Position] != TEXT(':'))
            {
                return Fail(TEXT("Expected ':' after a member name"));
            }
            ++Position;
            SkipWhitespace();
            TSharedPtr<FJsonValue> Member;
            if (!ParseValue(Member, Depth))
            {
                return false;
            }
            // Members reach SetField in text order, so how a repeated name resolves depends on
            // SetField.
            Object->SetField(Key, Member);
            SkipWhitespace();
            if (Position < Length && Text[Position] == TEXT(','))
            {
                ++Position;
                SkipWhitespace();
                continue;
            }
            if (Position < Length && Text[Position] == TEXT('}'))
            {
                ++Position;
                OutValue = MakeShared<FJsonValueObject>(MoveTemp(Object));
                return true;
            }
            return Fail(TEXT("Expected ',' or '}' in an object"));
        }
    }

    // Same shape as ParseObject. "[1,]" fails because ParseValue finds ']' where a value is
    // required after the comma.
    bool ParseArray(TSharedPtr<FJsonValue>& OutValue, int32 Depth)
    {
        if (Depth > UE::Json::Private::MaxNestingDepth)
        {
            return Fail(TEXT("Objects and arrays nest too deep"));
        }
        ++Position; // '['
        TArray<TSharedPtr<FJsonValue>> Elements;
        SkipWhitespace();
        if (Position < Length && Text[Position] == TEXT(']'))
        {
            ++Position;
            OutValue = MakeShared<FJsonValueArray>(MoveTemp(Elements));
            return true;
        }
        while (true)
        {
            TSharedPtr<FJsonValue> Element;
            if (!ParseValue(Element, Depth))
            {
                return false;
            }
            Elements.Add(MoveTemp(Element));
            SkipWhitespace();
            if (Position < Length && Text[Position] == TEXT(','))
            {
                ++Position;
                SkipWhitespace();
                continue;
            }
            if (Position < Length && Text[Position] == TEXT(']'))
            {
                ++Position;
                OutValue = MakeShared<FJsonValueArray>(MoveTemp(Elements));
                return true;
            }
            return Fail(TEXT("Expected ',' or ']' in an array"));
        }
    }

    // Reads four hex digits at Position.
    bool ParseHex4(uint32& OutUnit)
    {
        // Digits are shifted in most significant first. "00e9" gives 0, 0, 14 and then 14 * 16 + 9
        // = 233. On a bad digit, Position stays on it, so the error points there.
        OutUnit = 0;
        for (int32 Index = 0; Index < 4; ++Index)
        {
            const int32 Digit = Position < Length ? HexValue(Text[Position]) : -1;
            if (Digit < 0)
            {
                return Fail(TEXT("Expected four hex digits after \\u"));
            }
            OutUnit = (OutUnit << 4) | static_cast<uint32>(Digit);
            ++Position;
        }
        return true;
    }

    bool ParseString(FString& OutString)
    {
        // Start is the opening quote, so errors for an unclosed string point at where the string
        // began rather than at the end of the text.
        const int32 Start = Position;
        ++Position; // opening quote
        while (true)
        {
            // Copy the run of plain characters in one go.
            const int32 RunStart = Position;
            // The scan stops only at a quote, a backslash or a control character below 0x20.
            // Anything else, including a raw unpaired surrogate, is copied unchanged.
            while (Position < Length && Text[Position] != TEXT('"') && Text[Position] != TEXT('\\') && Text[Position] >= 0x20)
            {
                ++Position;
            }
            OutString.Append(Text + RunStart, Position - RunStart);
            if (Position >= Length)
            {
                return FailAt(TEXT("A string is not closed"), Start);
            }
            const TCHAR Char = Text[Position];
            if (Char == TEXT('"'))
            {
                ++Position;
                return true;
            }
            if (Char < 0x20)
            {
                return Fail(TEXT("Control character in a string; it must be escaped"));
            }
            // Backslash.
            const int32 EscapeStart = Position;
            ++Position;
            if (Position >= Length)
            {
                return FailAt(TEXT("A string is not closed"), Start);
            }
            const TCHAR Escaped = Text[Position++];
            switch (Escaped)
            {
            case TEXT('"'): OutString.AppendChar(TEXT('"')); break;
            case TEXT('\\'): OutString.AppendChar(TEXT('\\')); break;
            case TEXT('/'): OutString.AppendChar(TEXT('/')); break;
            case TEXT('b'): OutString.AppendChar(TEXT('\b')); break;
            case TEXT('f'): OutString.AppendChar(TEXT('\f')); break;
            case TEXT('n'): OutString.AppendChar(TEXT('\n')); break;
            case TEXT('r'): OutString.AppendChar(TEXT('\r')); break;
            case TEXT('t'): OutString.AppendChar(TEXT('\t')); break;
            case TEXT('u'):
            {
                uint32 Unit = 0;
                if (!ParseHex4(Unit))
                {
                    return false;
                }
                if (IsLowSurrogate(Unit))
                {
                    return FailAt(TEXT("A low surrogate escape without a high surrogate before it"), EscapeStart);
                }
                if (IsHighSurrogate(Unit))
                {
                    uint32 Low = 0;
                    // This checks that both the backslash and the 'u' are present before ParseHex4
                    // reads past them.
                    if (Position + 1 >= Length || Text[Position] != TEXT('\\') || Text[Position + 1] != TEXT('u'))
                    {
                        return FailAt(TEXT("A high surrogate escape without a low surrogate after it"), EscapeStart);
                    }
                    Position += 2;
                    if (!ParseHex4(Low))
                    {
                        return false;
                    }
                    if (!IsLowSurrogate(Low))
                    {
                        return FailAt(TEXT("A high surrogate escape without a low surrogate after it"), EscapeStart);
                    }
                    // The high unit is written here. Unit then becomes the low unit, so the append
                    // below writes the second half.
                    OutString.AppendChar(static_cast<TCHAR>(Unit));
                    Unit = Low;
                }
                OutString.AppendChar(static_cast<TCHAR>(Unit));
                break;
            }
            default:
                // Every other escape, such as \' or \x, fails.
                return FailAt(TEXT("Unknown escape sequence in a string"), EscapeStart);
            }
        }
    }

    // Checks JSON's number grammar while copying the accepted characters into an ASCII buffer,
    // then converts that buffer with std::from_chars. The grammar is: an optional '-', then either
    // "0" or digits with no leading zero, an optional '.' with at least one digit, and an optional
    // e or E with an optional sign and at least one digit. "-", "1." and "1e" all fail with an
    // error at the number's start.
    bool ParseNumber(double& OutNumber)
    {
        const int32 Start = Position;
        std::string Ascii;
        // Returns how many digits were consumed, so 0 means digits were required here but missing.
        auto TakeDigits = [this, &Ascii]() {
            const int32 First = Position;
            while (Position < Length && IsDigit(Text[Position]))
            {
                Ascii.push_back(static_cast<char>(Text[Position++]));
            }
            return Position - First;
        };

        const bool bNegative = Text[Position] == TEXT('-');
        if (bNegative)
        {
            Ascii.push_back('-');
            ++Position;
        }
        if (Position >= Length || !IsDigit(Text[Position]))
        {
            return FailAt(TEXT("A number needs digits"), Start);
        }
        const bool bLeadingZero = Text[Position] == TEXT('0');
        const int32 IntegerDigits = TakeDigits();
        // "0", "-0" and "0.5" pass, while "00" and "012" fail.
        if (bLeadingZero && IntegerDigits > 1)
        {
            return FailAt(TEXT("A number must not start with 0"), Start);
        }
        if (Position < Length && Text[Position] == TEXT('.'))
        {
            Ascii.push_back('.');
            ++Position;
            if (TakeDigits() == 0)
            {
                return FailAt(TEXT("A number needs digits after '.'"), Start);
            }
        }
        if (Position < Length && (Text[Position] == TEXT('e') || Text[Position] == TEXT('E')))
        {
            // Both e and E are stored as 'e', which is the letter IsUnderflow looks for.
            Ascii.push_back('e');
            ++Position;
            if (Position < Length && (Text[Position] == TEXT('+') || Text[Position] == TEXT('-')))
            {
                Ascii.push_back(static_cast<char>(Text[Position++]));
            }
            if (TakeDigits() == 0)
            {
                return FailAt(TEXT("A number needs digits in its exponent"), Start);
            }
        }

        double Number = 0.0;
        const std::from_chars_result Result = std::from_chars(Ascii.data(), Ascii.data() + Ascii.size(), Number);
        // from_chars reports result_out_of_range for magnitudes that are too large and too small
        // alike. IsUnderflow tells the two apart. A value too close to zero becomes a zero with
        // the number's sign, so "-1e-400" gives -0.0, while "1e400" fails.
        if (Result.ec == std::errc::result_out_of_range)
        {
            if (!IsUnderflow(Ascii))
            {
                return FailAt(TEXT("A number is too large for a double"), Start);
            }
            Number = bNegative ? -0.0 : 0.0;
        }
        else if (Result.ec != std::errc() || Result.ptr != Ascii.data() + Ascii.size())
        {
            return FailAt(TEXT("A number could not be read"), Start);
        }
        OutNumber = Number;
        return true;
    }

    // For a number from_chars found out of range: true when it is too close to zero rather than too
    // large, judged by the decimal exponent of its first significant digit.
    static bool IsUnderflow(const std::string& Ascii)
    {
        // DecimalExponent ends as the power of ten of the first nonzero digit. Each zero after the
        // point and before that digit lowers it, the digit itself lowers it once more if it comes
        // after the point, and each later integer digit raises it. So "0.00012" gives -4 and
        // "123.4" gives 2.
        int64 DecimalExponent = 0;
        bool bSeenSignificant = false;
        bool bAfterPoint = false;
        size_t Index = Ascii[0] == '-' ? 1 : 0;
        for (; Index < Ascii.size() && Ascii[Index] != 'e'; ++Index)
        {
            const char Char = Ascii[Index];
            if (Char == '.')
            {
                bAfterPoint = true;
            }
            else if (!bSeenSignificant && Char == '0')
            {
                if (bAfterPoint)
                {
                    --DecimalExponent;
                }
            }
            else if (!bSeenSignificant)
            {
                bSeenSignificant = true;
                if (bAfterPoint)
                {
                    --DecimalExponent;
                }
            }
            else if (!bAfterPoint)
            {
                ++DecimalExponent;
            }
        }
        int64 Exponent = 0;
        bool bNegativeExponent = false;
        if (Index < Ascii.size())
        {
            ++Index; // 'e'
            // The grammar check guaranteed a digit after the sign, so reading these positions
            // stays inside the buffer.
            if (Ascii[Index] == '+' || Ascii[Index] == '-')
            {
                bNegativeExponent = Ascii[Index] == '-';
                ++Index;
            }
            for (; Index < Ascii.size(); ++Index)
            {
                // Saturate: anything past a billion is out of any double's range either way.
                Exponent = std::min<int64>(Exponent * 10 + (Ascii[Index] - '0'), 1000000000);
            }
        }
        // A magnitude below 1 cannot overflow a double, and one of 1 or more cannot underflow it,
        // so the sign of the total exponent decides. For "1e-400" the total is 0 - 400, which is
        // negative, so the value underflowed.
        return DecimalExponent + (bNegativeExponent ? -Exponent : Exponent) < 0;
    }

    const TCHAR* Text;
    int32 Length;
    // This is the index of the next unread unit, shared and advanced by every reader. After a
    // failure it is left where reading stopped.
    int32 Position = 0;
    FString Error;
};
}

namespace UE::Json::Private
{
// Exactly one of the outputs carries the result. On failure OutValue is reset and OutError is set,
// and on success OutError is emptied.
bool ParseJson(const FString& Text, TSharedPtr<FJsonValue>& OutValue, FString& OutError)
{
    FJsonParser Parser(Text);
    TSharedPtr<FJsonValue> Value;
    if (!Parser.ParseDocument(Value))
    {
        OutValue.Reset();
        OutError = Parser.GetError();
        return false;
    }
    OutValue = MoveTemp(Value);
    OutError.Reset();
    return true;
}
}
