/*
 * Checks FQuat against ReferenceRotation's double-precision matrices, which are built without the
 * quaternion code. AboutAxis and ReferenceFor turn one axis and angle into both forms, and most
 * tests loop over the shared Rotations and Probes tables, comparing what each rotation does to the
 * probe vectors within small float tolerances. Other tests cover the Hamilton product and its
 * order, inversion, normalisation and its fallback, equality up to sign, angle and axis
 * extraction, the slerp and lerp paths, FindBetween for opposite directions, the Euler order, NaN
 * detection and component arithmetic. The EXPECT_*_NEAR checks come from MathTestHelpers.h.
 */
#include "Math/Quat.h"

#include "MathTestHelpers.h"
#include "ReferenceRotation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using ReferenceRotation::FMatrix3;

// The FQuat axis-angle constructor takes radians, so degrees are converted here.
FQuat AboutAxis(const FVector& Axis, float Degrees)
{
    return FQuat(Axis, FMath::DegreesToRadians(Degrees));
}

// The conversion is done in double with a literal pi, so the reference does not share FMath's
// float constants.
FMatrix3 ReferenceFor(const FVector& Axis, float Degrees)
{
    return ReferenceRotation::AxisAngle(Axis.X, Axis.Y, Axis.Z, Degrees * 3.14159265358979323846 / 180.0);
}

struct FAxisAngle
{
    // Both FQuat(Axis, Angle) and Rodrigues' formula assume a unit axis. For example, (-0.48, 0.6,
    // 0.64) has squared length 0.2304 + 0.36 + 0.4096 = 1.
    FVector Axis; // unit length
    float Degrees;
};

// The table covers single-axis turns, the diagonal, negative angles, a turn past 180 degrees and a
// zero angle that must act as the identity.
const FAxisAngle Rotations[] = {
    {FVector(1.f, 0.f, 0.f), 90.f},
    {FVector(0.f, 1.f, 0.f), 90.f},
    {FVector(0.f, 0.f, 1.f), -45.f},
    {FVector(0.57735026f, 0.57735026f, 0.57735026f), 120.f},
    {FVector(0.6f, 0.f, 0.8f), -35.f},
    {FVector(-0.48f, 0.6f, 0.64f), 200.f},
    {FVector(0.f, 0.f, 1.f), 0.f},
};

// The three basis vectors reveal the rotated axes, and (3, -2, 5) adds a general vector that is
// not unit length.
const FVector Probes[] = {FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(0.f, 0.f, 1.f), FVector(3.f, -2.f, 5.f)};

TEST(QuatTest, AxisAngleRotationMatchesReferenceMatrix)
{
    for (const FAxisAngle& Rotation : Rotations)
    {
        const FQuat Q = AboutAxis(Rotation.Axis, Rotation.Degrees);
        const FMatrix3 M = ReferenceFor(Rotation.Axis, Rotation.Degrees);
        for (const FVector& V : Probes)
        {
            SCOPED_TRACE(::testing::Message() << Rotation.Degrees << " deg about " << ::testing::PrintToString(Rotation.Axis) << ", v "
                                              << ::testing::PrintToString(V));
            // RotateVector and operator* must agree with the matrix. UnrotateVector must match the
            // transpose, which is the inverse of a rotation matrix.
            EXPECT_VECTOR_NEAR(Q.RotateVector(V), ReferenceRotation::Apply(M, V), 1e-5f);
            EXPECT_VECTOR_NEAR(Q * V, ReferenceRotation::Apply(M, V), 1e-5f);
            EXPECT_VECTOR_NEAR(Q.UnrotateVector(V), ReferenceRotation::Apply(ReferenceRotation::Transpose(M), V), 1e-5f);
        }
    }
    // A third of a turn about the diagonal cycles the axes.
    EXPECT_VECTOR_NEAR(AboutAxis(FVector(1.f, 1.f, 1.f).GetSafeNormal(), 120.f).RotateVector(FVector(1.f, 0.f, 0.f)), FVector(0.f, 1.f, 0.f),
                       1e-6f);
}

