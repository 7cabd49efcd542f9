// The statistics trace line. Its counters are totals since the module loaded, shared by every node,
// so this runs in a process where nothing evaluated before it.
#include "PoseNodeFixture.h"

#include "Misc/CommandLine.h"

#include <string>

static const bool bTraceCommandLine = FCommandLine::Set(TEXT("-KivamotTrace"));

namespace
{
QuatMsg RootTurnedBy(float Degrees)
{
    QuatMsg Record = MakeRecord(FQuat::Identity);
    const FQuat Turn(FVector(0.f, 0.f, 1.f), FMath::DegreesToRadians(Degrees));
    SetJointRotation(Record, 0, Turn.X, Turn.Y, Turn.Z, Turn.W);
    return Record;
}
}

TEST_F(FPoseNodeFixture, EverySixtiethLiveOrHoldEvaluationTracesTheTotalsAndTheLargestRootStepSinceTheLastLine)
{
    FDrivenCharacter C(MakeSpine());
    C.Node.ResumeBlendSeconds = 0.f;
    C.Install();
    FLogCapture Capture;

    // 45 live frames, the root turning 1 degree a frame except one 10 degree step; then 15 held.
    float Angle = 0.f;
    for (int32 Frame = 0; Frame < 45; ++Frame)
    {
        Angle += Frame == 20 ? 10.f : 1.f;
        Deliver(RootTurnedBy(Angle));
        C.Frame(1.f / 60.f);
    }
    SetTime(T0 + 0.3);
    for (int32 Frame = 0; Frame < 15; ++Frame)
    {
        C.Frame(1.f / 60.f);
    }
    auto Lines = Capture.Matching(" stats ");
    ASSERT_EQ(Lines.size(), 1u);
    EXPECT_EQ(Lines[0], "[RTrace] t=16777300.300 stats live=45 hold=15 maxstep=10.0");

    // 60 more live frames at 4 degrees a step; one of them flips the quaternion's sign, which is the
    // same rotation and no step. The 10 degree step belongs to the previous window.
    SetTime(T0 + 1.0);
    for (int32 Frame = 0; Frame < 60; ++Frame)
    {
        Angle += 4.f;
        QuatMsg Record = RootTurnedBy(Angle);
        if (Frame == 30)
        {
            Angle -= 4.f;
            Record = RootTurnedBy(Angle);
            for (float& Component : Record.quat[0])
            {
                Component = -Component;
            }
        }
        Deliver(Record);
        C.Frame(1.f / 60.f);
    }
    Lines = Capture.Matching(" stats ");
    ASSERT_EQ(Lines.size(), 2u);
    EXPECT_EQ(Lines[1], "[RTrace] t=16777301.000 stats live=105 hold=15 maxstep=4.0");
}
