// The strict reader: what it accepts (checked by writing the tree back condensed), what it refuses
// and where it says the fault is, and the round trip of the plugin's two file texts.
#include "Serialization/JsonReader.h"

#include "Dom/JsonObject.h"
#include "Policies/CondensedJsonPrintPolicy.h"
#include "Serialization/JsonSerializer.h"

#include "EngineTestHelpers.h"
#include "JsonTestText.h"

#include <cmath>
#include <string>

namespace
{
// Turns the UTF-8 literals of the cases into the reader's text type.
FString FromUtf8(const std::string& Text) { return FString(UTF8_TO_TCHAR(Text.c_str())); }

// Reads Text as any JSON value; on success writes it back condensed, on failure returns the error.
bool ReadValue(const FString& Text, TSharedPtr<FJsonValue>& OutValue, std::string& OutError)
{
    const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Text);
    const bool bRead = FJsonSerializer::Deserialize(Reader, OutValue);
    // The error message is taken even after a successful read, so callers can check that it is
    // empty.
    OutError = Bytes(Reader->GetErrorMessage());
    return bRead;
}

std::string Condensed(const TSharedPtr<FJsonValue>& Value)
{
    FString Text;
    // The condensed policy writes no whitespace at all, so the expected texts show only what the
    // reader kept: member order, kinds and number values.
    FJsonSerializer::Serialize(Value, FString(), TJsonWriterFactory<TCHAR, TCondensedJsonPrintPolicy<TCHAR>>::Create(&Text));
    return Bytes(Text);
}
}

TEST(JsonReaderAccepts, ValidTextsInAnyLayout)
{
    struct FCase
    {
        std::string Json;
        const char* Condensed;
    };
    const FCase Cases[] = {
        {"{\"b\":1,\"a\":[true,false,null]}", "{\"b\":1,\"a\":[true,false,null]}"},
        {" \t\r\n{ \"b\" :\r\n1 ,\n\"a\"\t:[ true ,false,null ] }\r\n ", "{\"b\":1,\"a\":[true,false,null]}"},
        {"[1,[2,[3]],{}]", "[1,[2,[3]],{}]"},
        {"\"just a string\"", "\"just a string\""},
        {"-0", "-0"},
        {"17.9", "17.899999999999999"},
        {"-3.7", "-3.7000000000000002"},
        {"1E2", "100"},
        {"0.5e+1", "5"},
        {"25e-1", "2.5"},
        {"1e-400", "0"},
        {"-1e-400", "-0"},
        {"1.7976931348623157e308", "1.7976931348623157e+308"},
        {"\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"", "\"\\\"\\\\/\\b\\f\\n\\r\\t\""},
        {"\"\\u0041\\u00e9\\u00E9\\u9AA8\"", "\"Aéé骨\""},
        {"\"\\ud83d\\ude00 \\uD83D\\uDE00\"", "\"\U0001F600 \U0001F600\""},
        {"\"骨盤\"", "\"骨盤\""},
        {"{\"k\":1,\"other\":2,\"k\":3}", "{\"k\":3,\"other\":2}"},           // the last value wins
        {"{\"Key\":1,\"KEY\":2}", "{\"Key\":2}"},                            // names compare ignoring case
        {"{\"\":\"empty name\"}", "{\"\":\"empty name\"}"},
    };
    for (const FCase& Case : Cases)
    {
        TSharedPtr<FJsonValue> Value;
        std::string Error;
        ASSERT_TRUE(ReadValue(FromUtf8(Case.Json), Value, Error)) << Case.Json << ": " << Error;
        EXPECT_EQ(Condensed(Value), Case.Condensed) << Case.Json;
        EXPECT_EQ(Error, "") << Case.Json;
    }
}

// The sign bit is tested directly because -0.0 == 0.0 would pass either way. Both "-0" and "-0.0"
// must read as negative zero.
TEST(JsonReaderAccepts, NegativeZeroKeepsItsSign)
{
    TSharedPtr<FJsonValue> Value;
    std::string Error;
    ASSERT_TRUE(ReadValue(TEXT("[-0, -0.0, 0]"), Value, Error));
    const TArray<TSharedPtr<FJsonValue>>& Numbers = Value->AsArray();
    ASSERT_EQ(Numbers.Num(), 3);
    EXPECT_TRUE(std::signbit(Numbers[0]->AsNumber()));
    EXPECT_TRUE(std::signbit(Numbers[1]->AsNumber()));
    EXPECT_FALSE(std::signbit(Numbers[2]->AsNumber()));
}