// The constructor order is X, Y, Z, W. These are i, j and k of Hamilton's rules: i*j = k but j*i =
// -k, and i*i = -1, which appears as W = -1.
TEST(QuatTest, ProductIsHamiltonOnBasisUnits)
{
    const FQuat I(1.f, 0.f, 0.f, 0.f);
    const FQuat J(0.f, 1.f, 0.f, 0.f);
    const FQuat K(0.f, 0.f, 1.f, 0.f);
    EXPECT_EQ(I * J, K);
    EXPECT_EQ(J * K, I);
    EXPECT_EQ(K * I, J);
    EXPECT_EQ(J * I, -K);
    EXPECT_EQ(I * I, FQuat(0.f, 0.f, 0.f, -1.f));
    EXPECT_EQ(I * J * K, FQuat(0.f, 0.f, 0.f, -1.f));
}

TEST(QuatTest, ProductAppliesRightOperandFirst)
{
    // B turns +Y up to +Z about X, then A (about Z) leaves +Z alone. The other order would send
    // +Y to -X and leave it there.
    const FQuat A = AboutAxis(FVector(0.f, 0.f, 1.f), 90.f);
    const FQuat B = AboutAxis(FVector(1.f, 0.f, 0.f), 90.f);
    EXPECT_VECTOR_NEAR((A * B).RotateVector(FVector(0.f, 1.f, 0.f)), FVector(0.f, 0.f, 1.f), 1e-6f);

    for (const FAxisAngle& First : Rotations)
    {
        for (const FAxisAngle& Second : Rotations)
        {
            const FQuat QA = AboutAxis(First.Axis, First.Degrees);
            const FQuat QB = AboutAxis(Second.Axis, Second.Degrees);
            // Multiply(A, B) applies B first, matching QA * QB.
            const FMatrix3 MAB = ReferenceRotation::Multiply(ReferenceFor(First.Axis, First.Degrees), ReferenceFor(Second.Axis, Second.Degrees));
            // *= must compose as QA * QB, not QB * QA. The 2e-5 tolerance allows for rounding in
            // two rotations.
            FQuat Compound = QA;
            Compound *= QB;
            for (const FVector& V : Probes)
            {
                SCOPED_TRACE(::testing::Message() << First.Degrees << " then " << Second.Degrees << ", v " << ::testing::PrintToString(V));
                EXPECT_VECTOR_NEAR((QA * QB).RotateVector(V), QA.RotateVector(QB.RotateVector(V)), 2e-5f);
                EXPECT_VECTOR_NEAR((QA * QB).RotateVector(V), ReferenceRotation::Apply(MAB, V), 2e-5f);
                EXPECT_VECTOR_NEAR(Compound.RotateVector(V), ReferenceRotation::Apply(MAB, V), 2e-5f);
            }
        }
    }
}

TEST(QuatTest, InverseUndoesTheRotation)
{
    for (const FAxisAngle& Rotation : Rotations)
    {
        const FQuat Q = AboutAxis(Rotation.Axis, Rotation.Degrees);
        SCOPED_TRACE(::testing::PrintToString(Q));
        // Products in either order with the inverse must come back to the identity.
        EXPECT_ROTATION_NEAR(Q * Q.Inverse(), FQuat::Identity, 1e-6f);
        EXPECT_ROTATION_NEAR(Q.Inverse() * Q, FQuat::Identity, 1e-6f);
        for (const FVector& V : Probes)
        {
            EXPECT_VECTOR_NEAR(Q.Inverse().RotateVector(V), Q.UnrotateVector(V), 1e-5f);
            EXPECT_VECTOR_NEAR(Q.UnrotateVector(Q.RotateVector(V)), V, 1e-5f);
        }
    }
}

