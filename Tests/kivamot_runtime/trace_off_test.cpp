// A process started without -KivamotTrace never writes a trace line, whatever happens later.
#include "kivamot_pose_message.h"
#include "kivamot_trace.h"

#include "EngineTestHelpers.h"
#include "PoseRecordFixture.h"
#include "Misc/CommandLine.h"

TEST(TraceOffTest, NothingIsEverTracedAndTheSwitchIsReadOnce)
{
    FLogCapture Capture;
    FCommandLine::Set(TEXT("-log"));
    EXPECT_FALSE(IsKivamotTraceEnabled());

    TArray<FTransform> Out;
    kivamot::ApplyJointTransformRule(MakePoseRecord(0, 0, 0, 1), 1.0, Out); // 24 unusable rotations
    TraceEvent(TEXT("t=%.3f open_ok port=%d"), 1.0, 7690);

    // Turning the switch on afterwards changes nothing: it was read on the first call.
    FCommandLine::Set(TEXT("-KivamotTrace"));
    EXPECT_FALSE(IsKivamotTraceEnabled());
    TraceEvent(TEXT("t=%.3f open_ok port=%d"), 2.0, 7690);

    EXPECT_EQ(Capture.Count("[RTrace]"), 0u);
    EXPECT_GE(kivamot::GetUnusableRotationCount(), 24);
}
