/*
 * Implements FText as a handle to an FData block shared through a thread-safe shared pointer;
 * copies share one block, and nothing here modifies a block after building it. Factory calls fill
 * in display text, localisation identity or the culture-invariant flag. The number calls render
 * digits through FormatInteger and FormatDouble. Format substitutes arguments into a pattern and
 * keeps the pattern's data and the arguments, so GetHistoricFormatData can report them later.
 * Equality compares display strings, while IdenticalTo compares the shared block itself.
 */
#include "Internationalization/Text.h"

#include <cmath>
#include <cstdio>

struct FText::FData
{
    FString Display;
    // A localisable literal's source (Display is its translation); empty otherwise.
    FString Source;
    FString Namespace;
    FString Key;
    // Namespace and Key are reported by GetNamespace and GetKey only while this is set.
    bool bLocalizable = false;
    bool bCultureInvariant = false;
    // Set on a text made by FText::Format.
    FDataPtr SourceFmt;
    FFormatNamedArguments Arguments;
};

namespace
{
// Inserts a comma every three digits, counted from the right: for "1234567" Lead is 1, so commas
// go before indices 1 and 4, giving "1,234,567". Expects bare digits, with no sign or decimal
// point.
FString GroupDigits(const FString& Digits, bool bUseGrouping)
{
    if (!bUseGrouping || Digits.Len() <= 3)
    {
        return Digits;
    }
    FString Out;
    const int32 Lead = Digits.Len() % 3;
    for (int32 i = 0; i < Digits.Len(); ++i)
    {
        if (i > 0 && (i - Lead) % 3 == 0)
        {
            Out.AppendChar(u',');
        }
        Out.AppendChar(Digits[i]);
    }
    return Out;
}

FString FormatInteger(bool bNegative, uint64 Magnitude, const FNumberFormattingOptions& Options)
{
    FString Digits = FString::Printf(TEXT("%llu"), static_cast<unsigned long long>(Magnitude));
    // Zero padding happens before grouping, so padding zeros are grouped like any other digit. The
    // fractional part is only zeros, MinimumFractionalDigits of them.
    while (Digits.Len() < Options.MinimumIntegralDigits)
    {
        Digits = FString(TEXT("0")) + Digits;
    }
    FString Out = GroupDigits(Digits, Options.UseGrouping);
    if (Options.MinimumFractionalDigits > 0)
    {
        Out += TEXT(".");
        Out += FString::ChrN(Options.MinimumFractionalDigits, u'0');
    }
    return bNegative ? FString(TEXT("-")) + Out : Out;
}

FString FormatDouble(double Value, const FNumberFormattingOptions& Options)
{
    if (std::isnan(Value))
    {
        return FString(TEXT("NaN"));
    }
    if (std::isinf(Value))
    {
        return FString(Value < 0 ? TEXT("-∞") : TEXT("∞"));
    }
    FString Fixed = FString::Printf(TEXT("%.*f"), Options.MaximumFractionalDigits, std::fabs(Value));
    // Preset to the whole text because Split writes nothing when there is no dot, as with
    // MaximumFractionalDigits 0.
    FString IntPart = Fixed;
    FString FracPart;
    Fixed.Split(TEXT("."), &IntPart, &FracPart);
    // Trailing zeros are trimmed down to MinimumFractionalDigits, but the fraction is never padded
    // past what %.*f printed.
    while (FracPart.Len() > Options.MinimumFractionalDigits && FracPart.EndsWith(TEXT("0")))
    {
        FracPart.LeftChopInline(1);
    }
    FString Out = GroupDigits(IntPart, Options.UseGrouping);
    if (!FracPart.IsEmpty())
    {
        Out += TEXT(".");
        Out += FracPart;
    }
    // The minus sign is kept only if the rounded text has a non-zero digit: -0.001 with at most
    // two and at least zero fractional digits renders as "0", not "-0".
    const bool bNegative = Value < 0 && Out.Replace(TEXT("0"), TEXT("")).Replace(TEXT("."), TEXT("")).Replace(TEXT(","), TEXT("")).Len() > 0;
    return bNegative ? FString(TEXT("-")) + Out : Out;
}

const FNumberFormattingOptions& DefaultOptions()
{
    // Built once on first use and shared by every call that passes no options.
    static const FNumberFormattingOptions Options;
    return Options;
}
}

// Every default-constructed text shares the empty singleton's data, so any two of them are
// IdenticalTo each other.
FText::FText() : Data(GetEmpty().Data) {}

const FText& FText::GetEmpty()
{
    static const FText Empty(FDataPtr(MakeShared<FData, ESPMode::ThreadSafe>()));
    return Empty;
}

