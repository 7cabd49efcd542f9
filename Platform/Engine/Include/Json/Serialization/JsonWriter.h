// Stand-in for the engine's Serialization/JsonWriter.h: writes JSON token by token into an FString.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "Policies/PrettyJsonPrintPolicy.h"
#include "Templates/SharedPointer.h"

#include <charconv>
#include <type_traits>

template <class CharType, class PrintPolicy>
class TJsonWriterFactory;

// Writes one JSON document. Each call must fit where the writer stands: members of an object take an
// identifier, elements of an array and the root do not; a misplaced call fails a check(), as in the
// engine. The text reaches the caller's string at Close(), which replaces the string's content.
//
// The pretty form (TPrettyJsonPrintPolicy), one rule per case:
// - a member starts a new line, one tab deeper than its object, as `"key": value`, and members are
//   separated by a comma at the end of the line;
// - an object value puts `"key":` alone on its line and its braces on lines of their own at the
//   key's indentation, so an empty object is `{`, line end, `}`;
// - an array stays on the key's line while it holds only strings, numbers, booleans and nulls:
//   `[ 40, 0, 0 ]`, `[ "a", "b" ]`, and `[]` when empty;
// - from the first object or array inside an array on, every further element starts a line of its
//   own one tab deeper, and the closing bracket stands on its own line at the array's indentation;
// - lines end with CR LF; nothing follows the closing brace of the root.
template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriter
{
    static_assert(std::is_same_v<CharType, TCHAR>, "The stand-in writes TCHAR text only");

public:
    virtual ~TJsonWriter() = default;

    int32 GetIndentLevel() const { return IndentLevel; }

    void WriteObjectStart()
    {
        WriteElementPrefix(true);
        PrintPolicy::WriteChar(Buffer, TEXT('{'));
        Push(EJsonContainer::Object);
        PreviousToken = EJsonToken::CurlyOpen;
    }
    void WriteObjectStart(const FString& Identifier)
    {
        WriteIdentifier(Identifier);
        PrintPolicy::WriteLineTerminator(Buffer);
        PrintPolicy::WriteTabs(Buffer, IndentLevel);
        PrintPolicy::WriteChar(Buffer, TEXT('{'));
        Push(EJsonContainer::Object);
        PreviousToken = EJsonToken::CurlyOpen;
    }
    void WriteObjectEnd()
    {
        check(!Stack.IsEmpty() && Stack.Last().Kind == EJsonContainer::Object);
        Pop();
        PrintPolicy::WriteLineTerminator(Buffer);
        PrintPolicy::WriteTabs(Buffer, IndentLevel);
        PrintPolicy::WriteChar(Buffer, TEXT('}'));
        PreviousToken = EJsonToken::CurlyClose;
    }

    void WriteArrayStart()
    {
        WriteElementPrefix(true);
        PrintPolicy::WriteChar(Buffer, TEXT('['));
        Push(EJsonContainer::Array);
        PreviousToken = EJsonToken::SquareOpen;
    }
    void WriteArrayStart(const FString& Identifier)
    {
        WriteIdentifier(Identifier);
        PrintPolicy::WriteSpace(Buffer);
        PrintPolicy::WriteChar(Buffer, TEXT('['));
        Push(EJsonContainer::Array);
        PreviousToken = EJsonToken::SquareOpen;
    }
    void WriteArrayEnd()
    {
        check(!Stack.IsEmpty() && Stack.Last().Kind == EJsonContainer::Array);
        const bool bMultiline = Stack.Last().bMultiline;
        Pop();
        if (bMultiline)
        {
            PrintPolicy::WriteLineTerminator(Buffer);
            PrintPolicy::WriteTabs(Buffer, IndentLevel);
        }
        else if (PreviousToken != EJsonToken::SquareOpen)
        {
            PrintPolicy::WriteSpace(Buffer);
        }
        PrintPolicy::WriteChar(Buffer, TEXT(']'));
        PreviousToken = EJsonToken::SquareClose;
    }

    // Members of the current object.
    void WriteValue(const FString& Identifier, bool Value) { WriteMember(Identifier, Value); }
    void WriteValue(const FString& Identifier, float Value) { WriteMember(Identifier, Value); }
    void WriteValue(const FString& Identifier, double Value) { WriteMember(Identifier, Value); }
    void WriteValue(const FString& Identifier, int32 Value) { WriteMember(Identifier, Value); }
    void WriteValue(const FString& Identifier, uint32 Value) { WriteMember(Identifier, Value); }
    void WriteValue(const FString& Identifier, int64 Value) { WriteMember(Identifier, Value); }
    void WriteValue(const FString& Identifier, uint64 Value) { WriteMember(Identifier, Value); }
    void WriteValue(const FString& Identifier, const FString& Value) { WriteMember(Identifier, Value); }
    void WriteValue(const FString& Identifier, const TCHAR* Value) { WriteMember(Identifier, FString(Value)); }
    void WriteNull(const FString& Identifier)
    {
        WriteIdentifier(Identifier);
        PrintPolicy::WriteSpace(Buffer);
        WriteNullOnly();
    }

    // Elements of the current array, or the root.
    void WriteValue(bool Value) { WriteElement(Value); }
    void WriteValue(float Value) { WriteElement(Value); }
    void WriteValue(double Value) { WriteElement(Value); }
    void WriteValue(int32 Value) { WriteElement(Value); }
    void WriteValue(uint32 Value) { WriteElement(Value); }
    void WriteValue(int64 Value) { WriteElement(Value); }
    void WriteValue(uint64 Value) { WriteElement(Value); }
    void WriteValue(const FString& Value) { WriteElement(Value); }
    void WriteValue(const TCHAR* Value) { WriteElement(FString(Value)); }
    void WriteNull()
    {
        WriteElementPrefix(false);
        WriteNullOnly();
    }

    // Hands the text to the caller's string; true when it is one complete JSON document.
    virtual bool Close()
    {
        *Stream = Buffer;
        return Stack.IsEmpty() && PreviousToken != EJsonToken::None;
    }

protected:
    friend class TJsonWriterFactory<CharType, PrintPolicy>;

    TJsonWriter(FString* const InStream, int32 InitialIndentLevel)
        : Stream(InStream), IndentLevel(InitialIndentLevel)
    {
        check(Stream != nullptr);
    }

private:
    enum class EJsonContainer : uint8
    {
        Object,
        Array
    };
    enum class EJsonToken : uint8
    {
        None,
        CurlyOpen,
        CurlyClose,
        SquareOpen,
        SquareClose,
        Scalar
    };
    struct FOpenContainer
    {
        EJsonContainer Kind;
        // An array turns multi-line at its first object or array element.
        bool bMultiline;
    };

    void Push(EJsonContainer Kind)
    {
        Stack.Add(FOpenContainer{Kind, false});
        ++IndentLevel;
    }
    void Pop()
    {
        Stack.Pop();
        --IndentLevel;
    }

    void WriteIdentifier(const FString& Identifier)
    {
        check(!Stack.IsEmpty() && Stack.Last().Kind == EJsonContainer::Object);
        if (PreviousToken != EJsonToken::CurlyOpen)
        {
            PrintPolicy::WriteChar(Buffer, TEXT(','));
        }
        PrintPolicy::WriteLineTerminator(Buffer);
        PrintPolicy::WriteTabs(Buffer, IndentLevel);
        PrintPolicy::WriteString(Buffer, Identifier);
        PrintPolicy::WriteChar(Buffer, TEXT(':'));
    }

    // Before an element of an array, or before the root value.
    void WriteElementPrefix(bool bContainer)
    {
        if (Stack.IsEmpty())
        {
            check(PreviousToken == EJsonToken::None);
            return;
        }
        FOpenContainer& Array = Stack.Last();
        check(Array.Kind == EJsonContainer::Array);
        if (PreviousToken != EJsonToken::SquareOpen)
        {
            PrintPolicy::WriteChar(Buffer, TEXT(','));
        }
        Array.bMultiline = Array.bMultiline || bContainer;
        if (Array.bMultiline)
        {
            PrintPolicy::WriteLineTerminator(Buffer);
            PrintPolicy::WriteTabs(Buffer, IndentLevel);
        }
        else
        {
            PrintPolicy::WriteSpace(Buffer);
        }
    }

    template <class ValueType>
    void WriteMember(const FString& Identifier, const ValueType& Value)
    {
        WriteIdentifier(Identifier);
        PrintPolicy::WriteSpace(Buffer);
        WriteValueOnly(Value);
    }
    template <class ValueType>
    void WriteElement(const ValueType& Value)
    {
        WriteElementPrefix(false);
        WriteValueOnly(Value);
    }

    void WriteValueOnly(bool Value)
    {
        Buffer.Append(Value ? TEXT("true") : TEXT("false"));
        PreviousToken = EJsonToken::Scalar;
    }
    void WriteValueOnly(float Value)
    {
        PrintPolicy::WriteFloat(Buffer, Value);
        PreviousToken = EJsonToken::Scalar;
    }
    void WriteValueOnly(double Value)
    {
        PrintPolicy::WriteDouble(Buffer, Value);
        PreviousToken = EJsonToken::Scalar;
    }
    template <class IntType, std::enable_if_t<std::is_integral<IntType>::value, int> = 0>
    void WriteValueOnly(IntType Value)
    {
        char Digits[24];
        const std::to_chars_result Result = std::to_chars(Digits, Digits + sizeof(Digits), Value);
        for (const char* Digit = Digits; Digit != Result.ptr; ++Digit)
        {
            PrintPolicy::WriteChar(Buffer, static_cast<CharType>(*Digit));
        }
        PreviousToken = EJsonToken::Scalar;
    }
    void WriteValueOnly(const FString& Value)
    {
        PrintPolicy::WriteString(Buffer, Value);
        PreviousToken = EJsonToken::Scalar;
    }
    void WriteNullOnly()
    {
        Buffer.Append(TEXT("null"));
        PreviousToken = EJsonToken::Scalar;
    }

    FString* Stream;
    FString Buffer;
    TArray<FOpenContainer> Stack;
    EJsonToken PreviousToken = EJsonToken::None;
    // Tabs before a member of the innermost open container.
    int32 IndentLevel;
};

template <class CharType = TCHAR, class PrintPolicy = TPrettyJsonPrintPolicy<CharType>>
class TJsonWriterFactory
{
public:
    // The text is written to *Stream when the writer is closed; Stream must outlive the writer.
    static TSharedRef<TJsonWriter<CharType, PrintPolicy>> Create(FString* const Stream, int32 InitialIndentLevel = 0)
    {
        return MakeShareable(new TJsonWriter<CharType, PrintPolicy>(Stream, InitialIndentLevel));
    }
};
