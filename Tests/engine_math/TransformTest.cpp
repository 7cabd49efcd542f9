/*
 * Checks FTransform against hand-worked results and round trips. It covers construction and
 * accessors, the order in which a position is scaled, rotated and translated, inverses, the order
 * of composition, relative transforms, Equals tolerances, rotation normalisation, NaN detection
 * and blending. AboutAxis, Probes and UniformTransforms are shared tables that the loops run over,
 * so most properties are checked for every pair of transforms and every probe point. Composition
 * and relative-transform loops use only uniform scales. Non-uniform scale appears only in
 * single-transform inverses and in the translation of a relative transform.
 */
#include "Math/Transform.h"

#include "MathTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
// Builds a rotation of the given degrees about Axis. The axis is normalised first, so callers can
// pass directions like (1,2,-1) as they are.
FQuat AboutAxis(const FVector& Axis, float Degrees)
{
    return FQuat(Axis.GetSafeNormal(), FMath::DegreesToRadians(Degrees));
}

// The two unit axes make the effect of a rotation easy to read off. The off-axis points with mixed
// signs and magnitudes up to 40 exercise all three components at once.
const FVector Probes[] = {FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f), FVector(3.f, -2.f, 5.f), FVector(-40.f, 25.f, 12.f)};

// Uniform scales only: the cases where composition is exact.
const FTransform UniformTransforms[] = {
    FTransform::Identity,
    FTransform(AboutAxis(FVector(0.f, 0.f, 1.f), 90.f), FVector(10.f, 0.f, 0.f)),
    FTransform(AboutAxis(FVector(1.f, 2.f, -1.f), 37.f), FVector(-3.f, 4.f, 50.f), FVector(2.f)),
    FTransform(FRotator(20.f, -110.f, 45.f), FVector(0.f, 0.f, -7.f), FVector(0.5f)),
    FTransform(AboutAxis(FVector(0.f, 1.f, 0.f), 180.f), FVector(1.f, 1.f, 1.f), FVector(3.f)),
};

TEST(TransformTest, ConstructorsAndAccessors)
{
    const FTransform Default;
    EXPECT_EQ(Default.GetRotation(), FQuat::Identity);
    EXPECT_EQ(Default.GetTranslation(), FVector::ZeroVector);
    EXPECT_EQ(Default.GetScale3D(), FVector::OneVector);
    // A tolerance of 0 means the default-built transform must match FTransform::Identity exactly,
    // not just nearly.
    EXPECT_TRANSFORM_NEAR(FTransform::Identity, Default, 0.f);

    const FTransform Moved(FVector(1.f, 2.f, 3.f));
    EXPECT_EQ(Moved.GetRotation(), FQuat::Identity);
    EXPECT_EQ(Moved.GetLocation(), FVector(1.f, 2.f, 3.f));
    EXPECT_EQ(Moved.GetScale3D(), FVector::OneVector);

    const FRotator R(10.f, 20.f, 30.f);
    const FTransform FromRotator(R, FVector(4.f, 5.f, 6.f), FVector(1.f, 2.f, 3.f));
    EXPECT_QUAT_NEAR(FromRotator.GetRotation(), R.Quaternion(), 0.f);
    // The stored quaternion must be exactly R.Quaternion(), while converting back to a rotator is
    // allowed 1e-3 degrees of round-trip error.
    EXPECT_ROTATOR_NEAR(FromRotator.Rotator(), R, 1e-3f);
    EXPECT_EQ(FromRotator.GetScale3D(), FVector(1.f, 2.f, 3.f));

    FTransform T;
    T.SetRotation(AboutAxis(FVector(0.f, 0.f, 1.f), 30.f));
    T.SetTranslation(FVector(7.f, 8.f, 9.f));
    T.SetScale3D(FVector(2.f));
    // SetTranslation and SetLocation write the same value: each setter is read back through the
    // other accessor.
    EXPECT_EQ(T.GetLocation(), FVector(7.f, 8.f, 9.f));
    T.SetLocation(FVector(-1.f, 0.f, 0.f));
    EXPECT_EQ(T.GetTranslation(), FVector(-1.f, 0.f, 0.f));
    // SetIdentity must also reset the 30-degree rotation and the scale of 2, not just the
    // translation.
    T.SetIdentity();
    EXPECT_TRANSFORM_NEAR(T, FTransform::Identity, 0.f);
}