FText FText::FromString(const FString& String)
{
    auto D = MakeShared<FData, ESPMode::ThreadSafe>();
    D->Display = String;
    return FText(FDataPtr(D));
}

FText FText::FromString(FString&& String)
{
    auto D = MakeShared<FData, ESPMode::ThreadSafe>();
    D->Display = MoveTemp(String);
    return FText(FDataPtr(D));
}

FText FText::FromName(const FName& Name) { return FromString(Name.ToString()); }

FText FText::AsCultureInvariant(const FString& String)
{
    auto D = MakeShared<FData, ESPMode::ThreadSafe>();
    D->Display = String;
    D->bCultureInvariant = true;
    return FText(FDataPtr(D));
}

namespace UE::StandIn
{
FString LocalizedDisplayString(const FString& Namespace, const FString& Key, const FString& Source);
}

FText FText::AsLocalizable(const FString& Namespace, const FString& Key, const FString& Source)
{
    auto D = MakeShared<FData, ESPMode::ThreadSafe>();
    D->Display = UE::StandIn::LocalizedDisplayString(Namespace, Key, Source);
    D->Source = Source;
    D->Namespace = Namespace;
    D->Key = Key;
    D->bLocalizable = true;
    return FText(FDataPtr(D));
}

FText FText::AsNumber(int32 Val, const FNumberFormattingOptions* Options) { return AsNumber(static_cast<int64>(Val), Options); }

FText FText::AsNumber(int64 Val, const FNumberFormattingOptions* Options)
{
    // Negating Val directly would overflow for the int64 minimum. -(Val + 1) stays in range, and
    // adding 1 after the unsigned cast gives 9223372036854775808 for that value.
    const uint64 Magnitude = Val < 0 ? static_cast<uint64>(-(Val + 1)) + 1 : static_cast<uint64>(Val);
    return FromString(FormatInteger(Val < 0, Magnitude, Options ? *Options : DefaultOptions()));
}

FText FText::AsNumber(uint32 Val, const FNumberFormattingOptions* Options)
{
    return FromString(FormatInteger(false, Val, Options ? *Options : DefaultOptions()));
}

FText FText::AsNumber(float Val, const FNumberFormattingOptions* Options) { return AsNumber(static_cast<double>(Val), Options); }

FText FText::AsNumber(double Val, const FNumberFormattingOptions* Options)
{
    return FromString(FormatDouble(Val, Options ? *Options : DefaultOptions()));
}

FText FText::AsPercent(float Val, const FNumberFormattingOptions* Options)
{
    FNumberFormattingOptions O = Options ? *Options : DefaultOptions();
    // Without caller options the percentage is rounded to a whole number, so 0.256f gives "26%";
    // caller options are used exactly as passed.
    if (!Options)
    {
        O.MaximumFractionalDigits = 0;
    }
    return FromString(FormatDouble(Val * 100.0, O) + TEXT("%"));
}

FFormatArgumentValue::FFormatArgumentValue(const FText& V) : Value(TSharedPtr<FText>(MakeShared<FText>(V))) {}

FString FFormatArgumentValue::ToFormattedString() const
{
    if (const int64* I = std::get_if<int64>(&Value))
    {
        return FText::AsNumber(*I).ToString();
    }
    if (const uint64* U = std::get_if<uint64>(&Value))
    {
        // Goes straight to FormatInteger with the default options, keeping the full unsigned
        // magnitude.
        return FormatInteger(false, *U, DefaultOptions());
    }
    if (const double* D = std::get_if<double>(&Value))
    {
        return FText::AsNumber(*D).ToString();
    }
    return std::get<TSharedPtr<FText>>(Value)->ToString();
}

namespace
{
// Replaces {0}/{Name} arguments. A backtick escapes the next character; an argument that is not
// supplied is left in the text as written.
template <typename LookupFn>
FString FormatPattern(const FString& Pattern, LookupFn Lookup)
{
    FString Out;
    for (int32 i = 0; i < Pattern.Len(); ++i)
    {
        const TCHAR C = Pattern[i];
        // A backtick copies the next character literally, so "`{0}" writes "{0}". A trailing
        // backtick with nothing after it is copied as is.
        if (C == u'`' && i + 1 < Pattern.Len())
        {
            Out.AppendChar(Pattern[++i]);
            continue;
        }
        if (C == u'{')
        {
            int32 Close = INDEX_NONE;
            for (int32 j = i + 1; j < Pattern.Len(); ++j)
            {
                if (Pattern[j] == u'}')
                {
                    Close = j;
                    break;
                }
                // Another { before any } abandons this brace, so in "{a{0}" the first { is copied
                // and {0} is still replaced.
                if (Pattern[j] == u'{')
                {
                    break;
                }
            }
            if (Close != INDEX_NONE)
            {
                const FString Name = Pattern.Mid(i + 1, Close - i - 1);
                FString Replacement;
                // Names are passed untrimmed. When Lookup fails, only the { is copied here and the
                // scan resumes after it, so the whole placeholder reappears unchanged.
                if (Lookup(Name, Replacement))
                {
                    Out += Replacement;
                    i = Close;
                    continue;
                }
            }
        }
        Out.AppendChar(C);
    }
    return Out;
}
}

