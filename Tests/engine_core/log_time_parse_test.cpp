/*
 * Tests logging capture and verbosity, the platform clock and its settable test clock,
 * command-line switch and value parsing, how long replaced command-line text stays alive, and date
 * conversion and formatting. LogTemp's verbosity and the test clock are process-wide, so the tests
 * that change them put them back afterwards: Log verbosity, and a cleared clock.
 */
#include "CoreGlobals.h"
#include "HAL/PlatformTime.h"
#include "Misc/CommandLine.h"
#include "Misc/DateTime.h"
#include "Misc/Parse.h"
#include "StandIn/EngineTestHooks.h"

#include "EngineTestHelpers.h"

#include <thread>
#include <vector>

TEST(LogTest, CaptureSeesVerbosityAndCategoryAndRespectsSuppression)
{
    FLogCapture Capture;
    UE_LOG(LogTemp, Warning, TEXT("[Kivamot] port %d"), 7777);
    // Verbose is below LogTemp's default level, so only the Warning line is captured.
    UE_LOG(LogTemp, Verbose, TEXT("hidden at the default verbosity"));
    ASSERT_EQ(Capture.GetLines().size(), 1u);
    EXPECT_EQ(Capture.GetLines()[0].Text, "[Kivamot] port 7777");
    EXPECT_EQ(Capture.GetLines()[0].Verbosity, ELogVerbosity::Warning);
    EXPECT_EQ(Capture.GetLines()[0].Category, "LogTemp");

    LogTemp.SetVerbosity(ELogVerbosity::Error);
    EXPECT_FALSE(UE_LOG_ACTIVE(LogTemp, Warning));
    UE_LOG(LogTemp, Warning, TEXT("suppressed"));
    // Verbosity goes back to Log so that later tests logging to LogTemp are not suppressed.
    LogTemp.SetVerbosity(ELogVerbosity::Log);
    EXPECT_EQ(Capture.Count("suppressed"), 0u);
}

TEST(LogTest, LinesFromManyThreadsAllArrive)
{
    FLogCapture Capture;
    std::vector<std::thread> Threads;
    for (int32 t = 0; t < 4; ++t)
    {
        Threads.emplace_back([t] {
            for (int32 i = 0; i < 200; ++i)
            {
                UE_LOG(LogTemp, Log, TEXT("thread %d line %d"), t, i);
            }
        });
    }
    for (std::thread& T : Threads)
    {
        T.join();
    }
    // Four threads of 200 lines each must give 800 captured lines, with none lost to concurrent
    // writes.
    EXPECT_EQ(Capture.Count("thread "), 800u);
}

TEST(TimeTest, PlatformSecondsCarryTheBaseAndTheTestClockOverridesThem)
{
    EXPECT_GT(FPlatformTime::Seconds(), 16777216.0);
    UE::StandIn::SetTestClock(16777216.0 + 100.0);
    // Trace: the clock is set to the base plus 100, 16777316, and advancing it by 60.5 gives
    // 16777376.5.
    EXPECT_DOUBLE_EQ(FPlatformTime::Seconds(), 16777316.0);
    UE::StandIn::AdvanceTestClock(60.5);
    EXPECT_NEAR(FPlatformTime::Seconds(), 16777376.5, 1e-6);
    // A frozen time reads back exactly as set, so tests can sit on a threshold's edge.
    for (const double Frozen : {16777216.04, 16777216.051, 1.003})
    {
        UE::StandIn::SetTestClock(Frozen);
        EXPECT_EQ(FPlatformTime::Seconds(), Frozen);
    }
    UE::StandIn::ClearTestClock();
    const double A = FPlatformTime::Seconds();
    const double B = FPlatformTime::Seconds();
    // Once the test clock is cleared, two readings in a row must not go backwards.
    EXPECT_LE(A, B);
}

TEST(ParseTest, ParamMatchesWholeSwitchTokensOnly)
{
    struct FCase
    {
        const TCHAR* CommandLine;
        bool bExpected;
    };
    const FCase Cases[] = {
        {TEXT("-KivamotTrace"), true},
        {TEXT("Project.uproject -game -kivamottrace"), true},
        {TEXT("/KivamotTrace -log"), true},
        {TEXT("-KivamotTraceOff"), false},
        {TEXT("foo-KivamotTrace"), false},
        {TEXT("KivamotTrace"), false},
        {TEXT(""), false},
    };
    for (const FCase& Case : Cases)
    {
        // Only whole tokens that start with - or / match, and case is ignored. A longer switch,
        // one joined to the text before it, one without a prefix, and an empty line do not match.
        EXPECT_EQ(FParse::Param(Case.CommandLine, TEXT("KivamotTrace")), Case.bExpected) << Utf8(Case.CommandLine);
    }
    int32 Port = 0;
    EXPECT_TRUE(FParse::Value(TEXT("-log -Port=7777 -x"), TEXT("Port="), Port));
    EXPECT_EQ(Port, 7777);
    FString Host;
    EXPECT_TRUE(FParse::Value(TEXT("-Host=\"my pc\""), TEXT("Host="), Host));
    // The quotes are stripped and the space inside them is kept.
    EXPECT_EQ(Utf8(Host), "my pc");
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// AddressSanitizer builds include the leak checker; clang reports it through __has_feature and GCC
// through __SANITIZE_ADDRESS__, so either one sets the flag.
#define KIVAMOT_TEST_HAS_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define KIVAMOT_TEST_HAS_LSAN 1
#endif
#ifdef KIVAMOT_TEST_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

// Get() hands out a pointer that callers may keep, so replaced command lines stay alive; they must
// still be held somewhere, or every Set is a leak the leak checker reports at exit.
TEST(CommandLineTest, ReplacedTextStaysValidAndIsNoLeak)
{
    FCommandLine::Set(TEXT("-first"));
    const TCHAR* First = FCommandLine::Get();
    FCommandLine::Set(TEXT("-second"));
    FCommandLine::Append(TEXT(" -third"));
    // The pointer taken before the second Set still reads the old text, while Append extends the
    // current text.
    EXPECT_EQ(Utf8(First), "-first");
    EXPECT_EQ(Utf8(FCommandLine::Get()), "-second -third");
#ifdef KIVAMOT_TEST_HAS_LSAN
    // A nonzero result means leaks were found, which is how a replaced command line that nothing
    // holds would show up.
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
}

TEST(DateTimeTest, UnixTimestampsAndFormatting)
{
    const FDateTime Leap(2024, 2, 29, 13, 5, 9);
    // A leap day checks the timestamp together with the default and custom formats.
    EXPECT_EQ(Leap.ToUnixTimestamp(), 1709211909);
    EXPECT_EQ(Utf8(Leap.ToString()), "2024.02.29-13.05.09");
    EXPECT_EQ(Utf8(Leap.ToString(TEXT("%Y%m%d_%H%M%S"))), "20240229_130509");
    EXPECT_GT(FDateTime::UtcNow().ToUnixTimestamp(), 1700000000);
}