TEST(TransformTest, PositionsAreScaledThenRotatedThenTranslated)
{
    // (1,1,1) scaled to (2,3,4); a quarter turn about Z sends (x,y,z) to (-y,x,z): (-3,2,4); plus (10,0,0).
    const FTransform T(AboutAxis(FVector(0.f, 0.f, 1.f), 90.f), FVector(10.f, 0.f, 0.f), FVector(2.f, 3.f, 4.f));
    const FVector V(1.f, 1.f, 1.f);
    EXPECT_VECTOR_NEAR(T.TransformPosition(V), FVector(7.f, 2.f, 4.f), 1e-5f);
    // TransformVector skips the translation, leaving the scaled and rotated (-3,2,4).
    EXPECT_VECTOR_NEAR(T.TransformVector(V), FVector(-3.f, 2.f, 4.f), 1e-5f);
    // The NoScale forms ignore the (2,3,4) scale: (1,1,1) turned a quarter about Z is (-1,1,1),
    // plus (10,0,0) gives (9,1,1).
    EXPECT_VECTOR_NEAR(T.TransformPositionNoScale(V), FVector(9.f, 1.f, 1.f), 1e-5f);
    EXPECT_VECTOR_NEAR(T.TransformVectorNoScale(V), FVector(-1.f, 1.f, 1.f), 1e-5f);
}

TEST(TransformTest, InverseTransformsUndoNonUniformScale)
{
    // The scale is non-uniform and has a negative component (-3), and the axis is not unit length.
    // Each of the four mappings must still be undone by its inverse to within 1e-4.
    const FTransform T(AboutAxis(FVector(1.f, -2.f, 0.5f), 77.f), FVector(10.f, -20.f, 30.f), FVector(2.f, 0.5f, -3.f));
    for (const FVector& V : Probes)
    {
        // Labels any failure with the probe vector that caused it.
        SCOPED_TRACE(::testing::PrintToString(V));
        EXPECT_VECTOR_NEAR(T.InverseTransformPosition(T.TransformPosition(V)), V, 1e-4f);
        EXPECT_VECTOR_NEAR(T.InverseTransformVector(T.TransformVector(V)), V, 1e-4f);
        EXPECT_VECTOR_NEAR(T.InverseTransformPositionNoScale(T.TransformPositionNoScale(V)), V, 1e-4f);
        EXPECT_VECTOR_NEAR(T.InverseTransformVectorNoScale(T.TransformVectorNoScale(V)), V, 1e-4f);
    }
}

TEST(TransformTest, ZeroScaleInvertsToZeroNotInfinity)
{
    const FTransform Flat(FQuat::Identity, FVector(1.f, 2.f, 3.f), FVector(2.f, 0.f, 1.f));
    // (5,7,9) minus the translation (1,2,3) is (4,5,6). Dividing by the scale (2,0,1) gives 2 and
    // 6, and the zero-scale axis yields 0 instead of infinity.
    EXPECT_VECTOR_NEAR(Flat.InverseTransformPosition(FVector(5.f, 7.f, 9.f)), FVector(2.f, 0.f, 6.f), 1e-6f);
    EXPECT_FALSE(Flat.Inverse().ContainsNaN());
    // The inverse scale is 1/2, 0 and 1/1: the zero component stays zero instead of becoming
    // infinite.
    EXPECT_VECTOR_NEAR(Flat.Inverse().GetScale3D(), FVector(0.5f, 0.f, 1.f), 1e-6f);
}

TEST(TransformTest, ProductAppliesLeftOperandFirst)
{
    // A child 10 along its parent's Y, under a parent turned a quarter about Z and placed at
    // (100,0,0): the child's Y offset turns to -X.
    const FTransform Local(AboutAxis(FVector(1.f, 0.f, 0.f), 90.f), FVector(0.f, 10.f, 0.f));
    const FTransform Parent(AboutAxis(FVector(0.f, 0.f, 1.f), 90.f), FVector(100.f, 0.f, 0.f));
    // In A * B, A is applied first. Local's (0,10,0) turned a quarter about Z becomes (-10,0,0),
    // and adding Parent's (100,0,0) gives (90,0,0).
    const FTransform Child = Local * Parent;
    EXPECT_VECTOR_NEAR(Child.GetLocation(), FVector(90.f, 0.f, 0.f), 1e-4f);
    // The quaternion product names Parent first, yet Local's rotation acts first, following the
    // right-to-left reading of quaternion products.
    EXPECT_ROTATION_NEAR(Child.GetRotation(), Parent.GetRotation() * Local.GetRotation(), 1e-6f);

    for (const FTransform& A : UniformTransforms)
    {
        for (const FTransform& B : UniformTransforms)
        {
            FTransform Compound = A;
            // The in-place *= must agree with the binary product on every pair.
            Compound *= B;
            for (const FVector& V : Probes)
            {
                SCOPED_TRACE(::testing::PrintToString(A) + " * " + ::testing::PrintToString(B) + " v " + ::testing::PrintToString(V));
                // The reference applies A and then B to the point directly, so it does not depend
                // on how the product stores its parts.
                const FVector Expected = B.TransformPosition(A.TransformPosition(V));
                EXPECT_VECTOR_NEAR((A * B).TransformPosition(V), Expected, 2e-4f);
                EXPECT_VECTOR_NEAR(Compound.TransformPosition(V), Expected, 2e-4f);
            }
        }
    }
}

