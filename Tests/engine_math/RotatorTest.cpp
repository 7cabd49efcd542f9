/*
 * Checks FRotator's Pitch, Yaw and Roll convention, and its conversions to and from FQuat, against
 * ReferenceRotation::FromRotator, which builds the same rotation in double precision as Yaw *
 * Pitch * Roll. The shared Rotators and Probes tables include angles past 180 and 360 degrees, and
 * pitches at or near plus or minus 90, where yaw and roll cannot be separated. Round trips at
 * those pitches are compared by what the rotation does rather than angle by angle. Further tests
 * cover axis clamping and normalisation, equality modulo 360, the inverse, arithmetic and the
 * Euler component order.
 */
#include "Math/Rotator.h"

#include "Math/Quat.h"
#include "MathTestHelpers.h"
#include "ReferenceRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Angles past 360 and a pitch past 90 are included, so the quaternion path must handle them
// without normalising first.
const FRotator Rotators[] = {
    FRotator(0.f, 0.f, 0.f),
    FRotator(30.f, 0.f, 0.f),
    FRotator(0.f, 30.f, 0.f),
    FRotator(0.f, 0.f, 30.f),
    FRotator(30.f, 45.f, 60.f),
    FRotator(-45.f, 170.f, -120.f),
    FRotator(89.f, -30.f, 15.f),
    FRotator(-89.5f, 100.f, 179.f),
    FRotator(90.f, 30.f, 10.f),
    FRotator(-90.f, -170.f, 150.f),
    FRotator(10.f, 180.f, 0.f),
    FRotator(0.f, -180.f, 180.f),
    FRotator(45.f, 370.f, -400.f),
    FRotator(135.f, 20.f, -30.f),
};

const FVector Probes[] = {FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f), FVector(3.f, -2.f, 5.f)};

TEST(RotatorTest, EachAxisTurnsTheDocumentedWay)
{
    // Pitch lifts the nose, Yaw turns right, Roll drops the right side.
    EXPECT_VECTOR_NEAR(FRotator(90.f, 0.f, 0.f).RotateVector(FVector(1.f, 0.f, 0.f)), FVector(0.f, 0.f, 1.f), 1e-6f);
    EXPECT_VECTOR_NEAR(FRotator(0.f, 90.f, 0.f).RotateVector(FVector(1.f, 0.f, 0.f)), FVector(0.f, 1.f, 0.f), 1e-6f);
    EXPECT_VECTOR_NEAR(FRotator(0.f, 0.f, 90.f).RotateVector(FVector(0.f, 1.f, 0.f)), FVector(0.f, 0.f, -1.f), 1e-6f);
    // Roll is applied before Yaw: the rolled right side then turns with the yaw.
    EXPECT_VECTOR_NEAR(FRotator(0.f, 90.f, 90.f).RotateVector(FVector(0.f, 1.f, 0.f)), FVector(0.f, 0.f, -1.f), 1e-6f);
    // Roll 90 sends +Z to +Y, and yaw 90 then turns +Y to -X.
    EXPECT_VECTOR_NEAR(FRotator(0.f, 90.f, 90.f).RotateVector(FVector(0.f, 0.f, 1.f)), FVector(-1.f, 0.f, 0.f), 1e-6f);
}

TEST(RotatorTest, QuaternionMatchesReferenceMatrix)
{
    for (const FRotator& R : Rotators)
    {
        // The FRotator constructor order is Pitch, Yaw, Roll.
        const ReferenceRotation::FMatrix3 M = ReferenceRotation::FromRotator(R.Pitch, R.Yaw, R.Roll);
        const FQuat Q = R.Quaternion();
        for (const FVector& V : Probes)
        {
            SCOPED_TRACE(::testing::PrintToString(R) + " v " + ::testing::PrintToString(V));
            const FVector Expected = ReferenceRotation::Apply(M, V);
            EXPECT_VECTOR_NEAR(Q.RotateVector(V), Expected, 2e-5f);
            EXPECT_VECTOR_NEAR(R.RotateVector(V), Expected, 2e-5f);
            // Unrotating the expected image must recover the original probe.
            EXPECT_VECTOR_NEAR(R.UnrotateVector(Expected), V, 2e-5f);
            EXPECT_VECTOR_NEAR(FQuat(R).RotateVector(V), Expected, 2e-5f);
        }
        // Vector() is the direction that +X points to after the rotation.
        EXPECT_VECTOR_NEAR(R.Vector(), ReferenceRotation::Apply(M, FVector(1.f, 0.f, 0.f)), 1e-6f);
    }
}

