/*
 * Tests FName and FText. FName cases: comparison and hashing ignore case while each name keeps its
 * own spelling, empty text and None are one name, a trailing _number is stored apart only when it
 * prints back identically, and over-long text stops the process. FText cases: localised texts
 * carry their namespace and key, and Format fills ordered and named arguments.
 */
#include "UObject/NameTypes.h"
#include "Internationalization/Internationalization.h"

#include "EngineTestHelpers.h"

// LOCTEXT reads this macro, and the tests check that it comes back as each literal's namespace.
#define LOCTEXT_NAMESPACE "EngineCoreTest"

TEST(NameTest, EqualityIgnoresCaseButDisplayKeepsIt)
{
    const FName Upper(TEXT("PELVIS"));
    const FName Lower(TEXT("pelvis"));
    EXPECT_EQ(Upper, Lower);
    EXPECT_EQ(GetTypeHash(Upper), GetTypeHash(Lower));
    EXPECT_EQ(Utf8(Upper.ToString()), "PELVIS");
    EXPECT_EQ(Utf8(Lower.ToString()), "pelvis");
    EXPECT_NE(FName(TEXT("pelvis")), FName(TEXT("pelvis2")));
    // Comparison with a plain string also ignores case.
    EXPECT_TRUE(Lower == TEXT("Pelvis"));
}

TEST(NameTest, NoneAndEmptyAreTheSame)
{
    EXPECT_TRUE(FName().IsNone());
    EXPECT_TRUE(FName(TEXT("")).IsNone());
    EXPECT_TRUE(FName(TEXT("None")).IsNone());
    EXPECT_TRUE(FName(TEXT("none")).IsNone());
    EXPECT_EQ(FName(NAME_None), FName(TEXT("None")));
    EXPECT_EQ(Utf8(FName().ToString()), "None");
    // FNAME_Find only looks the text up, so a name never created comes back as None and is not
    // added.
    EXPECT_TRUE(FName(TEXT("never_made_before_xyz"), FNAME_Find).IsNone());
}

TEST(NameTest, NumberSuffixSplitsOnlyWhenItRoundTrips)
{
    struct FCase
    {
        const TCHAR* Text;
        const char* Plain;
        int32 Number; // internal: suffix + 1, 0 = none
    };
    // Trace: "Bone_12" splits into "Bone" with stored number 13, and "Bone_0" stores 1 because 0
    // means no number. A leading zero, no digits, no plain part, or digits that are not at the end
    // keep the whole text as the plain name.
    const FCase Cases[] = {
        {TEXT("Bone_12"), "Bone", 13},
        {TEXT("Bone_0"), "Bone", 1},
        {TEXT("Bone_012"), "Bone_012", 0}, // leading zero stays in the name
        {TEXT("index_01_l"), "index_01_l", 0},
        {TEXT("Bone_"), "Bone_", 0},
        {TEXT("_7"), "_7", 0},
        {TEXT("spine_03"), "spine_03", 0},
        {TEXT("spine1"), "spine1", 0},
    };
    for (const FCase& Case : Cases)
    {
        const FName Name(Case.Text);
        EXPECT_EQ(Utf8(Name.GetPlainNameString()), Case.Plain) << Utf8(Case.Text);
        EXPECT_EQ(Name.GetNumber(), Case.Number) << Utf8(Case.Text);
        // Every case must print back to exactly its source text, which is the rule the splitting
        // keeps.
        EXPECT_EQ(Name.ToString(), FString(Case.Text)) << "round trip";
    }
    EXPECT_NE(FName(TEXT("Bone_1")), FName(TEXT("Bone_2")));
    // Names that carry numbers differ by number but still ignore case in the plain part.
    EXPECT_EQ(FName(TEXT("bone_2")), FName(TEXT("BONE_2")));
}

TEST(NameTest, JapaneseNamesKeepEveryCodePoint)
{
    const FName Name(TEXT("上半身2"));
    EXPECT_EQ(Name.ToString().GetStdString(), std::u16string(u"上半身2"));
    EXPECT_NE(FName(TEXT("左人指１")), FName(TEXT("左人指1"))); // full-width one is another name
}

