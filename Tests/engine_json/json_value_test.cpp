// Reading values and object fields across kinds: what converts, what fails, what is logged.
#include "Dom/JsonValue.h"

#include "Dom/JsonObject.h"
#include "JsonGlobals.h"

#include "EngineTestHelpers.h"
#include "JsonTestText.h"

#include <cmath>
#include <limits>

namespace
{
// Wrap a raw value as a shared JSON string, number or boolean for the conversion tables.
TSharedPtr<FJsonValue> Str(const TCHAR* Value) { return MakeShared<FJsonValueString>(FString(Value)); }
TSharedPtr<FJsonValue> Num(double Value) { return MakeShared<FJsonValueNumber>(Value); }
TSharedPtr<FJsonValue> Bool(bool Value) { return MakeShared<FJsonValueBoolean>(Value); }
}

// What each kind gives when read as another, as the engine's values convert. Columns left at their
// "fails" marker mean the reader returns false.
TEST(JsonValueConversions, StringsNumbersAndBooleansAcrossKinds)
{
    // int64's minimum is a value that no int32 or int16 case expects, so it can mark a refused
    // read.
    constexpr int64 Fails = std::numeric_limits<int64>::min();
    struct FCase
    {
        const char* Name;
        TSharedPtr<FJsonValue> Value;
        const char* AsString; // nullptr: TryGetString fails
        bool bHasNumber;
        double AsNumber;
        int64 Int32; // Fails: TryGetNumber(int32&) fails
        int64 Int16; // an integer type that strings read through their number, not through atoi
        int BoolResult; // -1: TryGetBool fails
    };
    // Traced examples: the string "17.9" reads as the double 17.9, as int32 17 by atoi truncation,
    // and as int16 18 through its rounded number. "12abc" is no number, so int16 fails, but atoi
    // gives int32 12 and the boolean is true from that leading 12. "1e5" gives int32 1 because
    // atoi stops at the e. A lone "-" or "." counts as a number with value 0.
    const FCase Cases[] = {
        // A string reads as a number only when it is sign, digits and one point; as int32 always,
        // atoi-style; as a boolean always, from a word or its leading integer.
        {"numeric string", Str(TEXT("17.9")), "17.9", true, 17.9, 17, 18, 1},
        {"negative numeric string", Str(TEXT("-3.7")), "-3.7", true, -3.7, -3, -4, 1},
        {"half as text", Str(TEXT("2.5")), "2.5", true, 2.5, 2, 3, 1},
        {"number with text after it", Str(TEXT("12abc")), "12abc", false, 0, 12, Fails, 1},
        {"word", Str(TEXT("pelvis")), "pelvis", false, 0, 0, Fails, 0},
        {"exponent", Str(TEXT("1e5")), "1e5", false, 0, 1, Fails, 1},
        {"spaced number", Str(TEXT(" 12")), " 12", false, 0, 12, Fails, 1},
        {"empty string", Str(TEXT("")), "", false, 0, 0, Fails, 0},
        {"sign alone", Str(TEXT("-")), "-", true, 0, 0, 0, 0},
        {"point alone", Str(TEXT(".")), ".", true, 0, 0, 0, 0},
        {"TRUE", Str(TEXT("TRUE")), "TRUE", false, 0, 0, Fails, 1},
        {"yes", Str(TEXT("Yes")), "Yes", false, 0, 0, Fails, 1},
        {"off", Str(TEXT("off")), "off", false, 0, 0, Fails, 0},
        {"zero", Str(TEXT("0")), "0", true, 0, 0, 0, 0},
        // A number rounds half away from zero into an integer and prints without trailing zeros.
        {"fraction", Num(17.9), "17.9", true, 17.9, 18, 18, 1},
        {"negative fraction", Num(-3.7), "-3.7", true, -3.7, -4, -4, 1},
        {"half", Num(2.5), "2.5", true, 2.5, 3, 3, 1},
        {"negative half", Num(-2.5), "-2.5", true, -2.5, -3, -3, 1},
        {"just below a half", Num(0.49), "0.49", true, 0.49, 0, 0, 1},
        {"within 1e-8 of a half", Num(2.499999999), "2.5", true, 2.499999999, 3, 3, 1},
        {"whole number", Num(1000), "1000", true, 1000, 1000, 1000, 1},
        {"small", Num(0.0001), "0.0001", true, 0.0001, 0, 0, 1},
        {"below six decimals", Num(1e-7), "0", true, 1e-7, 0, 0, 1},
        {"negative zero", Num(-0.0), "0", true, -0.0, 0, 0, 0},
        {"large", Num(1e20), "100000000000000000000", true, 1e20, Fails, Fails, 1},
        {"beyond int16", Num(32767.5), "32767.5", true, 32767.5, 32768, Fails, 1},
        {"true", Bool(true), "true", true, 1, 1, 1, 1},
        {"false", Bool(false), "false", true, 0, 0, 0, 0},
        {"null", MakeShared<FJsonValueNull>(), nullptr, false, 0, Fails, Fails, -1},
        {"array", MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{Num(1)}), nullptr, false, 0, Fails, Fails, -1},
        {"object", MakeShared<FJsonValueObject>(MakeShared<FJsonObject>()), nullptr, false, 0, Fails, Fails, -1},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FString String;
        EXPECT_EQ(Case.Value->TryGetString(String), Case.AsString != nullptr);
        if (Case.AsString)
        {
            EXPECT_EQ(Bytes(String), Case.AsString);
        }
        // Each output starts at a value that no case expects, so a read that reports success
        // without writing its output cannot pass.
        double Number = 12345.0;
        EXPECT_EQ(Case.Value->TryGetNumber(Number), Case.bHasNumber);
        if (Case.bHasNumber)
        {
            EXPECT_EQ(Number, Case.AsNumber);
            // Equality alone would accept 0.0 for the negative zero case, so the sign is compared
            // separately.
            EXPECT_EQ(std::signbit(Number), std::signbit(Case.AsNumber));
        }
        int32 Int32 = 12345;
        EXPECT_EQ(Case.Value->TryGetNumber(Int32), Case.Int32 != Fails);
        if (Case.Int32 != Fails)
        {
            EXPECT_EQ(Int32, Case.Int32);
        }
        int16 Int16 = 12345;
        EXPECT_EQ(Case.Value->TryGetNumber(Int16), Case.Int16 != Fails);
        if (Case.Int16 != Fails)
        {
            EXPECT_EQ(Int16, Case.Int16);
        }
        // bBool starts opposite to the expected result, so a successful read has to write it.
        bool bBool = Case.BoolResult != 1;
        EXPECT_EQ(Case.Value->TryGetBool(bBool), Case.BoolResult >= 0);
        if (Case.BoolResult >= 0)
        {
            EXPECT_EQ(bBool, Case.BoolResult == 1);
        }
    }
}

