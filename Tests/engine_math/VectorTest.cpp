/*
 * Checks FVector, FVector2D and FVector4 with mostly exact expected values. It covers the basis
 * constants, dot and cross products, component-wise operators, indexing, sizes and distances, safe
 * and in-place normalisation against a tolerance, tolerance comparisons, and NaN or infinity
 * detection. Inputs are small integers or halves, so most results are exactly representable in
 * float and EXPECT_EQ can compare them directly. Size and distance checks use EXPECT_FLOAT_EQ, and
 * the tolerance cases use EXPECT_VECTOR_NEAR.
 */
#include "Math/Vector.h"

#include "Math/Vector2D.h"
#include "Math/Vector4.h"
#include "MathTestHelpers.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
TEST(VectorTest, AxisConstantsFormARightHandedBasis)
{
    EXPECT_EQ(FVector::ForwardVector, FVector(1.f, 0.f, 0.f));
    EXPECT_EQ(FVector::RightVector, FVector(0.f, 1.f, 0.f));
    EXPECT_EQ(FVector::UpVector, FVector(0.f, 0.f, 1.f));
    EXPECT_EQ(FVector::ZeroVector, FVector(0.f));
    EXPECT_EQ(FVector::OneVector, FVector(1.f));
    // ^ is the cross product. Forward cross Right giving Up, together with its cyclic shifts,
    // confirms a right-handed basis.
    EXPECT_EQ(FVector::ForwardVector ^ FVector::RightVector, FVector::UpVector);
    EXPECT_EQ(FVector::RightVector ^ FVector::UpVector, FVector::ForwardVector);
    EXPECT_EQ(FVector::UpVector ^ FVector::ForwardVector, FVector::RightVector);
}

TEST(VectorTest, DotAndCrossProducts)
{
    const FVector A(1.f, 2.f, 3.f);
    const FVector B(4.f, -5.f, 6.f);
    // | is the dot product: 1*4 + 2*(-5) + 3*6 = 4 - 10 + 18 = 12.
    EXPECT_EQ(A | B, 12.f);
    EXPECT_EQ(FVector::DotProduct(A, B), 12.f);
    // (2*6 - 3*(-5), 3*4 - 1*6, 1*(-5) - 2*4) = (27, 6, -13).
    EXPECT_EQ(A ^ B, FVector(27.f, 6.f, -13.f));
    EXPECT_EQ(FVector::CrossProduct(A, B), FVector(27.f, 6.f, -13.f));
    // Swapping the operands negates the cross product.
    EXPECT_EQ(B ^ A, FVector(-27.f, -6.f, 13.f));
    // The cross product is perpendicular to both inputs, so its dot product with each is exactly
    // 0.
    EXPECT_EQ((A ^ B) | A, 0.f);
    EXPECT_EQ((A ^ B) | B, 0.f);
}

TEST(VectorTest, ArithmeticIsComponentWise)
{
    const FVector A(1.f, 2.f, 3.f);
    const FVector B(4.f, -5.f, 6.f);
    EXPECT_EQ(A + B, FVector(5.f, -3.f, 9.f));
    EXPECT_EQ(A - B, FVector(-3.f, 7.f, -3.f));
    // * between two vectors multiplies component by component; it is neither a dot nor a cross
    // product.
    EXPECT_EQ(A * B, FVector(4.f, -10.f, 18.f));
    // / between vectors also works per component: 4/1, -5/2 and 6/3.
    EXPECT_EQ(B / A, FVector(4.f, -2.5f, 2.f));
    EXPECT_EQ(A * 2.f, FVector(2.f, 4.f, 6.f));
    EXPECT_EQ(2.f * A, FVector(2.f, 4.f, 6.f));
    EXPECT_EQ(A / 2.f, FVector(0.5f, 1.f, 1.5f));
    // Adding or subtracting a scalar applies it to every component.
    EXPECT_EQ(A + 1.f, FVector(2.f, 3.f, 4.f));
    EXPECT_EQ(A - 1.f, FVector(0.f, 1.f, 2.f));
    EXPECT_EQ(-A, FVector(-1.f, -2.f, -3.f));

    FVector C = A;
    C += B;
    EXPECT_EQ(C, A + B);
    C -= B;
    EXPECT_EQ(C, A);
    C *= B;
    EXPECT_EQ(C, A * B);
    // Multiplying by B and then dividing by B returns exactly to A, because these small products
    // are exact in float.
    C /= B;
    EXPECT_EQ(C, A);
    C *= 4.f;
    EXPECT_EQ(C, FVector(4.f, 8.f, 12.f));
    C /= 4.f;
    EXPECT_EQ(C, A);
    EXPECT_NE(A, B);
}

