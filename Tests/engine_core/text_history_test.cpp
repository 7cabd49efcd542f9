// A formatted text remembers the localisable pattern it came from, as localisation tools read it.
#include "Internationalization/Text.h"

#include "EngineTestHelpers.h"

#define LOCTEXT_NAMESPACE "TextHistoryTest"

// A formatted text is not a localisable literal itself, yet GetHistoricFormatData still reports
// its source pattern, with namespace and key, and its arguments.
TEST(TextHistory, FormattedTextsKeepTheirPatternAndArguments)
{
    const FText Ordered = FText::Format(LOCTEXT("Saved", "Saved to:\n{0} ({1})"), FText::FromString(TEXT("/tmp/a.json")), 3);
    EXPECT_EQ(Utf8(Ordered.ToString()), "Saved to:\n/tmp/a.json (3)");
    EXPECT_FALSE(FTextInspector::GetKey(Ordered).IsSet()) << "the result itself is not a localisable literal";

    TArray<FHistoricTextFormatData> History;
    Ordered.GetHistoricFormatData(History);
    ASSERT_EQ(History.Num(), 1);
    EXPECT_EQ(Utf8(History[0].FormattedText.ToString()), "Saved to:\n/tmp/a.json (3)");
    EXPECT_EQ(Utf8(History[0].SourceFmt.ToString()), "Saved to:\n{0} ({1})");
    EXPECT_EQ(Utf8(FTextInspector::GetNamespace(History[0].SourceFmt).Get(FString())), "TextHistoryTest");
    EXPECT_EQ(Utf8(FTextInspector::GetKey(History[0].SourceFmt).Get(FString())), "Saved");
    // Ordered arguments are stored under their positions written as names, "0" and "1".
    ASSERT_EQ(History[0].Arguments.Num(), 2);
    EXPECT_EQ(Utf8(History[0].Arguments.FindChecked(TEXT("0")).ToFormattedString()), "/tmp/a.json");
    EXPECT_EQ(Utf8(History[0].Arguments.FindChecked(TEXT("1")).ToFormattedString()), "3");

    FFormatNamedArguments Named;
    Named.Add(TEXT("Count"), 24);
    TArray<FHistoricTextFormatData> NamedHistory;
    // A pattern with an explicit namespace and named arguments keeps its key the same way.
    FText::Format(NSLOCTEXT("Other", "Loaded", "Loaded {Count} bones"), Named).GetHistoricFormatData(NamedHistory);
    ASSERT_EQ(NamedHistory.Num(), 1);
    EXPECT_EQ(Utf8(FTextInspector::GetKey(NamedHistory[0].SourceFmt).Get(FString())), "Loaded");

    TArray<FHistoricTextFormatData> None;
    LOCTEXT("Plain", "plain").GetHistoricFormatData(None);
    FText::FromString(TEXT("x")).GetHistoricFormatData(None);
    // A plain literal and a text made from a string have no format history, so the shared array is
    // still empty after both calls.
    EXPECT_EQ(None.Num(), 0);
}

#undef LOCTEXT_NAMESPACE