TEST(JsonValueConversions, IntegersRoundHalfAwayFromZeroWithinRange)
{
    constexpr int64 Fails = std::numeric_limits<int64>::min();
    struct FCase
    {
        double Value;
        int64 Int32;
        int64 UInt32;
        int64 Int64;
        bool bInt64;
        uint64 UInt64;
        bool bUInt64;
    };
    const double Two63 = 9223372036854775808.0;
    const double Two64 = 18446744073709551616.0;
    // Range is checked on the unrounded value before rounding half away from zero. 2147483646.5 is
    // within int32, so it rounds up to 2147483647. 2147483647.4 is past the maximum and is
    // refused, even though it would round down to that same maximum. 2^63 is refused for int64 but
    // -2^63 is accepted, and 2^64 is refused even for uint64. NaN and infinity are refused for
    // every type.
    const FCase Cases[] = {
        {17.9, 18, 18, 18, true, 18, true},
        {-3.7, -4, Fails, -4, true, 0, false},
        {-0.3, 0, Fails, 0, true, 0, false}, // an unsigned type refuses any negative number
        {-0.5, -1, Fails, -1, true, 0, false},
        {2147483646.5, 2147483647, 2147483647, 2147483647, true, 2147483647, true},
        {2147483647.4, Fails, 2147483647, 2147483647, true, 2147483647, true},
        {-2147483648.0, std::numeric_limits<int32>::min(), Fails, -2147483648ll, true, 0, false},
        {-2147483648.4, Fails, Fails, -2147483648ll, true, 0, false},
        {4294967295.0, Fails, 4294967295ll, 4294967295ll, true, 4294967295ull, true},
        {4294967295.4, Fails, Fails, 4294967295ll, true, 4294967295ull, true},
        {Two63, Fails, Fails, 0, false, 9223372036854775808ull, true},
        {-Two63, Fails, Fails, std::numeric_limits<int64>::min(), true, 0, false},
        {Two64, Fails, Fails, 0, false, 0, false},
        {std::numeric_limits<double>::quiet_NaN(), Fails, Fails, 0, false, 0, false},
        {std::numeric_limits<double>::infinity(), Fails, Fails, 0, false, 0, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Value);
        const TSharedPtr<FJsonValue> Value = Num(Case.Value);
        int32 Int32 = 7;
        uint32 UInt32 = 7;
        int64 Int64 = 7;
        uint64 UInt64 = 7;
        EXPECT_EQ(Value->TryGetNumber(Int32), Case.Int32 != Fails);
        EXPECT_EQ(Value->TryGetNumber(UInt32), Case.UInt32 != Fails);
        EXPECT_EQ(Value->TryGetNumber(Int64), Case.bInt64);
        EXPECT_EQ(Value->TryGetNumber(UInt64), Case.bUInt64);
        EXPECT_EQ(Int32, Case.Int32 != Fails ? Case.Int32 : 7) << "a refused read leaves its output alone";
        EXPECT_EQ(UInt32, Case.UInt32 != Fails ? Case.UInt32 : 7);
        EXPECT_EQ(Int64, Case.bInt64 ? Case.Int64 : 7);
        EXPECT_EQ(UInt64, Case.bUInt64 ? Case.UInt64 : 7u);
    }
    float Single = 0;
    // Reading into a float narrows to the nearest float, which equals the literal 0.3f.
    EXPECT_TRUE(Num(0.3)->TryGetNumber(Single));
    EXPECT_EQ(Single, 0.3f);
}

