// Stand-in for the engine's Serialization/JsonReader.h: a strict RFC 8259 reader over an FString.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Templates/SharedPointer.h"

#include <type_traits>

class FJsonValue;
class FJsonSerializer;

namespace UE::Json::Private
{
// Objects and arrays may nest this deep; deeper text is refused rather than risking the stack.
inline constexpr int32 MaxNestingDepth = 512;

// Parses the whole of Text as one JSON value. On failure OutValue is reset and OutError says what
// was wrong and where ("... (line 3, column 7)", lines from 1, columns in UTF-16 units from 1).
// Refused: anything beyond RFC 8259 (comments, trailing commas, single quotes, NaN), text after the
// value, bad or lone-surrogate \u escapes, raw control characters in strings, numbers beyond the
// range of a double, and nesting deeper than MaxNestingDepth. Duplicate keys: the last value wins,
// at the place of the first.
JSON_API bool ParseJson(const FString& Text, TSharedPtr<FJsonValue>& OutValue, FString& OutError);
}

template <class CharType = TCHAR>
class TJsonReaderFactory;

// Holds the text until FJsonSerializer::Deserialize reads it in one go.
template <class CharType = TCHAR>
class TJsonReader
{
    static_assert(std::is_same_v<CharType, TCHAR>, "The stand-in reads TCHAR text only");

public:
    virtual ~TJsonReader() = default;

    // Empty until a read fails.
    const FString& GetErrorMessage() const { return ErrorMessage; }

protected:
    friend class TJsonReaderFactory<CharType>;
    friend class FJsonSerializer;

    explicit TJsonReader(const FString& InText) : Text(InText) {}

    bool ReadRoot(TSharedPtr<FJsonValue>& OutValue)
    {
        return UE::Json::Private::ParseJson(Text, OutValue, ErrorMessage);
    }

    FString Text;
    FString ErrorMessage;
};

template <class CharType>
class TJsonReaderFactory
{
public:
    static TSharedRef<TJsonReader<CharType>> Create(const FString& JsonString)
    {
        return MakeShareable(new TJsonReader<CharType>(JsonString));
    }
};
