// Stand-in for the engine's Internationalization/Text.h: FText with localisation keys and
// FText::Format with ordered ({0}) and named ({Name}) arguments. One culture: English.
#pragma once

#include "CoreTypes.h"
#include "Containers/Map.h"
#include "Containers/UnrealString.h"
#include "Misc/Optional.h"
#include "Templates/SharedPointer.h"
#include "UObject/NameTypes.h"

#include <type_traits>
#include <variant>

class FText;
struct FHistoricTextFormatData;

struct ENGINE_API FNumberFormattingOptions
{
    bool UseGrouping = true;
    int32 MinimumIntegralDigits = 1;
    int32 MaximumIntegralDigits = 324;
    int32 MinimumFractionalDigits = 0;
    int32 MaximumFractionalDigits = 3;

    FNumberFormattingOptions& SetUseGrouping(bool b) { UseGrouping = b; return *this; }
    FNumberFormattingOptions& SetMinimumFractionalDigits(int32 V) { MinimumFractionalDigits = V; return *this; }
    FNumberFormattingOptions& SetMaximumFractionalDigits(int32 V) { MaximumFractionalDigits = V; return *this; }
    // Keeps every other default (1 to 324 integral digits, 0 to 3 fractional digits) and only
    // turns grouping off.
    static FNumberFormattingOptions DefaultNoGrouping() { FNumberFormattingOptions O; O.UseGrouping = false; return O; }
};

class ENGINE_API FFormatArgumentValue
{
public:
    // Each integer is widened to 64 bits and float to double, so the variant only ever holds the
    // four kinds below; a default-made value is the signed zero.
    FFormatArgumentValue() : Value(int64(0)) {}
    FFormatArgumentValue(int32 V) : Value(int64(V)) {}
    FFormatArgumentValue(uint32 V) : Value(uint64(V)) {}
    FFormatArgumentValue(int64 V) : Value(V) {}
    FFormatArgumentValue(uint64 V) : Value(V) {}
    FFormatArgumentValue(float V) : Value(double(V)) {}
    FFormatArgumentValue(double V) : Value(V) {}
    FFormatArgumentValue(const FText& V);

    FString ToFormattedString() const;

private:
    // FText is only forward-declared at this point, so a text argument is held through a shared
    // pointer, which the variant can store while FText is incomplete.
    std::variant<int64, uint64, double, TSharedPtr<FText>> Value;
};

typedef TMap<FString, FFormatArgumentValue> FFormatNamedArguments;
typedef TArray<FFormatArgumentValue> FFormatOrderedArguments;

class ENGINE_API FText
{
public:
    FText();

    static const FText& GetEmpty();
    static FText FromString(const FString& String);
    static FText FromString(FString&& String);
    static FText FromName(const FName& Name);
    static FText AsCultureInvariant(const FString& String);
    static FText AsNumber(int32 Val, const FNumberFormattingOptions* Options = nullptr);
    static FText AsNumber(int64 Val, const FNumberFormattingOptions* Options = nullptr);
    static FText AsNumber(uint32 Val, const FNumberFormattingOptions* Options = nullptr);
    static FText AsNumber(float Val, const FNumberFormattingOptions* Options = nullptr);
    static FText AsNumber(double Val, const FNumberFormattingOptions* Options = nullptr);
    static FText AsPercent(float Val, const FNumberFormattingOptions* Options = nullptr);

    // A localisable literal: what LOCTEXT and NSLOCTEXT make.
    static FText AsLocalizable(const FString& Namespace, const FString& Key, const FString& Source);

    static FText Format(const FText& Fmt, const FFormatNamedArguments& Args);
    static FText Format(const FText& Fmt, const FFormatOrderedArguments& Args);
    // This overload takes part only when every argument can build an FFormatArgumentValue, so an
    // unsuitable argument removes it from overload resolution. The fold adds arguments left to
    // right, so Format(Fmt, 1, 2.5f) fills {0} with int64 1 and {1} with double 2.5.
    template <typename... ArgTypes,
              std::enable_if_t<std::conjunction<std::is_constructible<FFormatArgumentValue, ArgTypes&&>...>::value, int> = 0>
    static FText Format(const FText& Fmt, ArgTypes&&... Args)
    {
        FFormatOrderedArguments Ordered;
        (Ordered.Add(FFormatArgumentValue(static_cast<ArgTypes&&>(Args))), ...);
        return Format(Fmt, Ordered);
    }
    // Arguments come in name and value pairs, each name a const TCHAR*. FormatNamed(Fmt,
    // TEXT("Count"), 3) fills {Count} with 3. An odd number of arguments fails to compile because
    // no AddNamed overload takes a single leftover value.
    template <typename... ArgTypes>
    static FText FormatNamed(const FText& Fmt, ArgTypes&&... Args)
    {
        FFormatNamedArguments Named;
        AddNamed(Named, static_cast<ArgTypes&&>(Args)...);
        return Format(Fmt, Named);
    }

    const FString& ToString() const;
    bool IsEmpty() const;
    bool IsEmptyOrWhitespace() const;
    bool EqualTo(const FText& Other) const;
    bool EqualToCaseIgnored(const FText& Other) const;
    bool IdenticalTo(const FText& Other) const;
    bool IsCultureInvariant() const;
    bool IsFromStringTable() const { return false; }
    FText ToUpper() const;
    FText ToLower() const;

    // The formatting step that made this text, if FText::Format did: its pattern (with the
    // pattern's own namespace and key) and arguments, ordered ones under "0", "1", ... Texts used
    // as arguments are not searched.
    void GetHistoricFormatData(TArray<FHistoricTextFormatData>& OutHistoricFormatData) const;

    // Where this text came from: the namespace and key of a localisable literal.
    const FString* GetNamespace() const;
    const FString* GetKey() const;
    const FString& GetSourceString() const;

private:
    struct FData;
    // Texts are copied on any thread, so their shared data count atomically, as the engine's do.
    using FDataPtr = TSharedPtr<const FData, ESPMode::ThreadSafe>;
    // Moving the pointer in avoids an extra atomic increment and decrement of the shared count.
    explicit FText(FDataPtr InData) : Data(MoveTemp(InData)) {}

    static FText Formatted(const FText& Fmt, const FFormatNamedArguments& Args, FString&& Display);

    // Ends the pairwise recursion below once no arguments remain.
    static void AddNamed(FFormatNamedArguments&) {}
    template <typename ValueType, typename... Rest>
    static void AddNamed(FFormatNamedArguments& Named, const TCHAR* Name, ValueType&& Value, Rest&&... Others)
    {
        Named.Add(FString(Name), FFormatArgumentValue(static_cast<ValueType&&>(Value)));
        AddNamed(Named, static_cast<Rest&&>(Others)...);
    }

    FDataPtr Data;
};

// The engine's way to read a text's origin.
class ENGINE_API FTextInspector
{
public:
    static TOptional<FString> GetNamespace(const FText& Text);
    static TOptional<FString> GetKey(const FText& Text);
    // Never null; it points at the string GetSourceString refers to, so it must not be kept longer
    // than that string lives.
    static const FString* GetSourceString(const FText& Text) { return &Text.GetSourceString(); }
};

// A format pattern is an ordinary FText, so any text, localisable or not, can be used as a
// pattern.
typedef FText FTextFormat;

struct FHistoricTextFormatData
{
    FText FormattedText;
    FTextFormat SourceFmt;
    FFormatNamedArguments Arguments;
};
