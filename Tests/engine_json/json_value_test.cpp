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
TSharedPtr<FJsonValue> Str(const TCHAR* Value) { return MakeShared<FJsonValueString>(FString(Value)); }
TSharedPtr<FJsonValue> Num(double Value) { return MakeShared<FJsonValueNumber>(Value); }
TSharedPtr<FJsonValue> Bool(bool Value) { return MakeShared<FJsonValueBoolean>(Value); }
}

TEST(JsonValueConversions, StringsNumbersAndBooleansAcrossKinds)
{
    struct FCase
    {
        const char* Name;
        TSharedPtr<FJsonValue> Value;
        const char* AsString; // nullptr: TryGetString fails
        bool bHasNumber;
        double AsNumber;
        int BoolResult; // -1: TryGetBool fails
    };
    const FCase Cases[] = {
        {"numeric string", Str(TEXT("17.9")), "17.9", true, 17.9, -1},
        {"exponent string", Str(TEXT("-1e3")), "-1e3", true, -1000.0, -1},
        {"word", Str(TEXT("pelvis")), "pelvis", false, 0, -1},
        {"number with text after it", Str(TEXT("12abc")), "12abc", false, 0, -1},
        {"spaced number", Str(TEXT(" 12")), " 12", false, 0, -1},
        {"empty string", Str(TEXT("")), "", false, 0, -1},
        {"infinity as text", Str(TEXT("inf")), "inf", false, 0, -1},
        {"out-of-range text", Str(TEXT("1e400")), "1e400", false, 0, -1},
        {"true in capitals", Str(TEXT("TRUE")), "TRUE", false, 0, 1},
        {"false", Str(TEXT("false")), "false", false, 0, 0},
        {"whole number", Num(1000), "1000", true, 1000, 1},
        {"fraction", Num(17.9), "17.9", true, 17.9, 1},
        {"negative zero", Num(-0.0), "-0", true, -0.0, 0},
        {"large", Num(1e300), "1e+300", true, 1e300, 1},
        {"small", Num(0.0001), "1e-04", true, 0.0001, 1},
        {"true", Bool(true), "true", true, 1, 1},
        {"false boolean", Bool(false), "false", true, 0, 0},
        {"null", MakeShared<FJsonValueNull>(), nullptr, false, 0, -1},
        {"array", MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{Num(1)}), nullptr, false, 0, -1},
        {"object", MakeShared<FJsonValueObject>(MakeShared<FJsonObject>()), nullptr, false, 0, -1},
    };
    for (const FCase& Case : Cases)
    {
        FString String;
        EXPECT_EQ(Case.Value->TryGetString(String), Case.AsString != nullptr) << Case.Name;
        if (Case.AsString)
        {
            EXPECT_EQ(Bytes(String), Case.AsString) << Case.Name;
        }
        double Number = 12345.0;
        EXPECT_EQ(Case.Value->TryGetNumber(Number), Case.bHasNumber) << Case.Name;
        if (Case.bHasNumber)
        {
            EXPECT_EQ(Number, Case.AsNumber) << Case.Name;
            EXPECT_EQ(std::signbit(Number), std::signbit(Case.AsNumber)) << Case.Name;
        }
        bool bBool = false;
        EXPECT_EQ(Case.Value->TryGetBool(bBool), Case.BoolResult >= 0) << Case.Name;
        if (Case.BoolResult >= 0)
        {
            EXPECT_EQ(bBool, Case.BoolResult == 1) << Case.Name;
        }
    }
}

TEST(JsonValueConversions, IntegersTruncateTowardZeroWithinRange)
{
    struct FCase
    {
        double Value;
        bool bInt32;
        int32 Int32;
        bool bUInt32;
        uint32 UInt32;
        bool bInt64;
        int64 Int64;
    };
    const double Two63 = 9223372036854775808.0;
    const FCase Cases[] = {
        {17.9, true, 17, true, 17, true, 17},
        {-3.7, true, -3, false, 0, true, -3},
        {-0.5, true, 0, true, 0, true, 0},
        {2147483647.9, true, 2147483647, true, 2147483647u, true, 2147483647},
        {2147483648.0, false, 0, true, 2147483648u, true, 2147483648ll},
        {-2147483648.9, true, std::numeric_limits<int32>::min(), false, 0, true, -2147483648ll},
        {-2147483649.0, false, 0, false, 0, true, -2147483649ll},
        {4294967296.0, false, 0, false, 0, true, 4294967296ll},
        {Two63, false, 0, false, 0, false, 0},
        {-Two63, false, 0, false, 0, true, std::numeric_limits<int64>::min()},
        {std::numeric_limits<double>::quiet_NaN(), false, 0, false, 0, false, 0},
        {std::numeric_limits<double>::infinity(), false, 0, false, 0, false, 0},
    };
    for (const FCase& Case : Cases)
    {
        const TSharedPtr<FJsonValue> Value = Num(Case.Value);
        int32 Int32 = 0;
        uint32 UInt32 = 0;
        int64 Int64 = 0;
        EXPECT_EQ(Value->TryGetNumber(Int32), Case.bInt32) << Case.Value;
        EXPECT_EQ(Value->TryGetNumber(UInt32), Case.bUInt32) << Case.Value;
        EXPECT_EQ(Value->TryGetNumber(Int64), Case.bInt64) << Case.Value;
        EXPECT_EQ(Int32, Case.Int32) << Case.Value;
        EXPECT_EQ(UInt32, Case.UInt32) << Case.Value;
        EXPECT_EQ(Int64, Case.Int64) << Case.Value;
    }
    float Single = 0;
    EXPECT_TRUE(Num(0.3)->TryGetNumber(Single));
    EXPECT_EQ(Single, 0.3f);
}