// Strings read as int32, uint32, int64 and uint64 through atoi-like parsing, never through their
// number: no rounding, and hexadecimal for uint64 alone.
TEST(JsonValueConversions, StringsReadAsWideIntegersLikeAtoi)
{
    const TSharedPtr<FJsonValue> Half = Str(TEXT("2.5"));
    const TSharedPtr<FJsonValue> Hex = Str(TEXT("0x10"));
    const TSharedPtr<FJsonValue> Negative = Str(TEXT("-7"));
    uint32 UInt32 = 0;
    int64 Int64 = 0;
    uint64 UInt64 = 0;
    // "2.5" is cut at the point rather than rounded, giving 2 for both uint32 and int64.
    EXPECT_TRUE(Half->TryGetNumber(UInt32));
    EXPECT_EQ(UInt32, 2u);
    EXPECT_TRUE(Half->TryGetNumber(Int64));
    EXPECT_EQ(Int64, 2);
    // A hex prefix is parsed only for uint64, where "0x10" gives 16. For int64, parsing stops at
    // the x and gives 0.
    EXPECT_TRUE(Hex->TryGetNumber(Int64));
    EXPECT_EQ(Int64, 0);
    EXPECT_TRUE(Hex->TryGetNumber(UInt64));
    EXPECT_EQ(UInt64, 16u);
    // "-7" read as uint32 wraps modulo 2^32: 4294967296 - 7 = 4294967289.
    EXPECT_TRUE(Negative->TryGetNumber(UInt32));
    EXPECT_EQ(UInt32, 4294967289u);
    uint8 UInt8 = 0;
    EXPECT_FALSE(Negative->TryGetNumber(UInt8)) << "uint8 goes through the number, and -7 is out of its range";
}

TEST(JsonValueAs, ImpossibleKindsLogAndGiveEmptyValues)
{
    // Each As call on the wrong kind logs one error under LogJson naming the actual and requested
    // kind, and returns an empty value: an empty string, 0, false, an empty array, or a valid
    // empty object. Calls that match the kind log nothing, so exactly five errors appear, in call
    // order.
    FLogCapture Log;
    const TSharedPtr<FJsonValue> Array = MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{Num(1)});
    const TSharedPtr<FJsonValue> Null = MakeShared<FJsonValueNull>();
    EXPECT_EQ(Bytes(Array->AsString()), "");
    EXPECT_EQ(Array->AsNumber(), 0.0);
    EXPECT_FALSE(Null->AsBool());
    EXPECT_EQ(Null->AsArray().Num(), 0);
    const TSharedPtr<FJsonObject>& NotAnObject = Str(TEXT("x"))->AsObject();
    ASSERT_TRUE(NotAnObject.IsValid()) << "a wrong-kind AsObject gives an empty object, not a null pointer";
    EXPECT_EQ(NotAnObject->Values.Num(), 0);
    EXPECT_EQ(Array->AsArray().Num(), 1);
    EXPECT_TRUE(Null->IsNull());
    EXPECT_FALSE(Array->IsNull());

    const std::vector<std::string> Errors = Log.Matching("Json Value of type", ELogVerbosity::Error);
    EXPECT_EQ(Errors, (std::vector<std::string>{
                          "Json Value of type 'Array' used as a 'String'.",
                          "Json Value of type 'Array' used as a 'Number'.",
                          "Json Value of type 'Null' used as a 'Boolean'.",
                          "Json Value of type 'Null' used as a 'Array'.",
                          "Json Value of type 'String' used as a 'Object'.",
                      }));
    // Every captured line, not only the matched errors, must be in the LogJson category.
    for (const FCapturedLogLine& Line : Log.GetLines())
    {
        EXPECT_EQ(Line.Category, "LogJson");
    }
}