TEST(JsonReaderRefuses, InvalidTextsWithWhereAndWhy)
{
    struct FCase
    {
        std::string Json;
        const char* Error; // the message from its start, position included
    };
    // Lines and columns count from 1. Text that ends early reports one past its last character:
    // "{"a":[1,2" has nine characters and reports column 10. Number faults point at the number's
    // first character, and most string faults at the opening quote. A bad hex digit points at that
    // digit, a lone low surrogate at its backslash and a control character at itself. Note that
    // 1e400 is refused while 1e-400 is accepted as zero.
    const FCase Cases[] = {
        {"", "Expected a JSON value but the text ended (line 1, column 1)"},
        {" \r\n ", "Expected a JSON value but the text ended (line 2, column 2)"},
        {"{} x", "Unexpected text after the JSON value (line 1, column 4)"},
        {"{}{}", "Unexpected text after the JSON value (line 1, column 3)"},
        {"{\"a\":1,}", "Expected a quoted member name (line 1, column 8)"},
        {"[1,]", "Expected a JSON value (line 1, column 4)"},
        {"[1 2]", "Expected ',' or ']' in an array (line 1, column 4)"},
        {"{\"a\" 1}", "Expected ':' after a member name (line 1, column 6)"},
        {"{\"a\":1 \"b\":2}", "Expected ',' or '}' in an object (line 1, column 8)"},
        {"{'a':1}", "Expected a quoted member name (line 1, column 2)"},
        {"{\"a\":1} // note", "Unexpected text after the JSON value (line 1, column 9)"},
        {"{\n\t\"a\": tru\n}", "Expected a JSON value (line 2, column 7)"},
        {"[NaN]", "Expected a JSON value (line 1, column 2)"},
        {"[Infinity]", "Expected a JSON value (line 1, column 2)"},
        {"[01]", "A number must not start with 0 (line 1, column 2)"},
        {"[1.]", "A number needs digits after '.' (line 1, column 2)"},
        {"[.5]", "Expected a JSON value (line 1, column 2)"},
        {"[+1]", "Expected a JSON value (line 1, column 2)"},
        {"[-]", "A number needs digits (line 1, column 2)"},
        {"[1e]", "A number needs digits in its exponent (line 1, column 2)"},
        {"[1e400]", "A number is too large for a double (line 1, column 2)"},
        {"[-1e400]", "A number is too large for a double (line 1, column 2)"},
        {"\"\\x\"", "Unknown escape sequence in a string (line 1, column 2)"},
        {"\"\\u12G4\"", "Expected four hex digits after \\u (line 1, column 6)"},
        {"\"\\ud800\"", "A high surrogate escape without a low surrogate after it (line 1, column 2)"},
        {"\"\\ud800\\u0041\"", "A high surrogate escape without a low surrogate after it (line 1, column 2)"},
        {"\"ab\\udc00\"", "A low surrogate escape without a high surrogate before it (line 1, column 4)"},
        {"\"tab\tinside\"", "Control character in a string; it must be escaped (line 1, column 5)"},
        {"[\"open", "A string is not closed (line 1, column 2)"},
        {"\"ends in a backslash\\", "A string is not closed (line 1, column 1)"},
        {"{\"a\":[1,2", "Expected ',' or ']' in an array (line 1, column 10)"},
        {"\xEF\xBB\xBF{}", "Expected a JSON value (line 1, column 1)"}, // a BOM belongs to the file, not the text
    };
    for (const FCase& Case : Cases)
    {
        // The value starts non-null, so each case also shows that a failed read resets the output
        // to null.
        TSharedPtr<FJsonValue> Value = MakeShared<FJsonValueNull>();
        std::string Error;
        EXPECT_FALSE(ReadValue(FromUtf8(Case.Json), Value, Error)) << Case.Json;
        EXPECT_EQ(Error, Case.Error) << Case.Json;
        EXPECT_FALSE(Value.IsValid()) << Case.Json;
    }
}

