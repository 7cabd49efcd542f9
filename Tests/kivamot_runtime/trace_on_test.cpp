/*
 * Sets -KivamotTrace in a static initializer, so the switch is on before any test reads it. The
 * tests then check the prefix, verbosity and category of a trace line, and that a long body is
 * cut.
 */
#include "kivamot_trace.h"

#include "EngineTestHelpers.h"
#include "Misc/CommandLine.h"

static const bool bTraceCommandLine = FCommandLine::Set(TEXT("-KivamotTrace"));

TEST(TraceTest, LinesGoToLogTempAsWarningsWithTheirPrefix)
{
    FLogCapture Capture;
    ASSERT_TRUE(IsKivamotTraceEnabled());
    const FString Subject(TEXT("kivamot"));
    // 16777216.5 must print as 16777216.500, so the time keeps its fraction at this size.
    TraceEvent(TEXT("t=%.3f subject_add %s"), 16777216.5, *Subject);
    const auto Lines = Capture.GetLines();
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].Text, "[RTrace] t=16777216.500 subject_add kivamot");
    EXPECT_EQ(Lines[0].Verbosity, ELogVerbosity::Warning);
    EXPECT_EQ(Lines[0].Category, "LogTemp");
}

TEST(TraceTest, LongLinesAreCutAt1023Characters)
{
    FLogCapture Capture;
    const FString Long = FString::ChrN(3000, TEXT('x'));
    TraceEvent(TEXT("t=%.3f %s"), 1.0, *Long);
    const auto Lines = Capture.Matching("[RTrace] t=1.000 x");
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0].size(), std::string("[RTrace] ").size() + 1023);
}