TEST(TransformTest, InverseComposesToIdentity)
{
    for (const FTransform& T : UniformTransforms)
    {
        SCOPED_TRACE(::testing::PrintToString(T));
        // Both orders must come back to identity to within 2e-5, including the cases with scale
        // 0.5 and scale 3.
        EXPECT_TRANSFORM_NEAR(T * T.Inverse(), FTransform::Identity, 2e-5f);
        EXPECT_TRANSFORM_NEAR(T.Inverse() * T, FTransform::Identity, 2e-5f);
        for (const FVector& V : Probes)
        {
            // Inverting the whole transform and then applying it must agree with
            // InverseTransformPosition on the original.
            EXPECT_VECTOR_NEAR(T.Inverse().TransformPosition(V), T.InverseTransformPosition(V), 1e-4f);
        }
    }
}

TEST(TransformTest, RelativeTransformRecomposesWithItsBase)
{
    for (const FTransform& This : UniformTransforms)
    {
        for (const FTransform& Other : UniformTransforms)
        {
            SCOPED_TRACE(::testing::PrintToString(This) + " relative to " + ::testing::PrintToString(Other));
            const FTransform Relative = This.GetRelativeTransform(Other);
            // Relative is This seen from Other's frame. Applying it before Other must give This
            // back, and it must match This * Other.Inverse().
            EXPECT_TRANSFORM_NEAR(Relative * Other, This, 1e-4f);
            EXPECT_TRANSFORM_NEAR(Relative, This * Other.Inverse(), 1e-4f);
        }
    }
    // With a non-uniform base the position still maps back exactly.
    const FTransform Base(AboutAxis(FVector(0.f, 0.f, 1.f), 30.f), FVector(5.f, 0.f, 0.f), FVector(1.f, 2.f, 4.f));
    const FTransform Placed(FQuat::Identity, FVector(1.f, 2.f, 3.f));
    // Base has (1,2,4) scale under a 30-degree turn, so only the translation is compared. Mapping
    // the relative translation through Base must land back on (1,2,3).
    EXPECT_VECTOR_NEAR(Base.TransformPosition(Placed.GetRelativeTransform(Base).GetTranslation()), Placed.GetTranslation(), 1e-5f);
}

TEST(TransformTest, RotationsTransformIntoAndOutOfTheFrame)
{
    const FTransform T(AboutAxis(FVector(0.f, 0.f, 1.f), 90.f), FVector(3.f, 0.f, 0.f), FVector(2.f));
    const FQuat Q = AboutAxis(FVector(1.f, 0.f, 0.f), 90.f);
    // T's translation (3,0,0) and scale 2 do not enter a transformed rotation; only its quarter
    // turn about Z does.
    const FQuat InParent = T.TransformRotation(Q);
    // Q first, then the frame's rotation: +Y goes up to +Z, which the frame leaves alone.
    EXPECT_VECTOR_NEAR(InParent.RotateVector(FVector(0.f, 1.f, 0.f)), FVector(0.f, 0.f, 1.f), 1e-6f);
    // Removing the frame's rotation again must recover Q.
    EXPECT_ROTATION_NEAR(T.InverseTransformRotation(InParent), Q, 1e-6f);
}