TEST(JsonReaderRefuses, NestingBeyondTheLimit)
{
    // Each text nests Depth arrays, or objects holding one member each, around a 1. Exactly
    // MaxNestingDepth levels must read, and one level more must fail.
    const int32 Limit = UE::Json::Private::MaxNestingDepth;
    for (const char* const Open : {"[", "{\"k\":"})
    {
        // The first character tells the two openers apart and picks the matching closer.
        const char* const Close = Open[0] == '[' ? "]" : "}";
        for (const int32 Depth : {Limit, Limit + 1})
        {
            std::string Json;
            for (int32 Level = 0; Level < Depth; ++Level)
            {
                Json += Open;
            }
            Json += "1";
            for (int32 Level = 0; Level < Depth; ++Level)
            {
                Json += Close;
            }
            TSharedPtr<FJsonValue> Value;
            std::string Error;
            EXPECT_EQ(ReadValue(FromUtf8(Json), Value, Error), Depth == Limit) << Open << " x " << Depth;
            if (Depth > Limit)
            {
                // rfind from position 0 is a starts-with test, so the nesting message must open
                // the error and only the position after it may vary.
                EXPECT_EQ(Error.rfind("Objects and arrays nest too deep", 0), 0u) << Error;
            }
        }
    }
}

TEST(JsonReaderRoot, ObjectReaderRefusesOtherRoots)
{
    // The object overload of Deserialize refuses every root that is not an object, even a valid
    // array that holds one, and resets its output pointer. A root that is an object reads
    // normally.
    for (const TCHAR* const Text : {TEXT("[]"), TEXT("[{\"a\":1}]"), TEXT("\"text\""), TEXT("1"), TEXT("null")})
    {
        TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
        const TSharedRef<TJsonReader<>> Reader = TJsonReaderFactory<>::Create(Text);
        EXPECT_FALSE(FJsonSerializer::Deserialize(Reader, Object)) << Bytes(Text);
        EXPECT_FALSE(Object.IsValid()) << Bytes(Text);
        EXPECT_EQ(Bytes(Reader->GetErrorMessage()), "The JSON root is not an object");
    }
    TSharedPtr<FJsonObject> Object;
    EXPECT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(TEXT("{\"a\":1}")), Object));
    ASSERT_TRUE(Object.IsValid());
    EXPECT_EQ(Object->GetNumberField(TEXT("a")), 1.0);
}

// Each pretty text read and written again gives the same bytes: the reader keeps member order,
// kinds and every number exactly.
TEST(JsonReaderRoundTrip, PrettyTextsComeBackByteForByte)
{
    // The texts use CR LF line ends and tab indents. Arrays stay on one line with spaces inside
    // the brackets, and a nested object's opening brace goes on its own line after the member
    // name. The -0 and the long fraction must survive unchanged.
    const FString Texts[] = {
        JoinCrLf({"{", "\t\"node_0\": \"骨盤\",", "\t\"node_1\": \"None\",", "\t\"foot_idx_0\": 1523,", "\t\"foot_idx_1\": -1", "}"}),
        JoinCrLf({"{", "\t\"version\": \"2.0\",", "\t\"mirror_settings\":", "\t{", "\t\t\"mirror_edit\": true", "\t},",
                  "\t\"bone_rotations\":", "\t{", "\t\t\"left_upperarm\": [ 40, -0, 0.30000001192092896 ]", "\t},",
                  "\t\"alpha\": 2.5,", "\t\"retarget_asset\": \"/Game/Maps/BP_Map.BP_Map_C\"", "}"}),
    };
    for (const FString& Text : Texts)
    {
        TSharedPtr<FJsonObject> Object;
        ASSERT_TRUE(FJsonSerializer::Deserialize(TJsonReaderFactory<>::Create(Text), Object)) << Bytes(Text);
        FString Written;
        // The default writer factory gives the pretty layout that these texts were written in.
        EXPECT_TRUE(FJsonSerializer::Serialize(Object.ToSharedRef(), TJsonWriterFactory<>::Create(&Written)));
        EXPECT_EQ(Bytes(Written), Bytes(Text));
    }
}