TEST(JsonObjectFields, SetKeepsOrderReplacesInPlaceAndIgnoresCase)
{
    // Setters keep insertion order. Setting "B" replaces the value of "b" in place, keeping the
    // first spelling and position, so only three fields remain. SetObjectField with nullptr stores
    // a Null value, while SetField with nullptr leaves a field that lookups treat as absent.
    // RemoveField also matches names ignoring case.
    FJsonObject Object;
    Object.SetNumberField(TEXT("b"), 1);
    Object.SetStringField(TEXT("a"), TEXT("x"));
    Object.SetBoolField(TEXT("B"), true); // the same field as "b"
    Object.SetObjectField(TEXT("none"), nullptr);
    ASSERT_EQ(Object.Values.Num(), 3);
    TArray<FString> Keys;
    Object.Values.GetKeys(Keys);
    EXPECT_EQ(Bytes(Keys[0]), "b");
    EXPECT_EQ(Bytes(Keys[1]), "a");
    EXPECT_TRUE(Object.HasTypedField<EJson::Boolean>(TEXT("b")));
    EXPECT_TRUE(Object.HasTypedField<EJson::Null>(TEXT("none")));
    EXPECT_TRUE(Object.HasField(TEXT("A")));
    Object.RemoveField(TEXT("A"));
    EXPECT_FALSE(Object.HasField(TEXT("a")));
    EXPECT_FALSE(Object.TryGetField(TEXT("a")).IsValid());
    Object.SetField(TEXT("empty"), nullptr);
    EXPECT_FALSE(Object.HasField(TEXT("empty"))) << "a field holding no value counts as absent";
}