// The engine stops on a name of NAME_SIZE characters or more (the number suffix not counted),
// whether the name is being added or only looked up.
TEST(NameDeathTest, TextOfNameSizeOrMoreFailsItsCheck)
{
    // The threadsafe style re-runs the test binary for each death test, so the child does not
    // start from a forked copy of this process's threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const FString Longest = FString::ChrN(NAME_SIZE - 1, TEXT('b'));
    EXPECT_EQ(FName(*Longest).ToString().Len(), NAME_SIZE - 1);
    // Longest plus "_7" is longer than NAME_SIZE - 1 characters yet is accepted, because only the
    // plain part is measured.
    EXPECT_EQ(FName(*(Longest + TEXT("_7"))).GetNumber(), NAME_EXTERNAL_TO_INTERNAL(7)) << "the suffix is not counted";

    const FString TooLong = Longest + TEXT("b");
    // TooLong has exactly NAME_SIZE characters. The wide, find-only, FString, UTF-8,
    // explicit-number and suffixed forms must each fail with a message naming NAME_SIZE.
    EXPECT_DEATH((void)FName(*TooLong), "NAME_SIZE");
    EXPECT_DEATH((void)FName(*TooLong, FNAME_Find), "NAME_SIZE");
    EXPECT_DEATH((void)FName(TooLong), "NAME_SIZE");
    EXPECT_DEATH((void)FName(TCHAR_TO_UTF8(*TooLong)), "NAME_SIZE");
    EXPECT_DEATH((void)FName(*TooLong, NAME_EXTERNAL_TO_INTERNAL(3)), "NAME_SIZE");
    EXPECT_DEATH((void)FName(*(TooLong + TEXT("_7"))), "NAME_SIZE");
}

TEST(TextTest, LocalizedLiteralsCarryNamespaceAndKey)
{
    const FText Text = LOCTEXT("SomeKey", "Hello {0}");
    EXPECT_EQ(Utf8(FTextInspector::GetNamespace(Text).GetValue()), "EngineCoreTest");
    EXPECT_EQ(Utf8(FTextInspector::GetKey(Text).GetValue()), "SomeKey");
    const FText Ns = NSLOCTEXT("KivamotMapData", "ImportJsonParseFailed", "x");
    EXPECT_EQ(Utf8(FTextInspector::GetNamespace(Ns).GetValue()), "KivamotMapData");
    // A text made from a plain string has no key at all.
    EXPECT_FALSE(FTextInspector::GetKey(FText::FromString(TEXT("plain"))).IsSet());
}

TEST(TextTest, FormatFillsOrderedAndNamedArguments)
{
    EXPECT_EQ(Utf8(FText::Format(LOCTEXT("A", "Bone mapping exported to file:\n{0}"), FText::FromString(TEXT("/tmp/a.json"))).ToString()),
              "Bone mapping exported to file:\n/tmp/a.json");
    // Ordered arguments can be reordered and repeated.
    EXPECT_EQ(Utf8(FText::Format(LOCTEXT("B", "{1}-{0}-{1}"), FText::FromString(TEXT("a")), FText::FromString(TEXT("b"))).ToString()), "b-a-b");
    FFormatNamedArguments Named;
    Named.Add(TEXT("Port"), FFormatArgumentValue(7690));
    // The number is printed with grouping, and a named argument that was not supplied stays as
    // written.
    EXPECT_EQ(Utf8(FText::Format(LOCTEXT("C", "port {Port}, {Missing}"), Named).ToString()), "port 7,690, {Missing}");
    // A backquote escapes the brace after it, so the first placeholder prints literally.
    EXPECT_EQ(Utf8(FText::Format(LOCTEXT("D", "`{0`} {0}"), 5).ToString()), "{0} 5");
    EXPECT_EQ(Utf8(FText::AsNumber(1234567).ToString()), "1,234,567");
    EXPECT_EQ(Utf8(FText::AsNumber(-2.5f).ToString()), "-2.5");
    // AsNumber rounds to its default number of fractional digits and drops trailing zeros, so
    // 59.99999 prints as 60.
    EXPECT_EQ(Utf8(FText::AsNumber(59.99999).ToString()), "60");
}

#undef LOCTEXT_NAMESPACE