TEST(JsonValueAs, ImpossibleKindsLogAndGiveEmptyValues)
{
    FLogCapture Log;
    const TSharedPtr<FJsonValue> Array = MakeShared<FJsonValueArray>(TArray<TSharedPtr<FJsonValue>>{Num(1)});
    const TSharedPtr<FJsonValue> Null = MakeShared<FJsonValueNull>();
    EXPECT_EQ(Bytes(Array->AsString()), "");
    EXPECT_EQ(Array->AsNumber(), 0.0);
    EXPECT_FALSE(Null->AsBool());
    EXPECT_EQ(Null->AsArray().Num(), 0);
    EXPECT_FALSE(Str(TEXT("x"))->AsObject().IsValid());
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
    for (const FCapturedLogLine& Line : Log.GetLines())
    {
        EXPECT_EQ(Line.Category, "LogJson");
    }
}

TEST(JsonObjectFields, SetKeepsOrderReplacesInPlaceAndIgnoresCase)
{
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

    FLogCapture Log;
    // Conversions the Get*Field readers make without a word.
    EXPECT_EQ(Object.GetIntegerField(TEXT("number")), 17);
    EXPECT_EQ(Object.GetIntegerField(TEXT("negative")), -3);
    EXPECT_EQ(Object.GetNumberField(TEXT("numeric")), 42.0);
    EXPECT_EQ(Bytes(Object.GetStringField(TEXT("number"))), "17.9");
    EXPECT_EQ(Bytes(Object.GetStringField(TEXT("flag"))), "true");
    EXPECT_TRUE(Object.GetBoolField(TEXT("number")));
    EXPECT_EQ(Object.GetArrayField(TEXT("list")).Num(), 3);
    EXPECT_EQ(Object.GetObjectField(TEXT("inner")), Inner);
    EXPECT_EQ(Object.GetObjectField(TEXT("INNER")), Inner);
    EXPECT_TRUE(Log.GetLines().empty());

    // What cannot be given: a warning for the field, an error for the conversion, an empty value.
    EXPECT_EQ(Bytes(Object.GetStringField(TEXT("missing"))), "");
    EXPECT_EQ(Object.GetNumberField(TEXT("text")), 0.0);
    EXPECT_EQ(Object.GetIntegerField(TEXT("huge")), 0);
    EXPECT_EQ(Object.GetArrayField(TEXT("text")).Num(), 0);
    EXPECT_FALSE(Object.GetObjectField(TEXT("list")).IsValid());
    EXPECT_EQ(Log.Matching("Field missing was not found.", ELogVerbosity::Warning).size(), 1u);
    EXPECT_EQ(Log.Matching("Field text is of the wrong type.", ELogVerbosity::Warning).size(), 1u);
    EXPECT_EQ(Log.Matching("Field list is of the wrong type.", ELogVerbosity::Warning).size(), 1u);
    EXPECT_EQ(Log.Matching("Field huge is not a number that fits a 32-bit integer.", ELogVerbosity::Error).size(), 1u);
    EXPECT_EQ(Log.Count("used as a", ELogVerbosity::Error), 4u);

    // The TryGet*Field readers say whether, and never log.
    Log.Clear();
    FString String;
    double Number = 0;
    int32 Integer = 0;
    bool bFlag = false;
    const TArray<TSharedPtr<FJsonValue>>* List = nullptr;
    const TSharedPtr<FJsonObject>* Found = nullptr;
    EXPECT_TRUE(Object.TryGetStringField(TEXT("number"), String));
    EXPECT_EQ(Bytes(String), "17.9");
    EXPECT_FALSE(Object.TryGetStringField(TEXT("missing"), String));
    EXPECT_TRUE(Object.TryGetNumberField(TEXT("numeric"), Number));
    EXPECT_EQ(Number, 42.0);
    EXPECT_FALSE(Object.TryGetNumberField(TEXT("text"), Number));
    EXPECT_TRUE(Object.TryGetNumberField(TEXT("negative"), Integer));
    EXPECT_EQ(Integer, -3);
    EXPECT_FALSE(Object.TryGetNumberField(TEXT("huge"), Integer));
    EXPECT_TRUE(Object.TryGetBoolField(TEXT("flag"), bFlag));
    EXPECT_TRUE(bFlag);
    EXPECT_FALSE(Object.TryGetBoolField(TEXT("list"), bFlag));
    EXPECT_TRUE(Object.TryGetArrayField(TEXT("list"), List));
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(List->Num(), 3);
    EXPECT_FALSE(Object.TryGetArrayField(TEXT("inner"), List));
    EXPECT_TRUE(Object.TryGetObjectField(TEXT("inner"), Found));
    ASSERT_NE(Found, nullptr);
    EXPECT_EQ(*Found, Inner);
    EXPECT_FALSE(Object.TryGetObjectField(TEXT("text"), Found));
    EXPECT_TRUE(Log.GetLines().empty());
}