TEST(QuatTest, NormalizeScalesOrFallsBackToIdentity)
{
    struct FCase
    {
        FQuat In;
        float Tolerance;
        FQuat Expected;
    };
    // The expectations show the quaternion divided by its size when the squared size exceeds the
    // tolerance, and the identity otherwise. For example, (1, 2, 2, 4) has squared size 25 and
    // size 5, so it becomes (0.2, 0.4, 0.4, 0.8). (1e-5, 0, 0, 1e-5) has squared size 2e-10, below
    // 1e-8, so it gives the identity.
    const FCase Cases[] = {
        {FQuat(0.f, 0.f, 0.f, 2.f), SMALL_NUMBER, FQuat(0.f, 0.f, 0.f, 1.f)},
        {FQuat(1.f, 2.f, 2.f, 4.f), SMALL_NUMBER, FQuat(0.2f, 0.4f, 0.4f, 0.8f)},
        {FQuat(0.f, 0.f, -3.f, 0.f), SMALL_NUMBER, FQuat(0.f, 0.f, -1.f, 0.f)},
        {FQuat(0.f, 0.f, 2e-4f, 0.f), SMALL_NUMBER, FQuat(0.f, 0.f, 1.f, 0.f)},  // squared size 4e-8: scaled
        {FQuat(0.f, 0.f, 5e-5f, 0.f), SMALL_NUMBER, FQuat::Identity},            // 2.5e-9: too small
        {FQuat(1e-5f, 0.f, 0.f, 1e-5f), SMALL_NUMBER, FQuat::Identity},
        {FQuat(0.f, 0.f, 0.f, 0.f), SMALL_NUMBER, FQuat::Identity},
        {FQuat(0.f, 0.f, 0.f, -0.5f), 0.5f, FQuat::Identity},                    // 0.25 under a 0.5 tolerance
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::PrintToString(Case.In));
        const FQuat Original = Case.In;
        EXPECT_QUAT_NEAR(Case.In.GetNormalized(Case.Tolerance), Case.Expected, 1e-6f);
        // GetNormalized must leave its input untouched, while Normalize changes it in place.
        EXPECT_EQ(Case.In, Original);
        FQuat InPlace = Case.In;
        InPlace.Normalize(Case.Tolerance);
        EXPECT_QUAT_NEAR(InPlace, Case.Expected, 1e-6f);
    }
}

TEST(QuatTest, SizeAndNormalisedCheck)
{
    // 1 + 4 + 4 + 16 = 25.
    EXPECT_FLOAT_EQ(FQuat(1.f, 2.f, 2.f, 4.f).SizeSquared(), 25.f);
    EXPECT_FLOAT_EQ(FQuat(1.f, 2.f, 2.f, 4.f).Size(), 5.f);
    // IsNormalized allows some slack: W = 1.004 passes and 1.01 fails. A zero quaternion is never
    // normalised.
    EXPECT_TRUE(FQuat(0.f, 0.f, 0.f, 1.004f).IsNormalized());
    EXPECT_FALSE(FQuat(0.f, 0.f, 0.f, 1.01f).IsNormalized());
    EXPECT_FALSE(FQuat(0.f, 0.f, 0.f, 0.f).IsNormalized());
}

TEST(QuatTest, EqualsTreatsTheNegatedQuaternionAsTheSameRotation)
{
    const FQuat Q(0.6f, 0.f, 0.f, 0.8f);
    // Equals accepts either sign as the same rotation. The default tolerance passes a difference
    // of 5e-5 and rejects one of 2e-4.
    EXPECT_TRUE(Q.Equals(-Q));
    EXPECT_TRUE(Q.Equals(FQuat(0.60005f, 0.f, 0.f, 0.79995f)));
    EXPECT_TRUE((-Q).Equals(FQuat(0.60005f, 0.f, 0.f, 0.79995f)));
    EXPECT_FALSE(Q.Equals(FQuat(0.6002f, 0.f, 0.f, 0.8f)));
    EXPECT_TRUE(Q.Equals(FQuat(0.61f, 0.f, 0.f, 0.8f), 0.02f));
    // Signs mixed between the two comparisons: a different rotation.
    EXPECT_FALSE(Q.Equals(FQuat(0.6f, 0.f, 0.f, -0.8f)));
    // == compares components exactly, so -Q is not equal to Q.
    EXPECT_FALSE(Q == -Q);
    EXPECT_TRUE(Q != -Q);
    // W = -1 is the identity rotation too, and a turn of 0.1 degrees is already enough to fail
    // IsIdentity.
    EXPECT_TRUE(FQuat(0.f, 0.f, 0.f, -1.f).IsIdentity());
    EXPECT_FALSE(AboutAxis(FVector(0.f, 0.f, 1.f), 0.1f).IsIdentity());
}