TEST(VectorTest, IndexingReachesEachComponent)
{
    FVector V(1.f, 2.f, 3.f);
    EXPECT_EQ(V[0], 1.f);
    EXPECT_EQ(V[1], 2.f);
    EXPECT_EQ(V[2], 3.f);
    V[0] = 7.f;
    V[1] = 8.f;
    V[2] = 9.f;
    EXPECT_EQ(V, FVector(7.f, 8.f, 9.f));
}

TEST(VectorTest, SizesAndDistances)
{
    const FVector V(3.f, 4.f, 12.f);
    // The 3-4-12 vector has size 13, and 5 when Z is ignored. The distance pair differs by
    // (3,4,12), so it reuses the same numbers.
    EXPECT_FLOAT_EQ(V.Size(), 13.f);
    EXPECT_FLOAT_EQ(V.SizeSquared(), 169.f);
    EXPECT_FLOAT_EQ(V.Size2D(), 5.f);
    EXPECT_FLOAT_EQ(FVector::Dist(FVector(1.f, 1.f, 1.f), FVector(4.f, 5.f, 13.f)), 13.f);
    EXPECT_FLOAT_EQ(FVector::DistSquared(FVector(1.f, 1.f, 1.f), FVector(4.f, 5.f, 13.f)), 169.f);
}

TEST(VectorTest, SafeNormalReturnsZeroBelowTolerance)
{
    struct FCase
    {
        FVector In;
        float Tolerance;
        FVector Expected;
    };
    // The tolerance is compared with the squared size. Under SMALL_NUMBER, a 1e-5 vector (squared
    // size 1e-10) returns zero while a 1e-3 vector (1e-6) normalises to (1,0,0). Raising the
    // tolerance to 1e-4 makes that same 1e-3 vector return zero.
    const FCase Cases[] = {
        {FVector(3.f, 0.f, 4.f), SMALL_NUMBER, FVector(0.6f, 0.f, 0.8f)},
        {FVector(0.f, -0.5f, 0.f), SMALL_NUMBER, FVector(0.f, -1.f, 0.f)},
        {FVector(1e-5f, 0.f, 0.f), SMALL_NUMBER, FVector(0.f)},    // squared size 1e-10
        {FVector(0.f), SMALL_NUMBER, FVector(0.f)},
        {FVector(1e-3f, 0.f, 0.f), SMALL_NUMBER, FVector(1.f, 0.f, 0.f)},
        {FVector(1e-3f, 0.f, 0.f), 1e-4f, FVector(0.f)},           // squared size 1e-6
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::PrintToString(Case.In));
        EXPECT_VECTOR_NEAR(Case.In.GetSafeNormal(Case.Tolerance), Case.Expected, 1e-6f);
    }
    // An already unit vector must come back exactly unchanged, with no rounding.
    EXPECT_EQ(FVector(0.f, 0.f, -1.f).GetSafeNormal(), FVector(0.f, 0.f, -1.f));
}

TEST(VectorTest, NormalizeLeavesShortVectorsAlone)
{
    FVector Long(0.f, 3.f, 4.f);
    EXPECT_TRUE(Long.Normalize());
    EXPECT_VECTOR_NEAR(Long, FVector(0.f, 0.6f, 0.8f), 1e-6f);

    FVector Short(1e-5f, 0.f, 0.f);
    // Normalize reports failure on a too-short vector and leaves it as it was, rather than zeroing
    // it as GetSafeNormal does.
    EXPECT_FALSE(Short.Normalize());
    EXPECT_EQ(Short, FVector(1e-5f, 0.f, 0.f));
}

