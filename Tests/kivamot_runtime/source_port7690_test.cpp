// Connection failures, the fallback to 7690 and the log throttle. These need 7690 to be free, or
// held by a capture application of the test's own.
#include "Misc/CommandLine.h"
#include "SourceFixture.h"

// A static initializer sets -KivamotTrace on the command line before any test runs, so the
// [RTrace] lines counted below are written.
static const bool bTraceCommandLine = FCommandLine::Set(TEXT("-KivamotTrace"));

namespace
{
// At this offset a trace time prints as t=16786216.000, the value the expectations look for.
constexpr double T0 = 16777216.0 + 9000.0;
using FSourcePortTest = FSourceFixture;
}

// A source on a custom port that fails to open moves itself to 7690 on that failure.
TEST_F(FSourcePortTest, CustomPortFallsBackOnceThenFailuresAreThrottled)
{
    FLogCapture Capture;
    UE::StandIn::SetTestClock(T0);
    FKivamotSourcePtr Source = MakeIdleSource(7777);
    EXPECT_FALSE(Source->open());
    EXPECT_EQ(Source->GetPort(), 7690);
    EXPECT_EQ(Capture.Matching("falling back", ELogVerbosity::Warning),
              std::vector<std::string>{"[Kivamot] No mocap data on custom port 7777 after several attempts; falling back to 7690. "
                                       "If your Kivamot app listens on 7777, reconnect from the control panel."});
    EXPECT_EQ(Capture.Count("open_fail"), 0u) << "the fallback path traces nothing";

    // The second failure is on 7690 itself. It logs one warning and one open_fail trace, still at
    // T0.
    EXPECT_FALSE(Source->open());
    EXPECT_EQ(Capture.Count("Kivamot SDK Open failed on localhost:7690 (ret: ", ELogVerbosity::Warning), 1u);
    EXPECT_EQ(Capture.Count("[RTrace] t=16786216.000 open_fail port=7690 ret="), 1u);
    // Failures at 59 s and at exactly 60 s after the logged one stay silent; one at 60.5 s logs
    // again.
    UE::StandIn::SetTestClock(T0 + 59.0);
    EXPECT_FALSE(Source->open());
    UE::StandIn::SetTestClock(T0 + 60.0);
    EXPECT_FALSE(Source->open());
    EXPECT_EQ(Capture.Count("Kivamot SDK Open failed"), 1u) << "at most once a minute";
    UE::StandIn::SetTestClock(T0 + 60.5);
    EXPECT_FALSE(Source->open());
    EXPECT_EQ(Capture.Count("Kivamot SDK Open failed"), 2u);
    EXPECT_EQ(Capture.Count("falling back"), 1u) << "the fallback happens once";
}

TEST_F(FSourcePortTest, SuccessResetsTheThrottle)
{
    FLogCapture Capture;
    UE::StandIn::SetTestClock(T0);
    FKivamotSourcePtr Source = MakeIdleSource(7690);
    EXPECT_FALSE(Source->open());
    EXPECT_FALSE(Source->open());
    EXPECT_EQ(Capture.Count("Kivamot SDK Open failed"), 1u);

    uint16 Port = 7690;
    // StartApp takes the port in and reports the one it got. The assert makes sure the app really
    // holds 7690.
    auto App = StartApp(Port);
    ASSERT_EQ(Port, 7690);
    EXPECT_TRUE(Source->open());
    EXPECT_EQ(Capture.Count("[RTrace] t=16786216.000 open_ok port=7690"), 1u);
    App->Signal(SIGKILL);
    App->Wait();
    ASSERT_TRUE(WaitUntil([&] { return !Source->IsPortOpen(); })) << "the lost connection clears the open flag";
    // The test clock is still at T0, well inside the minute, yet this failure logs because the
    // success in between reset the throttle.
    EXPECT_FALSE(Source->open());
    EXPECT_EQ(Capture.Count("Kivamot SDK Open failed"), 2u) << "logged at once after a success";
}

TEST_F(FSourcePortTest, ManualStartWithANewPortAllowsAnotherFallback)
{
    FLogCapture Capture;
    // A running source retries on its own thread, so each expectation waits for the log rather
    // than calling open.
    FKivamotSourcePtr Source = MakeRunningSource(7777);
    ASSERT_TRUE(WaitUntil([&] { return Capture.Count("custom port 7777") == 1; }));
    // A manual start on another custom port clears the one-time fallback, so 7778 gets its own
    // warning.
    EXPECT_TRUE(Source->ManualStart(7778));
    ASSERT_TRUE(WaitUntil([&] { return Capture.Count("custom port 7778") == 1; }));
    // The warning comes before the port moves to 7690, on the source's thread.
    EXPECT_TRUE(WaitUntil([&] { return Source->GetPort() == 7690; })) << Source->GetPort();
}
