/*
 * Checks the capture skeleton and its built-in motions: the joint table's parent order and unit
 * T-pose bone directions, the joint positions computed from a default pose, the packing of a pose
 * into the wire record, and what each motion source samples over time. The parameterised suite
 * runs idle, walk and wave through the same upright-body checks at every sample time, while
 * T-pose, walking and name parsing each get a test of their own.
 */
#include "KivamotCaptureMotion.h"

#include <gtest/gtest.h>

namespace kivamot::capture
{
namespace
{
// Pairs the name that Describe and the generated test name must show with the enum value handed to
// MakeBuiltInMotion.
struct FMotionCase
{
    const char* Name;
    EBuiltInMotion Motion;
};

// Lets gtest print a case by its name in failure messages instead of as raw bytes.
void PrintTo(const FMotionCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class BuiltInMotion : public testing::TestWithParam<FMotionCase>
{
};

// Times that hit different phases of every motion's cycles, including long after the start.
constexpr double SampleTimes[] = {0.0, 0.13, 0.41, 0.77, 1.9, 3.3, 61.7, 3600.25};
} // namespace

TEST(CaptureSkeleton, JointTableIsOrderedParentsFirst)
{
    // Each entry is the expected parent of the joint at that index; every parent index is below
    // its child's, the order the test name asks for.
    const int Parents[JointCount] = {-1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 12, 13, 14, 16, 17, 18, 19, 20, 21};
    for (int Joint = 0; Joint < JointCount; ++Joint)
    {
        EXPECT_EQ(CaptureJoints[Joint].Parent, Parents[Joint]) << CaptureJoints[Joint].Name;
        // Every T-pose bone direction must be a unit vector, within 1e-12.
        EXPECT_NEAR(TPoseBoneDirection(Joint).Length(), 1.0, 1e-12);
    }
    EXPECT_EQ(CaptureJoints[LElbow].Name, "l_elbow");
    EXPECT_EQ(CaptureJoints[RHand].Name, "r_hand");
}

TEST(CaptureSkeleton, TPoseHasArmsOutLeftOnMinusY)
{
    // A default-constructed pose is checked as the T-pose: each hand lies more than 0.5 past its
    // shoulder sideways, the left one toward -Y.
    const std::array<FVec3, JointCount> P = ComputeJointPositions(FCapturePose{});
    EXPECT_LT(P[LHand].Y, P[LShoulder].Y - 0.5);
    EXPECT_GT(P[RHand].Y, P[RShoulder].Y + 0.5);
    EXPECT_NEAR(P[LHand].Z, P[LShoulder].Z, 1e-12);
    EXPECT_GT(P[Head].Z, 1.5);
    EXPECT_LT(P[LFoot].Z, 0.05);
    EXPECT_GT(P[LFoot].X, P[LAnkle].X); // toes point forward, +X
}

TEST(CaptureSkeleton, WritesTheWireRecordInJointOrder)
{
    FCapturePose Pose;
    Pose.PelvisPosition = {0.1, -0.2, 0.9};
    // A turn of 0.5 radians about Z has quaternion Z = sin(0.25) and W = cos(0.25), which the
    // record must hold as floats at indices 2 and 3.
    Pose.Rotations[LElbow] = FQuat::FromAxisAngle({0, 0, 1}, 0.5);
    QuatMsg Record{};
    WriteQuatMsg(Pose, Record);
    EXPECT_FLOAT_EQ(Record.trans[1], -0.2f);
    EXPECT_FLOAT_EQ(Record.quat[LElbow][2], static_cast<float>(std::sin(0.25)));
    EXPECT_FLOAT_EQ(Record.quat[LElbow][3], static_cast<float>(std::cos(0.25)));
    // A joint left untouched must be written as the identity, with W equal to 1.
    EXPECT_FLOAT_EQ(Record.quat[RElbow][3], 1.0f);
}

TEST_P(BuiltInMotion, StreamsUnitRotationsOfAnUprightBody)
{
    const std::unique_ptr<IKivamotPoseSource> Source = MakeBuiltInMotion(GetParam().Motion);
    EXPECT_EQ(Source->Describe(), std::string("built-in ") + GetParam().Name);
    for (double Seconds : SampleTimes)
    {
        SCOPED_TRACE(Seconds);
        FCapturePose Pose;
        Source->Sample(Seconds, Pose);
        for (const FQuat& Q : Pose.Rotations)
        {
            // Every joint's rotation must stay unit length within 1e-9, even an hour into the
            // motion.
            EXPECT_NEAR(std::sqrt(Q.Dot(Q)), 1.0, 1e-9);
        }
        const std::array<FVec3, JointCount> P = ComputeJointPositions(Pose);
        // Upright means the head more than 0.5 above the pelvis and both ankles more than 0.5
        // below it; the lower foot must sit between -0.05 and 0.1.
        EXPECT_GT(P[Head].Z, P[Pelvis].Z + 0.5);
        EXPECT_LT(std::max(P[LAnkle].Z, P[RAnkle].Z), P[Pelvis].Z - 0.5);
        EXPECT_GT(std::min(P[LFoot].Z, P[RFoot].Z), -0.05);
        EXPECT_LT(std::min(P[LFoot].Z, P[RFoot].Z), 0.1) << "a foot on the ground";
        EXPECT_LT(P[LHand].Z, P[LShoulder].Z - 0.3) << "left arm down";
        // Only the wave raises the right hand above the head; the other motions must keep both
        // arms down.
        if (GetParam().Motion == EBuiltInMotion::Wave)
        {
            EXPECT_GT(P[RHand].Z, P[Head].Z) << "waving hand above the head";
        }
        else
        {
            EXPECT_LT(P[RHand].Z, P[RShoulder].Z - 0.3) << "right arm down";
        }
    }
}

// The last argument names each instance by its case, giving names such as
// Motions/BuiltInMotion.StreamsUnitRotationsOfAnUprightBody/walk.
INSTANTIATE_TEST_SUITE_P(Motions, BuiltInMotion,
                         testing::Values(FMotionCase{"idle", EBuiltInMotion::Idle}, FMotionCase{"walk", EBuiltInMotion::Walk},
                                         FMotionCase{"wave", EBuiltInMotion::Wave}),
                         [](const testing::TestParamInfo<FMotionCase>& Info) { return std::string(Info.param.Name); });

TEST(BuiltInMotion, TPoseIsIdentityAtStandingHeight)
{
    FCapturePose Pose;
    // Sampled at 12.5 s to show the T-pose does not change with time.
    MakeBuiltInMotion(EBuiltInMotion::TPose)->Sample(12.5, Pose);
    for (const FQuat& Q : Pose.Rotations)
    {
        // Exact equality is required: every joint is the identity rotation.
        EXPECT_EQ(Q.W, 1.0);
        EXPECT_EQ(Q.X, 0.0);
    }
    EXPECT_EQ(Pose.PelvisPosition.Z, TPosePelvisHeight);
}

// Walking: the legs take turns in front, arms swing against the legs, the body moves the way it faces.
TEST(BuiltInMotion, WalkAlternatesLegsAndMovesForwards)
{
    const std::unique_ptr<IKivamotPoseSource> Walk = MakeBuiltInMotion(EBuiltInMotion::Walk);
    int LeftAhead = 0;
    int RightAhead = 0;
    // 110 steps of 10 ms cover 1.1 s; each step also samples 10 ms later to measure the pelvis's
    // movement.
    for (int Step = 0; Step < 110; ++Step)
    {
        const double Seconds = Step * 0.01;
        FCapturePose Pose;
        FCapturePose Next;
        Walk->Sample(Seconds, Pose);
        Walk->Sample(Seconds + 0.01, Next);
        const std::array<FVec3, JointCount> P = ComputeJointPositions(Pose);
        // Offsets from the pelvis are turned back by its inverse rotation, so X is forward in the
        // body's own frame whichever way it faces.
        const FQuat ToPelvis = Pose.Rotations[Pelvis].Inverse();
        const auto Forward = [&](int Joint) { return ToPelvis.Rotate(P[Joint] - P[Pelvis]).X; };
        // Knees, not feet: a swinging leg's foot trails behind its knee.
        const double Lead = Forward(LKnee) - Forward(RKnee);
        // A bool adds as 0 or 1; a lead within ±0.1 counts for neither leg.
        LeftAhead += Lead > 0.1;
        RightAhead += Lead < -0.1;
        if (std::abs(Lead) > 0.1)
        {
            // The product is negative only when the hands lead the opposite way from the knees:
            // for example, left knee ahead (Lead > 0) with the right hand ahead.
            EXPECT_LT(Lead * (Forward(LHand) - Forward(RHand)), 0.0) << "an arm swings with its own leg at " << Seconds;
        }
        const FVec3 Moved = Next.PelvisPosition - Pose.PelvisPosition;
        // The pelvis's movement over 10 ms, projected on its forward axis (its rotation applied to
        // +X), must be positive.
        EXPECT_GT(Moved.Dot(Pose.Rotations[Pelvis].Rotate({1, 0, 0})), 0.0) << "moves the way it faces";
    }
    // Each leg must lead in more than 20 of the 110 samples.
    EXPECT_GT(LeftAhead, 20);
    EXPECT_GT(RightAhead, 20);
}

TEST(BuiltInMotion, ParsesItsNames)
{
    EXPECT_EQ(ParseBuiltInMotion("wave"), EBuiltInMotion::Wave);
    EXPECT_EQ(ParseBuiltInMotion("tpose"), EBuiltInMotion::TPose);
    // Names are matched case-sensitively: "Walk" and the empty string both give no motion.
    EXPECT_FALSE(ParseBuiltInMotion("Walk"));
    EXPECT_FALSE(ParseBuiltInMotion(""));
}
} // namespace kivamot::capture