TEST(RotatorTest, QuaternionComponentsFollowTheHalfAngleFormula)
{
    // Single-axis rotators, where the formula reduces to one sine and one cosine of the half angle.
    const float S20 = std::sin(FMath::DegreesToRadians(20.f));
    const float C20 = std::cos(FMath::DegreesToRadians(20.f));
    // Pitch and roll come out with negative sines because, about their axes, they are left-handed
    // turns: positive pitch lifts +X toward +Z, which is a negative turn about +Y.
    EXPECT_QUAT_NEAR(FRotator(40.f, 0.f, 0.f).Quaternion(), FQuat(0.f, -S20, 0.f, C20), 1e-6f);
    EXPECT_QUAT_NEAR(FRotator(0.f, 40.f, 0.f).Quaternion(), FQuat(0.f, 0.f, S20, C20), 1e-6f);
    EXPECT_QUAT_NEAR(FRotator(0.f, 0.f, 40.f).Quaternion(), FQuat(-S20, 0.f, 0.f, C20), 1e-6f);
    // No reduction modulo 360 first: a full extra turn flips the sign.
    EXPECT_QUAT_NEAR(FRotator(0.f, 400.f, 0.f).Quaternion(), FQuat(0.f, 0.f, -S20, -C20), 1e-5f);
    EXPECT_QUAT_NEAR(FRotator::ZeroRotator.Quaternion(), FQuat::Identity, 0.f);
}

TEST(RotatorTest, RoundTripThroughQuaternionAwayFromGimbalLock)
{
    const FRotator Cases[] = {
        FRotator(0.f, 0.f, 0.f),       FRotator(30.f, 45.f, 60.f),   FRotator(-45.f, 170.f, -120.f), FRotator(89.f, -30.f, 15.f),
        FRotator(-89.5f, 100.f, 179.f), FRotator(10.f, 180.f, 0.f),  FRotator(0.f, -180.f, 180.f),   FRotator(45.f, 370.f, -400.f),
        FRotator(-30.f, -90.f, 90.f),  FRotator(5.f, 179.9f, -179.9f),
    };
    for (const FRotator& R : Cases)
    {
        SCOPED_TRACE(::testing::PrintToString(R));
        const FRotator Back = R.Quaternion().Rotator();
        // Yaw and roll must come back within (-180, 180], with a small slack, even for inputs such
        // as yaw 370 or roll -400.
        EXPECT_ROTATOR_NEAR(Back, R, 2e-3f);
        EXPECT_GT(Back.Yaw, -180.0001f);
        EXPECT_LE(Back.Yaw, 180.0001f);
        EXPECT_GT(Back.Roll, -180.0001f);
        EXPECT_LE(Back.Roll, 180.0001f);
        // Tolerance 0: the FRotator(FQuat) constructor must give exactly what Rotator() returns.
        EXPECT_ROTATOR_NEAR(FRotator(R.Quaternion()), Back, 0.f);
    }
}

