/*
 * Checks ParseCaptureAppOptions three ways: the defaults with no arguments, every option read into
 * its field, and a table of bad command lines, each of which must give no options and an error
 * containing a given fragment.
 */
#include "KivamotCaptureOptions.h"

#include <gtest/gtest.h>

#include <vector>

namespace kivamot::capture
{
namespace
{
// Takes the vector by value so that tests can pass brace lists of string literals.
FCaptureOptionsResult Parse(std::vector<std::string_view> Args)
{
    return ParseCaptureAppOptions(Args);
}
} // namespace

TEST(CaptureAppOptions, DefaultsListenLocallyOn7690AtSixtyHertz)
{
    const FCaptureOptionsResult Result = Parse({});
    // The ASSERT stops the test before empty Options is dereferenced, and it prints the parser's
    // error.
    ASSERT_TRUE(Result.Options) << Result.Error;
    EXPECT_EQ(Result.Options->Host, "127.0.0.1");
    EXPECT_EQ(Result.Options->Port, 7690);
    EXPECT_EQ(Result.Options->RateHz, 60u);
    EXPECT_EQ(Result.Options->Motion, "walk");
    // The stall and disconnect faults stay empty unless given.
    EXPECT_FALSE(Result.Options->Faults.StallAfterSeconds);
    EXPECT_FALSE(Result.Options->Faults.DisconnectAfterSeconds);
}

TEST(CaptureAppOptions, ReadsEveryOption)
{
    const FCaptureOptionsResult Result =
        Parse({"--host", "0.0.0.0", "--port", "0", "--rate", "1000", "--motion", "wave", "--bvh", "walk.bvh",
               "--bvh-map", "walk.map", "--status-every", "0.5", "--jitter-ms", "2.5", "--drop-every", "7", "--bad-quat-every", "11",
               "--stall-after", "1.5", "--stall-for", "0.25", "--disconnect-after", "3"});
    ASSERT_TRUE(Result.Options) << Result.Error;
    const FCaptureAppOptions& O = *Result.Options;
    EXPECT_EQ(O.Host, "0.0.0.0");
    EXPECT_EQ(O.Port, 0);
    EXPECT_EQ(O.RateHz, 1000u);
    EXPECT_EQ(O.Motion, "wave");
    EXPECT_EQ(O.BvhPath, "walk.bvh");
    EXPECT_EQ(O.BvhMapPath, "walk.map");
    EXPECT_EQ(O.StatusEverySeconds, 0.5);
    EXPECT_EQ(O.Faults.JitterMs, 2.5);
    EXPECT_EQ(O.Faults.DropEvery, 7u);
    EXPECT_EQ(O.Faults.BadQuatEvery, 11u);
    EXPECT_EQ(O.Faults.StallAfterSeconds, 1.5);
    EXPECT_EQ(O.Faults.StallForSeconds, 0.25);
    EXPECT_EQ(O.Faults.DisconnectAfterSeconds, 3.0);
}

struct FBadArguments
{
    // Args is the command line without the program name; Fragment is text the error message must
    // contain.
    std::vector<std::string_view> Args;
    const char* Fragment;
};

// Prints the arguments separated by spaces, so a failing case shows its command line.
void PrintTo(const FBadArguments& Case, std::ostream* Out)
{
    for (std::string_view Arg : Case.Args)
    {
        *Out << Arg << ' ';
    }
}

class CaptureAppOptionsBad : public testing::TestWithParam<FBadArguments>
{
};

TEST_P(CaptureAppOptionsBad, RefusesWithAReason)
{
    const FCaptureOptionsResult Result = Parse(GetParam().Args);
    // A refused command line must leave Options empty, not partly filled.
    EXPECT_FALSE(Result.Options);
    EXPECT_NE(Result.Error.find(GetParam().Fragment), std::string::npos) << Result.Error;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureAppOptionsBad,
    testing::Values(FBadArguments{{"--rate", "0"}, "--rate expects"}, FBadArguments{{"--rate", "8001"}, "--rate expects"},
                    FBadArguments{{"--rate", "60Hz"}, "got '60Hz'"}, FBadArguments{{"--port", "65536"}, "--port expects"},
                    FBadArguments{{"--port", "-1"}, "--port expects"}, FBadArguments{{"--motion", "run"}, "tpose, idle"},
                    FBadArguments{{"--drop-every", "0"}, "1 or more"}, FBadArguments{{"--jitter-ms", "nan"}, "--jitter-ms"},
                    FBadArguments{{"--stall-after", "1"}, "go together"}, FBadArguments{{"--stall-for", "1"}, "go together"},
                    FBadArguments{{"--disconnect-after", "-2"}, "seconds"}, FBadArguments{{"--rate"}, "--rate needs a value"},
                    FBadArguments{{"--bvh-map", "walk.map"}, "--bvh-map needs --bvh"},
                    FBadArguments{{"--bogus", "1"}, "unknown argument '--bogus'"},
                    FBadArguments{{"stray"}, "unknown argument 'stray'"}));
} // namespace kivamot::capture