FText FText::Format(const FText& Fmt, const FFormatNamedArguments& Args)
{
    return Formatted(Fmt, Args, FormatPattern(Fmt.ToString(), [&Args](const FString& Name, FString& Out) {
        const FFormatArgumentValue* Value = Args.Find(Name);
        if (!Value)
        {
            return false;
        }
        Out = Value->ToFormattedString();
        return true;
    }));
}

FText FText::Format(const FText& Fmt, const FFormatOrderedArguments& Args)
{
    FFormatNamedArguments Named;
    for (int32 Index = 0; Index < Args.Num(); ++Index)
    {
        // The Named copy, keyed "0", "1" and so on, is what gets stored for history; the lookup
        // itself indexes Args directly.
        Named.Add(FString::Printf(TEXT("%d"), Index), Args[Index]);
    }
    return Formatted(Fmt, Named, FormatPattern(Fmt.ToString(), [&Args](const FString& Name, FString& Out) {
        // Only plain integer names resolve; "1.0", "-1" and empty names stay in the text.
        if (Name.IsEmpty() || !Name.IsNumeric() || Name.Contains(TEXT(".")) || Name.Contains(TEXT("-")))
        {
            return false;
        }
        const int32 Index = FCString::Atoi(*Name);
        if (!Args.IsValidIndex(Index))
        {
            return false;
        }
        Out = Args[Index].ToFormattedString();
        return true;
    }));
}

FText FText::Formatted(const FText& Fmt, const FFormatNamedArguments& Args, FString&& Display)
{
    auto D = MakeShared<FData, ESPMode::ThreadSafe>();
    D->Display = MoveTemp(Display);
    // The pattern's data block is shared, not rebuilt.
    D->SourceFmt = Fmt.Data;
    D->Arguments = Args;
    return FText(FDataPtr(D));
}

void FText::GetHistoricFormatData(TArray<FHistoricTextFormatData>& OutHistoricFormatData) const
{
    // Adds one entry only for text made by Format, looks no deeper into its arguments and never
    // clears the array first.
    if (Data->SourceFmt)
    {
        OutHistoricFormatData.Add(FHistoricTextFormatData{*this, FText(Data->SourceFmt), Data->Arguments});
    }
}

const FString& FText::ToString() const { return Data->Display; }
bool FText::IsEmpty() const { return Data->Display.IsEmpty(); }
bool FText::IsEmptyOrWhitespace() const { return Data->Display.TrimStartAndEnd().IsEmpty(); }
// Compares display strings only, so texts with different keys but equal text are EqualTo.
bool FText::EqualTo(const FText& Other) const { return Data->Display.Equals(Other.Data->Display, ESearchCase::CaseSensitive); }
bool FText::EqualToCaseIgnored(const FText& Other) const { return Data->Display.Equals(Other.Data->Display, ESearchCase::IgnoreCase); }
// Compares the identity of the shared data: two FromString calls with the same string are EqualTo
// but not IdenticalTo, while copies of one text are both.
bool FText::IdenticalTo(const FText& Other) const { return Data == Other.Data; }
bool FText::IsCultureInvariant() const { return Data->bCultureInvariant; }
// The result is plain text from FromString, without namespace, key, culture-invariant flag or
// format history.
FText FText::ToUpper() const { return FromString(Data->Display.ToUpper()); }
FText FText::ToLower() const { return FromString(Data->Display.ToLower()); }
const FString* FText::GetNamespace() const { return Data->bLocalizable ? &Data->Namespace : nullptr; }
const FString* FText::GetKey() const { return Data->bLocalizable ? &Data->Key : nullptr; }
// Falls back to the display string when the text is not localizable.
const FString& FText::GetSourceString() const { return Data->bLocalizable ? Data->Source : Data->Display; }

TOptional<FString> FTextInspector::GetNamespace(const FText& Text)
{
    const FString* Ns = Text.GetNamespace();
    return Ns ? TOptional<FString>(*Ns) : TOptional<FString>();
}

TOptional<FString> FTextInspector::GetKey(const FText& Text)
{
    const FString* Key = Text.GetKey();
    return Key ? TOptional<FString>(*Key) : TOptional<FString>();
}