TEST(VectorTest, ToleranceAndValidityChecks)
{
    const FVector A(1.f, 2.f, 3.f);
    // The default tolerance admits differences of 5e-5 per component but not 2e-4.
    EXPECT_TRUE(A.Equals(FVector(1.00005f, 1.99995f, 3.f)));
    EXPECT_FALSE(A.Equals(FVector(1.f, 2.f, 3.0002f)));
    // The tolerance is inclusive: a difference of exactly 0.5 passes a tolerance of 0.5.
    EXPECT_TRUE(A.Equals(FVector(1.f, 2.f, 3.5f), 0.5f));

    // The same thresholds apply to IsNearlyZero: 5e-5 passes, 2e-4 fails by default and passes
    // with 1e-3.
    EXPECT_TRUE(FVector(5e-5f, -5e-5f, 0.f).IsNearlyZero());
    EXPECT_FALSE(FVector(0.f, 0.f, 2e-4f).IsNearlyZero());
    EXPECT_TRUE(FVector(0.f, 0.f, 2e-4f).IsNearlyZero(1e-3f));
    EXPECT_TRUE(FVector(0.f).IsZero());
    // IsZero is exact, so even 1e-30 counts as non-zero.
    EXPECT_FALSE(FVector(0.f, 1e-30f, 0.f).IsZero());

    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    EXPECT_FALSE(A.ContainsNaN());
    EXPECT_TRUE(FVector(0.f, NaN, 0.f).ContainsNaN());
    // ContainsNaN also reports infinities.
    EXPECT_TRUE(FVector(0.f, 0.f, -Inf).ContainsNaN());
    // A NaN component never compares equal, even with itself and a tolerance of 1.
    EXPECT_FALSE(FVector(NaN, 0.f, 0.f).Equals(FVector(NaN, 0.f, 0.f), 1.f));
}

TEST(VectorTest, ComponentExtremes)
{
    const FVector V(-7.f, 2.f, 5.f);
    EXPECT_EQ(V.GetAbs(), FVector(7.f, 2.f, 5.f));
    EXPECT_EQ(V.GetMax(), 5.f);
    EXPECT_EQ(V.GetMin(), -7.f);
}

TEST(VectorTest, ValueInitialisedVectorsAreZero)
{
    // Brace value-initialisation must zero every component.
    const FVector V{};
    const FVector2D V2{};
    EXPECT_EQ(V, FVector::ZeroVector);
    EXPECT_EQ(V2, FVector2D::ZeroVector);
}

TEST(Vector2DTest, ArithmeticAndSize)
{
    const FVector2D A(3.f, 4.f);
    EXPECT_EQ(A + FVector2D(1.f, -1.f), FVector2D(4.f, 3.f));
    EXPECT_EQ(A - FVector2D(1.f, -1.f), FVector2D(2.f, 5.f));
    EXPECT_EQ(A * 2.f, FVector2D(6.f, 8.f));
    EXPECT_EQ(A / 2.f, FVector2D(1.5f, 2.f));
    EXPECT_EQ(A | FVector2D(2.f, 1.f), 10.f);
    EXPECT_FLOAT_EQ(A.Size(), 5.f);
    EXPECT_TRUE(A.Equals(FVector2D(3.00005f, 4.f)));
    // UnitVector is (1,1), not a vector of length one.
    EXPECT_EQ(FVector2D::UnitVector, FVector2D(1.f, 1.f));
}

TEST(Vector4Test, DefaultsAndIndexing)
{
    const FVector4 FromVector(FVector(1.f, 2.f, 3.f));
    // Building from an FVector sets W to 1.
    EXPECT_EQ(FromVector, FVector4(1.f, 2.f, 3.f, 1.f));
    FVector4 V(1.f, 2.f, 3.f, 4.f);
    EXPECT_EQ(V[0], 1.f);
    EXPECT_EQ(V[1], 2.f);
    EXPECT_EQ(V[2], 3.f);
    EXPECT_EQ(V[3], 4.f);
    V[3] = 0.f;
    // Setting W through index 3 matches building from the FVector with W given as 0.
    EXPECT_EQ(V, FVector4(FVector(1.f, 2.f, 3.f), 0.f));
}
} // namespace