TEST(TransformTest, EqualsComparesRotationsAsRotations)
{
    const FQuat Q = AboutAxis(FVector(1.f, 1.f, 0.f), 50.f);
    const FTransform A(Q, FVector(1.f, 2.f, 3.f), FVector(1.f, 2.f, 1.f));
    // Q and -Q are the same rotation, so Equals must treat the two quaternions as equal.
    EXPECT_TRUE(A.Equals(FTransform(-Q, FVector(1.f, 2.f, 3.f), FVector(1.f, 2.f, 1.f))));
    // A translation off by 5e-5 passes the default tolerance. The next checks show that being 1e-3
    // off, in translation or in scale, fails it.
    EXPECT_TRUE(A.Equals(FTransform(Q, FVector(1.00005f, 2.f, 3.f), FVector(1.f, 2.f, 1.f))));
    EXPECT_FALSE(A.Equals(FTransform(Q, FVector(1.f, 2.f, 3.001f), FVector(1.f, 2.f, 1.f))));
    EXPECT_FALSE(A.Equals(FTransform(Q, FVector(1.f, 2.f, 3.f), FVector(1.f, 2.f, 1.001f))));
    // A one-degree difference in angle also fails the default tolerance.
    EXPECT_FALSE(A.Equals(FTransform(AboutAxis(FVector(1.f, 1.f, 0.f), 51.f), FVector(1.f, 2.f, 3.f), FVector(1.f, 2.f, 1.f))));
    // With the tolerance raised to 0.01, the 1e-3 translation difference passes.
    EXPECT_TRUE(A.Equals(FTransform(Q, FVector(1.f, 2.f, 3.001f), FVector(1.f, 2.f, 1.f)), 0.01f));
}

TEST(TransformTest, RotationNormalisationAndValidity)
{
    // (0,0,3,4) has length 5, so normalising divides every component by 5, giving (0,0,0.6,0.8).
    FTransform T(FQuat(0.f, 0.f, 3.f, 4.f), FVector(1.f, 2.f, 3.f));
    EXPECT_FALSE(T.IsRotationNormalized());
    T.NormalizeRotation();
    EXPECT_TRUE(T.IsRotationNormalized());
    EXPECT_QUAT_NEAR(T.GetRotation(), FQuat(0.f, 0.f, 0.6f, 0.8f), 1e-6f);

    const float NaN = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(T.ContainsNaN());
    // NaN is detected separately in each of the rotation, the translation and the scale.
    EXPECT_TRUE(FTransform(FQuat(NaN, 0.f, 0.f, 1.f), FVector(0.f)).ContainsNaN());
    EXPECT_TRUE(FTransform(FQuat::Identity, FVector(0.f, NaN, 0.f)).ContainsNaN());
    EXPECT_TRUE(FTransform(FQuat::Identity, FVector(0.f), FVector(NaN)).ContainsNaN());
}

TEST(TransformTest, BlendCopiesEndsAndInterpolatesBetween)
{
    const FTransform Atom1(FQuat::Identity, FVector(0.f, 0.f, 0.f), FVector(1.f));
    const FTransform Atom2(AboutAxis(FVector(0.f, 0.f, 1.f), 90.f), FVector(10.f, -20.f, 40.f), FVector(3.f));

    // Weights within 1e-5 of an end give that end exactly.
    FTransform Blended;
    // Weights outside the range, such as -0.5 and 1.5, are clamped to the nearer end rather than
    // extrapolated.
    for (const float Alpha : {-0.5f, 0.f, 1e-6f})
    {
        Blended.Blend(Atom1, Atom2, Alpha);
        EXPECT_TRANSFORM_NEAR(Blended, Atom1, 0.f);
    }
    for (const float Alpha : {1.f - 1e-6f, 1.f, 1.5f})
    {
        Blended.Blend(Atom1, Atom2, Alpha);
        EXPECT_TRANSFORM_NEAR(Blended, Atom2, 0.f);
    }

    Blended.Blend(Atom1, Atom2, 0.5f);
    // At the halfway point the translation is half of (10,-20,40). The scale 2 lies midway between
    // 1 and 3, and the rotation is half of the quarter turn.
    EXPECT_TRANSFORM_NEAR(Blended, FTransform(AboutAxis(FVector(0.f, 0.f, 1.f), 45.f), FVector(5.f, -10.f, 20.f), FVector(2.f)), 1e-5f);
    // The blended quaternion must come out at unit length.
    EXPECT_NEAR(Blended.GetRotation().SizeSquared(), 1.f, 1e-6f);

    // The second rotation given with the opposite sign blends the same short way.
    const FTransform Flipped(-Atom2.GetRotation(), Atom2.GetTranslation(), Atom2.GetScale3D());
    Blended.Blend(Atom1, Flipped, 0.5f);
    EXPECT_ROTATION_NEAR(Blended.GetRotation(), AboutAxis(FVector(0.f, 0.f, 1.f), 45.f), 1e-5f);
}
} // namespace