TEST(QuatTest, AnglesAndAxes)
{
    const FVector Axis(0.6f, 0.f, -0.8f);
    const FQuat Q = AboutAxis(Axis, 70.f);
    EXPECT_NEAR(Q.GetAngle(), FMath::DegreesToRadians(70.f), 1e-5f);
    FVector OutAxis;
    float OutAngle = 0.f;
    Q.ToAxisAndAngle(OutAxis, OutAngle);
    EXPECT_VECTOR_NEAR(OutAxis, Axis, 1e-5f);
    EXPECT_NEAR(OutAngle, FMath::DegreesToRadians(70.f), 1e-5f);

    // The identity has no axis of its own; ToAxisAndAngle reports +X with angle 0.
    FQuat::Identity.ToAxisAndAngle(OutAxis, OutAngle);
    EXPECT_EQ(OutAxis, FVector(1.f, 0.f, 0.f));
    EXPECT_EQ(OutAngle, 0.f);

    EXPECT_NEAR(AboutAxis(Axis, 30.f).AngularDistance(AboutAxis(Axis, 100.f)), FMath::DegreesToRadians(70.f), 1e-4f);
    // Q and -Q are the same rotation, so the distance should be 0. The looser 1e-3 allows for acos
    // being very sensitive near 1.
    EXPECT_NEAR(Q.AngularDistance(-Q), 0.f, 1e-3f);
    // Quarter turns about X and about Y are a third of a turn apart: cos(half angle) = 1/2.
    EXPECT_NEAR(AboutAxis(FVector(1.f, 0.f, 0.f), 90.f).AngularDistance(AboutAxis(FVector(0.f, 1.f, 0.f), 90.f)), FMath::DegreesToRadians(120.f),
                1e-5f);
}

TEST(QuatTest, AxisAccessorsAreTheRotatedBasis)
{
    // Column c of the reference matrix is the image of axis c, so GetAxisX/Y/Z and the
    // Forward/Right/Up accessors must match columns 0, 1 and 2.
    for (const FAxisAngle& Rotation : Rotations)
    {
        const FQuat Q = AboutAxis(Rotation.Axis, Rotation.Degrees);
        const FMatrix3 M = ReferenceFor(Rotation.Axis, Rotation.Degrees);
        SCOPED_TRACE(::testing::PrintToString(Q));
        const FVector Column0(M.M[0][0], M.M[1][0], M.M[2][0]);
        const FVector Column1(M.M[0][1], M.M[1][1], M.M[2][1]);
        const FVector Column2(M.M[0][2], M.M[1][2], M.M[2][2]);
        EXPECT_VECTOR_NEAR(Q.GetAxisX(), Column0, 1e-6f);
        EXPECT_VECTOR_NEAR(Q.GetAxisY(), Column1, 1e-6f);
        EXPECT_VECTOR_NEAR(Q.GetAxisZ(), Column2, 1e-6f);
        EXPECT_VECTOR_NEAR(Q.GetForwardVector(), Column0, 1e-6f);
        EXPECT_VECTOR_NEAR(Q.GetRightVector(), Column1, 1e-6f);
        EXPECT_VECTOR_NEAR(Q.GetUpVector(), Column2, 1e-6f);
    }
}

TEST(QuatTest, SlerpFollowsTheArcBetweenItsEnds)
{
    const FVector Axis(0.f, 0.6f, 0.8f);
    const FQuat From = AboutAxis(Axis, 20.f);
    const FQuat To = AboutAxis(Axis, 110.f);
    for (const float Alpha : {0.f, 0.25f, 0.5f, 0.75f, 1.f})
    {
        SCOPED_TRACE(Alpha);
        // On a shared axis the slerp angle is linear in Alpha: 0.25 gives 20 + 22.5 = 42.5
        // degrees.
        const FQuat Expected = AboutAxis(Axis, 20.f + 90.f * Alpha);
        EXPECT_QUAT_NEAR(FQuat::Slerp(From, To, Alpha), Expected, 1e-6f);
        // Unit ends give a unit result on the true arc.
        EXPECT_QUAT_NEAR(FQuat::Slerp_NotNormalized(From, To, Alpha), Expected, 1e-6f);
    }
}

TEST(QuatTest, SlerpTakesTheShortPathWhenTheDotIsNegative)
{
    // 300 degrees about Z is -60 degrees; its quaternion has W = cos 150 < 0.
    const FQuat From = FQuat::Identity;
    const FQuat To = AboutAxis(FVector(0.f, 0.f, 1.f), 300.f);
    // | is the four-component dot product, as ComponentArithmetic shows. A negative dot means the
    // ends lie on opposite hemispheres, so the midpoint must be -30 degrees rather than 150.
    ASSERT_LT(From | To, 0.f);
    EXPECT_QUAT_NEAR(FQuat::Slerp(From, To, 0.5f), AboutAxis(FVector(0.f, 0.f, 1.f), -30.f), 1e-6f);
    EXPECT_ROTATION_NEAR(FQuat::Slerp(From, To, 1.f), To, 1e-6f);
    // Negating To changes neither the path nor the rotation at the midpoint.
    EXPECT_ROTATION_NEAR(FQuat::Slerp(From, -To, 0.5f), FQuat::Slerp(From, To, 0.5f), 1e-6f);
}