TEST(JsonObjectFields, GettersOnMissingAndWrongKinds)
{
    FJsonObject Object;
    Object.SetNumberField(TEXT("number"), 17.9);
    Object.SetNumberField(TEXT("negative"), -3.7);
    Object.SetNumberField(TEXT("huge"), 1e12);
    Object.SetStringField(TEXT("text"), TEXT("None"));
    Object.SetStringField(TEXT("numeric"), TEXT("42"));
    Object.SetBoolField(TEXT("flag"), true);
    Object.SetArrayField(TEXT("list"), {Num(40), Num(0), Num(0)});
    const TSharedPtr<FJsonObject> Inner = MakeShared<FJsonObject>();
    Inner->SetBoolField(TEXT("mirror_edit"), true);
    Object.SetObjectField(TEXT("inner"), Inner);

    // The log capture starts after setup, so only the getters' output is counted.
    FLogCapture Log;
    // Conversions the Get*Field readers make without a word.
    // GetIntegerField truncates (a cast of the number) where TryGetNumberField rounds.
    EXPECT_EQ(Object.GetIntegerField(TEXT("number")), 17);
    EXPECT_EQ(Object.GetIntegerField(TEXT("negative")), -3);
    EXPECT_EQ(Object.GetIntegerField(TEXT("numeric")), 42);
    EXPECT_EQ(Object.GetIntegerField(TEXT("huge")), std::numeric_limits<int32>::min());
    // A numeric string converts silently, so "42" gives 42.0 from GetNumberField and 42 from
    // GetIntegerField.
    EXPECT_EQ(Object.GetNumberField(TEXT("numeric")), 42.0);
    EXPECT_EQ(Bytes(Object.GetStringField(TEXT("number"))), "17.9");
    EXPECT_EQ(Bytes(Object.GetStringField(TEXT("flag"))), "true");
    // A nonzero number reads as true.
    EXPECT_TRUE(Object.GetBoolField(TEXT("number")));
    EXPECT_EQ(Object.GetArrayField(TEXT("list")).Num(), 3);
    EXPECT_EQ(Object.GetObjectField(TEXT("inner")), Inner);
    // Object lookup ignores case, so "INNER" finds the same inner object.
    EXPECT_EQ(Object.GetObjectField(TEXT("INNER")), Inner);
    EXPECT_TRUE(Log.GetLines().empty());

    // What cannot be given: a warning for the field, an error for the conversion, an empty value.
    EXPECT_EQ(Bytes(Object.GetStringField(TEXT("missing"))), "");
    EXPECT_EQ(Object.GetNumberField(TEXT("text")), 0.0);
    EXPECT_EQ(Object.GetIntegerField(TEXT("text")), 0);
    EXPECT_EQ(Object.GetArrayField(TEXT("text")).Num(), 0);
    ASSERT_TRUE(Object.GetObjectField(TEXT("list")).IsValid());
    EXPECT_EQ(Object.GetObjectField(TEXT("list"))->Values.Num(), 0);
    // Expected counts: one not-found warning; one wrong-type warning for text over its three
    // calls; one wrong-type warning for each of the two list calls; and six conversion errors in
    // all, two of them for the string "None" used as a number.
    EXPECT_EQ(Log.Matching("Field missing was not found.", ELogVerbosity::Warning).size(), 1u);
    EXPECT_EQ(Log.Matching("Field text is of the wrong type.", ELogVerbosity::Warning).size(), 1u);
    EXPECT_EQ(Log.Matching("Field list is of the wrong type.", ELogVerbosity::Warning).size(), 2u);
    EXPECT_EQ(Log.Matching("Json Value of type 'String' used as a 'Number'.", ELogVerbosity::Error).size(), 2u);
    EXPECT_EQ(Log.Count("used as a", ELogVerbosity::Error), 6u);

    // The TryGet*Field readers say whether, and never log.
    Log.Clear();
    FString String;
    double Number = 0;
    int32 Integer = 0;
    bool bFlag = false;
    const TArray<TSharedPtr<FJsonValue>>* List = nullptr;
    const TSharedPtr<FJsonObject>* Found = nullptr;
    // A number reads as its string form.
    EXPECT_TRUE(Object.TryGetStringField(TEXT("number"), String));
    EXPECT_EQ(Bytes(String), "17.9");
    EXPECT_FALSE(Object.TryGetStringField(TEXT("missing"), String));
    EXPECT_TRUE(Object.TryGetNumberField(TEXT("numeric"), Number));
    EXPECT_EQ(Number, 42.0);
    EXPECT_FALSE(Object.TryGetNumberField(TEXT("text"), Number));
    // The int32 read rounds -3.7 to -4, where GetIntegerField truncated it to -3. It refuses 1e12
    // as out of range, and reads the word "None" as 0 atoi-style.
    EXPECT_TRUE(Object.TryGetNumberField(TEXT("negative"), Integer));
    EXPECT_EQ(Integer, -4);
    EXPECT_FALSE(Object.TryGetNumberField(TEXT("huge"), Integer));
    EXPECT_TRUE(Object.TryGetNumberField(TEXT("text"), Integer)) << "text always reads as an int32";
    EXPECT_EQ(Integer, 0);
    EXPECT_FALSE(Object.TryGetNumberField(TEXT("missing"), Integer));
    EXPECT_TRUE(Object.TryGetBoolField(TEXT("flag"), bFlag));
    EXPECT_TRUE(bFlag);
    // An array cannot serve as a boolean, and an object cannot serve as an array.
    EXPECT_FALSE(Object.TryGetBoolField(TEXT("list"), bFlag));
    EXPECT_TRUE(Object.TryGetArrayField(TEXT("list"), List));
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(List->Num(), 3);
    EXPECT_FALSE(Object.TryGetArrayField(TEXT("inner"), List));
    // The found pointer refers to the stored shared pointer, so it compares equal to Inner. A
    // string field is refused.
    EXPECT_TRUE(Object.TryGetObjectField(TEXT("inner"), Found));
    ASSERT_NE(Found, nullptr);
    EXPECT_EQ(*Found, Inner);
    EXPECT_FALSE(Object.TryGetObjectField(TEXT("text"), Found));
    EXPECT_TRUE(Log.GetLines().empty());
}