TEST(RotatorTest, RoundTripAtGimbalLockPinsPitchAndKeepsTheRotation)
{
    struct FCase
    {
        FRotator In;
        float Tolerance; // pitches within 0.081 degrees of +-90 are pinned to it, moving the rotation that much
    };
    const FCase Cases[] = {
        {FRotator(90.f, 0.f, 0.f), 1e-5f},        {FRotator(90.f, 30.f, 10.f), 1e-5f},  {FRotator(90.f, -120.f, 170.f), 1e-5f},
        {FRotator(-90.f, 0.f, 0.f), 1e-5f},       {FRotator(-90.f, 30.f, 10.f), 1e-5f}, {FRotator(-90.f, -170.f, 150.f), 1e-5f},
        // At exactly +-90 the yaw that comes back is rounding noise, often 0; just short of it the
        // yaw is still measurable and the roll has to make up for it.
        {FRotator(89.95f, 30.f, 10.f), 1e-3f},    {FRotator(-89.95f, 30.f, 10.f), 1e-3f},
        {FRotator(89.95f, -140.f, 100.f), 1e-3f}, {FRotator(-89.95f, 75.f, -160.f), 1e-3f},
    };
    for (const FCase& Case : Cases)
    {
        const FRotator& R = Case.In;
        SCOPED_TRACE(::testing::PrintToString(R));
        const FQuat Q = R.Quaternion();
        const FRotator Back = Q.Rotator();
        // Pitch is compared exactly: even 89.95 comes back as exactly 90.
        EXPECT_EQ(Back.Pitch, R.Pitch > 0.f ? 90.f : -90.f);
        EXPECT_FALSE(Back.ContainsNaN());
        // Yaw and roll are not separable here, so compare what the rotation does.
        EXPECT_ROTATION_NEAR(Back.Quaternion(), Q, Case.Tolerance);
        const ReferenceRotation::FMatrix3 M = ReferenceRotation::FromRotator(R.Pitch, R.Yaw, R.Roll);
        for (const FVector& V : Probes)
        {
            // The probes are normalised, so the non-unit probe's length does not scale the error,
            // and the tolerance is ten times looser than the quaternion check.
            EXPECT_VECTOR_NEAR(Back.RotateVector(V).GetSafeNormal(), ReferenceRotation::Apply(M, V).GetSafeNormal(), 10.f * Case.Tolerance);
        }
    }
}

TEST(RotatorTest, QuaternionToRotatorToQuaternionKeepsAnyRotation)
{
    // The cases include a W = -1 identity and quarter turns about Y. About +Y, a positive turn is
    // pitch -90, as in the half-angle test.
    const FQuat Cases[] = {
        FQuat(0.1f, -0.7f, 0.3f, 0.2f).GetNormalized(),
        FQuat(-0.5f, 0.5f, -0.5f, -0.5f),
        FQuat(0.f, 0.f, 0.f, -1.f),
        FQuat(0.f, 0.70710678f, 0.f, 0.70710678f),   // pitch -90
        FQuat(0.f, -0.70710678f, 0.f, 0.70710678f),  // pitch 90
        FQuat(0.9f, 0.1f, -0.2f, 0.3f).GetNormalized(),
    };
    for (const FQuat& Q : Cases)
    {
        SCOPED_TRACE(::testing::PrintToString(Q));
        EXPECT_ROTATION_NEAR(Q.Rotator().Quaternion(), Q, 2e-5f);
    }
}

TEST(RotatorTest, AxisClampingAndNormalisation)
{
    struct FCase
    {
        float Angle;
        float Clamped;    // [0, 360)
        float Normalized; // (-180, 180]
    };
    // ClampAxis maps to [0, 360) and NormalizeAxis to (-180, 180]. For example, -180 normalises to
    // 180, and -721 clamps to 359 and normalises to -1. -1e-6 must not come back as 360, which a
    // plain float 360 + angle would round to.
    const FCase Cases[] = {
        {0.f, 0.f, 0.f},        {360.f, 0.f, 0.f},      {-90.f, 270.f, -90.f},  {180.f, 180.f, 180.f},
        {-180.f, 180.f, 180.f}, {540.f, 180.f, 180.f},  {181.f, 181.f, -179.f}, {-721.f, 359.f, -1.f},
        {725.f, 5.f, 5.f},      {-1e-6f, 0.f, 0.f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Angle);
        EXPECT_NEAR(FRotator::ClampAxis(Case.Angle), Case.Clamped, 1e-4f);
        EXPECT_NEAR(FRotator::NormalizeAxis(Case.Angle), Case.Normalized, 1e-4f);
        EXPECT_GE(FRotator::ClampAxis(Case.Angle), 0.f);
        EXPECT_LT(FRotator::ClampAxis(Case.Angle), 360.f);
    }

    // Both apply per axis: pitch -90 clamps to 270, and roll 181 normalises to -179.
    const FRotator R(-90.f, 540.f, 181.f);
    EXPECT_EQ(R.Clamp(), FRotator(270.f, 180.f, 181.f));
    EXPECT_EQ(R.GetNormalized(), FRotator(-90.f, 180.f, -179.f));
    FRotator InPlace = R;
    InPlace.Normalize();
    EXPECT_EQ(InPlace, R.GetNormalized());
}

