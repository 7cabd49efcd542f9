// Which unusable rotations are traced depends on where the process-wide count stands, and the count
// is never reset: this test is the only code in its process that moves it, so it always starts from
// zero and always sees the first five lines, whatever other suites do or in which order they run.
#include "kivamot_pose_message.h"

#include "EngineTestHelpers.h"
#include "Misc/CommandLine.h"
#include "PoseRecordFixture.h"

static const bool bTraceCommandLine = FCommandLine::Set(TEXT("-KivamotTrace"));

TEST(UnusableRotationTraceTest, TracesTheFirstFiveCountsAndEveryMultipleOfSixty)
{
    ASSERT_EQ(kivamot::GetUnusableRotationCount(), 0) << "this test needs a process in which nothing counted before it";
    FLogCapture Capture;
    TArray<FTransform> Out;
    // The last joint is usable and not counted: 23 counts per record, count n on bone (n - 1) mod 23.
    QuatMsg Record = MakePoseRecord(0, 0, 0, 1);
    SetJointRotation(Record, 23, 0.5f, 0.5f, 0.5f, 0.5f);
    for (int32 i = 0; i < 10; ++i)
    {
        kivamot::ApplyJointTransformRule(Record, 16777216.0 + 12.3456, Out);
    }
    EXPECT_EQ(kivamot::GetUnusableRotationCount(), 230);
    const std::vector<std::string> Expected = {
        "[RTrace] t=16777228.346 badquat bone=0 total=1",
        "[RTrace] t=16777228.346 badquat bone=1 total=2",
        "[RTrace] t=16777228.346 badquat bone=2 total=3",
        "[RTrace] t=16777228.346 badquat bone=3 total=4",
        "[RTrace] t=16777228.346 badquat bone=4 total=5",
        "[RTrace] t=16777228.346 badquat bone=13 total=60",
        "[RTrace] t=16777228.346 badquat bone=4 total=120",
        "[RTrace] t=16777228.346 badquat bone=18 total=180",
    };
    EXPECT_EQ(Capture.Matching("badquat", ELogVerbosity::Warning), Expected);
}