TEST(QuatTest, SlerpOfNearlyEqualRotationsBlendsLinearlyAndStaysUnit)
{
    // Half a degree apart: cos of the half angle is above 0.9999.
    const FQuat From = AboutAxis(FVector(1.f, 0.f, 0.f), 10.f);
    const FQuat To = AboutAxis(FVector(1.f, 0.f, 0.f), 10.5f);
    // The near-equal path must still land on the 10.25 degree rotation, with unit length and with
    // the same sign handling for -To.
    ASSERT_GT(From | To, 0.9999f);
    const FQuat Mid = FQuat::Slerp(From, To, 0.5f);
    EXPECT_QUAT_NEAR(Mid, AboutAxis(FVector(1.f, 0.f, 0.f), 10.25f), 1e-6f);
    EXPECT_NEAR(Mid.SizeSquared(), 1.f, 1e-6f);
    EXPECT_ROTATION_NEAR(FQuat::Slerp(From, -To, 0.5f), Mid, 1e-6f);
}

TEST(QuatTest, FastLerpBlendsAlongTheShorterArc)
{
    const FQuat From = AboutAxis(FVector(0.f, 0.f, 1.f), 0.f);
    const FQuat To = AboutAxis(FVector(0.f, 0.f, 1.f), 90.f);
    // Equal weights on the same hemisphere give the exact bisector once normalised.
    EXPECT_ROTATION_NEAR(FQuat::FastLerp(From, To, 0.5f).GetNormalized(), AboutAxis(FVector(0.f, 0.f, 1.f), 45.f), 1e-6f);
    // Negating To must still give the 45 degree bisector, so FastLerp also flips onto the shorter
    // arc.
    EXPECT_ROTATION_NEAR(FQuat::FastLerp(From, -To, 0.5f).GetNormalized(), AboutAxis(FVector(0.f, 0.f, 1.f), 45.f), 1e-6f);
    // Alpha 0 returns From, within 1e-6.
    EXPECT_QUAT_NEAR(FQuat::FastLerp(From, To, 0.f), From, 1e-6f);
}

struct FBetweenCase
{
    FVector From;
    FVector To;
};

TEST(QuatTest, FindBetweenNormalsIsTheShortestArc)
{
    const FVector Diagonal = FVector(1.f, 1.f, 1.f).GetSafeNormal();
    const FBetweenCase Cases[] = {
        {FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f)},
        {FVector(1.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f)},
        {FVector(0.6f, 0.f, 0.8f), FVector(0.f, 1.f, 0.f)},
        {FVector(0.6f, 0.f, 0.8f), FVector(-0.48f, 0.6f, 0.64f)},
        // Opposite directions, where the cross product vanishes.
        {FVector(1.f, 0.f, 0.f), FVector(-1.f, 0.f, 0.f)},
        {FVector(-1.f, 0.f, 0.f), FVector(1.f, 0.f, 0.f)},
        {FVector(0.f, 1.f, 0.f), FVector(0.f, -1.f, 0.f)},
        {FVector(0.f, 0.f, 1.f), FVector(0.f, 0.f, -1.f)},
        {Diagonal, -Diagonal},
        {FVector(0.6f, 0.f, 0.8f), FVector(-0.6f, 0.f, -0.8f)},
        {FVector(1.f, 0.f, 0.f), FVector(-1.f, 1e-4f, 0.f).GetSafeNormal()},
    };
    // For opposite directions any perpendicular axis is a valid answer, so the checks are limited
    // to unit length, From landing on To, and the turn angle. The last case is nearly opposite,
    // which is why the tolerance is 2e-4.
    for (const FBetweenCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::PrintToString(Case.From) + " -> " + ::testing::PrintToString(Case.To));
        const FQuat Q = FQuat::FindBetweenNormals(Case.From, Case.To);
        EXPECT_NEAR(Q.SizeSquared(), 1.f, 1e-6f);
        EXPECT_VECTOR_NEAR(Q.RotateVector(Case.From), Case.To, 2e-4f);
        // The angle between the directions, in double so float inputs a hair off unit length do not skew it.
        const double Dot = static_cast<double>(Case.From.X) * Case.To.X + static_cast<double>(Case.From.Y) * Case.To.Y +
                           static_cast<double>(Case.From.Z) * Case.To.Z;
        const double Lengths = std::sqrt(static_cast<double>(Case.From.SizeSquared()) * static_cast<double>(Case.To.SizeSquared()));
        // Clamping keeps acos defined when rounding pushes the cosine just past 1 or -1.
        EXPECT_NEAR(Q.GetAngle(), std::acos(std::fmax(-1.0, std::fmin(1.0, Dot / Lengths))), 2e-4);
    }
}