TEST(RotatorTest, EqualsAndNearlyZeroCompareModulo360)
{
    // Equals compares each axis modulo 360, so yaw 370 matches 10 and -180 matches 180.
    EXPECT_TRUE(FRotator(10.f, 370.f, -180.f).Equals(FRotator(10.f, 10.f, 180.f)));
    EXPECT_TRUE(FRotator(-350.f, 0.f, 0.f).Equals(FRotator(10.f, 0.f, 0.f)));
    EXPECT_TRUE(FRotator(0.f, 359.99995f, 0.f).Equals(FRotator(0.f, 0.f, 0.f)));
    // The default tolerance is tighter than 0.001 degrees, which an explicit 0.01 accepts.
    EXPECT_FALSE(FRotator(0.f, 0.f, 0.001f).Equals(FRotator::ZeroRotator));
    EXPECT_TRUE(FRotator(0.f, 0.f, 0.001f).Equals(FRotator::ZeroRotator, 0.01f));
    // == is exact, with no reduction modulo 360.
    EXPECT_FALSE(FRotator(10.f, 370.f, -180.f) == FRotator(10.f, 10.f, 180.f));
    // IsNearlyZero also reduces modulo 360, while IsZero requires literal zeros.
    EXPECT_TRUE(FRotator(0.f, 360.f, -720.f).IsNearlyZero());
    EXPECT_FALSE(FRotator(0.f, 1.f, 0.f).IsNearlyZero());
    EXPECT_TRUE(FRotator(0.f, 0.f, 0.f).IsZero());
    EXPECT_FALSE(FRotator(0.f, 360.f, 0.f).IsZero());
}

TEST(RotatorTest, InverseUndoesTheRotation)
{
    for (const FRotator& R : Rotators)
    {
        SCOPED_TRACE(::testing::PrintToString(R));
        for (const FVector& V : Probes)
        {
            // 5e-5 allows for rounding in two conversions and two rotations.
            EXPECT_VECTOR_NEAR(R.GetInverse().RotateVector(R.RotateVector(V)), V, 5e-5f);
        }
    }
}

TEST(RotatorTest, ArithmeticAndEuler)
{
    const FRotator A(10.f, 20.f, 30.f);
    const FRotator B(1.f, -2.f, 3.f);
    EXPECT_EQ(A + B, FRotator(11.f, 18.f, 33.f));
    EXPECT_EQ(A - B, FRotator(9.f, 22.f, 27.f));
    EXPECT_EQ(A * 0.5f, FRotator(5.f, 10.f, 15.f));
    EXPECT_EQ(0.5f * A, FRotator(5.f, 10.f, 15.f));
    FRotator C = A;
    C += B;
    C -= B;
    C *= 2.f;
    EXPECT_EQ(C, FRotator(20.f, 40.f, 60.f));
    // Euler returns (Roll, Pitch, Yaw): A = (10, 20, 30) gives (30, 10, 20), and MakeFromEuler
    // reverses it exactly.
    EXPECT_EQ(A.Euler(), FVector(30.f, 10.f, 20.f));
    EXPECT_EQ(FRotator::MakeFromEuler(FVector(30.f, 10.f, 20.f)), A);
    EXPECT_TRUE(FRotator(0.f, std::numeric_limits<float>::quiet_NaN(), 0.f).ContainsNaN());
    EXPECT_FALSE(A.ContainsNaN());
}
} // namespace
