#include "Math/UnrealMath.h"

#include "MathTestHelpers.h"

#include <gtest/gtest.h>

namespace
{
FQuat AboutZ(float Degrees)
{
    return FQuat(FVector(0.f, 0.f, 1.f), FMath::DegreesToRadians(Degrees));
}

TEST(InterpToTest, VInterpToMovesByClampedFraction)
{
    const FVector Current(1.f, 2.f, 3.f);
    const FVector Target(11.f, -18.f, 43.f);
    // 45 per second at 120 Hz is 37.5 % of the way.
    EXPECT_VECTOR_NEAR(FMath::VInterpTo(Current, Target, 1.f / 120.f, 45.f), FVector(4.75f, -5.5f, 18.f), 1e-5f);
    // At 30 Hz the fraction clamps to 1.
    EXPECT_VECTOR_NEAR(FMath::VInterpTo(Current, Target, 1.f / 30.f, 45.f), Target, 1e-5f);
    EXPECT_EQ(FMath::VInterpTo(Current, Target, -1.f, 45.f), Current);
}

TEST(InterpToTest, VInterpToJumpsWithoutSpeedAndSnapsWhenClose)
{
    const FVector Current(5.f, 5.f, 5.f);
    const FVector Target(7.f, 5.f, 5.f);
    EXPECT_EQ(FMath::VInterpTo(Current, Target, 0.01f, 0.f), Target);
    EXPECT_EQ(FMath::VInterpTo(Current, Target, 0.01f, -3.f), Target);

    // Squared distance 5e-5 is under the 1e-4 snap radius.
    const FVector Near(5.005f, 5.f, 5.005f);
    EXPECT_EQ(FMath::VInterpTo(Current, Near, 0.01f, 1.f), Near);
    // Squared distance 2e-4 is not: half the way at alpha 0.5.
    const FVector Outside(5.01f, 5.f, 5.01f);
    EXPECT_VECTOR_NEAR(FMath::VInterpTo(Current, Outside, 0.5f, 1.f), FVector(5.005f, 5.f, 5.005f), 1e-6f);
}

TEST(InterpToTest, QInterpToSlerpsByClampedFraction)
{
    // alpha = 45 / 120 = 0.375 of 80 degrees.
    const FQuat Stepped = FMath::QInterpTo(FQuat::Identity, AboutZ(80.f), 1.f / 120.f, 45.f);
    EXPECT_QUAT_NEAR(Stepped, AboutZ(30.f), 1e-5f);
    EXPECT_NEAR(Stepped.SizeSquared(), 1.f, 1e-6f);

    // Target given in the other hemisphere: still the 30 degree step, not a 210 degree detour.
    EXPECT_ROTATION_NEAR(FMath::QInterpTo(FQuat::Identity, -AboutZ(80.f), 1.f / 120.f, 45.f), AboutZ(30.f), 1e-5f);

    EXPECT_ROTATION_NEAR(FMath::QInterpTo(FQuat::Identity, AboutZ(80.f), 1.f / 30.f, 45.f), AboutZ(80.f), 1e-6f);
}

TEST(InterpToTest, QInterpToReturnsTargetItselfWithoutSpeedOrWhenEqual)
{
    const FQuat Target = AboutZ(80.f);
    EXPECT_EQ(FMath::QInterpTo(FQuat::Identity, Target, 0.01f, 0.f), Target);
    EXPECT_EQ(FMath::QInterpTo(FQuat::Identity, Target, 0.01f, -1.f), Target);

    // Within 1e-4 per component of Target, or of -Target: Target exactly.
    const FQuat Close(Target.X + 5e-5f, Target.Y, Target.Z - 5e-5f, Target.W);
    EXPECT_EQ(FMath::QInterpTo(Close, Target, 0.001f, 1.f), Target);
    EXPECT_EQ(FMath::QInterpTo(-Close, Target, 0.001f, 1.f), Target);
}

TEST(InterpToTest, RInterpToTakesTheShortWayRound)
{
    // 170 to -170 is 20 degrees through 180, not 340 through 0.
    EXPECT_ROTATOR_NEAR(FMath::RInterpTo(FRotator(0.f, 170.f, 0.f), FRotator(0.f, -170.f, 0.f), 0.5f, 1.f), FRotator(0.f, 180.f, 0.f), 1e-4f);
    EXPECT_ROTATOR_NEAR(FMath::RInterpTo(FRotator(10.f, 0.f, -350.f), FRotator(30.f, 90.f, 0.f), 0.25f, 1.f), FRotator(15.f, 22.5f, 7.5f),
                        1e-4f);
    EXPECT_ROTATOR_NEAR(FMath::RInterpTo(FRotator(10.f, 0.f, 0.f), FRotator(30.f, 90.f, 0.f), 5.f, 1.f), FRotator(30.f, 90.f, 0.f), 1e-4f);

    const FRotator Target(1.f, 2.f, 3.f);
    EXPECT_EQ(FMath::RInterpTo(FRotator::ZeroRotator, Target, 0.1f, 0.f), Target);
    EXPECT_EQ(FMath::RInterpTo(FRotator(1.f, 2.f, 3.00005f), Target, 0.1f, 1.f), Target);
}
} // namespace