TEST(QuatTest, FindBetweenVectorsIgnoresLength)
{
    // The lengths 2 and 5 are ignored: the result matches unit X to unit Z, and rotating (2, 0, 0)
    // keeps its length, giving (0, 0, 2).
    const FQuat Q = FQuat::FindBetweenVectors(FVector(2.f, 0.f, 0.f), FVector(0.f, 0.f, 5.f));
    EXPECT_QUAT_NEAR(Q, FQuat::FindBetweenNormals(FVector(1.f, 0.f, 0.f), FVector(0.f, 0.f, 1.f)), 1e-6f);
    EXPECT_VECTOR_NEAR(Q.RotateVector(FVector(2.f, 0.f, 0.f)), FVector(0.f, 0.f, 2.f), 1e-5f);
    // FindBetween must give the same quaternion as FindBetweenVectors.
    EXPECT_QUAT_NEAR(FQuat::FindBetween(FVector(2.f, 0.f, 0.f), FVector(0.f, 0.f, 5.f)), Q, 1e-6f);

    // Opposite vectors of different lengths still produce a half turn.
    const FQuat Opposite = FQuat::FindBetweenVectors(FVector(0.f, 3.f, 0.f), FVector(0.f, -0.5f, 0.f));
    EXPECT_VECTOR_NEAR(Opposite.RotateVector(FVector(0.f, 1.f, 0.f)), FVector(0.f, -1.f, 0.f), 1e-6f);

    // No direction to turn from: no turn.
    EXPECT_QUAT_NEAR(FQuat::FindBetweenVectors(FVector(0.f), FVector(1.f, 0.f, 0.f)), FQuat::Identity, 0.f);
}

TEST(QuatTest, EulerIsRollPitchYaw)
{
    // MakeFromEuler takes (Roll, Pitch, Yaw) while FRotator takes (Pitch, Yaw, Roll), so Euler
    // (10, 20, 30) equals FRotator(20, 30, 10).
    const FQuat FromEuler = FQuat::MakeFromEuler(FVector(10.f, 20.f, 30.f));
    EXPECT_QUAT_NEAR(FromEuler, FRotator(20.f, 30.f, 10.f).Quaternion(), 1e-6f);
    EXPECT_VECTOR_NEAR(FromEuler.Euler(), FVector(10.f, 20.f, 30.f), 1e-3f);
}

TEST(QuatTest, ContainsNaN)
{
    EXPECT_FALSE(FQuat::Identity.ContainsNaN());
    EXPECT_TRUE(FQuat(0.f, std::numeric_limits<float>::quiet_NaN(), 0.f, 1.f).ContainsNaN());
    // Infinity is reported by ContainsNaN too.
    EXPECT_TRUE(FQuat(0.f, 0.f, 0.f, std::numeric_limits<float>::infinity()).ContainsNaN());
}

TEST(QuatTest, ComponentArithmetic)
{
    const FQuat A(1.f, 2.f, 3.f, 4.f);
    const FQuat B(0.5f, -1.f, 2.f, -2.f);
    EXPECT_EQ(A + B, FQuat(1.5f, 1.f, 5.f, 2.f));
    EXPECT_EQ(A - B, FQuat(0.5f, 3.f, 1.f, 6.f));
    EXPECT_EQ(A * 2.f, FQuat(2.f, 4.f, 6.f, 8.f));
    EXPECT_EQ(2.f * A, FQuat(2.f, 4.f, 6.f, 8.f));
    EXPECT_EQ(A / 2.f, FQuat(0.5f, 1.f, 1.5f, 2.f));
    // | is the four-component dot product: 0.5 - 2 + 6 - 8 = -3.5.
    EXPECT_EQ(A | B, 0.5f - 2.f + 6.f - 8.f);
    // Each compound operator is undone by its opposite, so C must end up back at A.
    FQuat C = A;
    C += B;
    C -= B;
    C *= 3.f;
    C /= 3.f;
    EXPECT_QUAT_NEAR(C, A, 1e-6f);
}
} // namespace
