/*
 * Checks the FMath helpers against fixed expectations: rounding, Fmod, the clamp and sign
 * templates, inverse trig at the edges of its domain, tolerance comparisons, NaN and finite
 * checks, interpolation and the seeded random generator. Most tests push a table of cases through
 * one loop under SCOPED_TRACE, so a failure names the input that caused it. The random tests
 * depend on call order. RandInit resets the one sequence that FRand and RandRange draw from, so
 * each random test seeds before it draws, and seeding again with the same value must replay the
 * same values.
 */
#include "Math/UnrealMathUtility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// One input with the expected result of every rounding function. Frac is the distance up from
// Floor, so it stays in [0, 1) for negatives too: -0.25 has Floor -1 and Frac 0.75.
struct FRoundingCase
{
    float Value;
    int32 Floor;
    int32 Ceil;
    int32 Round;
    int32 Trunc;
    float Frac;
};

TEST(MathUtilityTest, RoundingFollowsItsDirectionForNegativesAndHalves)
{
    // The negative halves show that Round goes toward positive infinity, so -1.5 gives -1 and -2.5
    // gives -2, while Trunc drops toward zero.
    const FRoundingCase Cases[] = {
        {1.5f, 1, 2, 2, 1, 0.5f},
        {-1.5f, -2, -1, -1, -1, 0.5f},
        {2.5f, 2, 3, 3, 2, 0.5f},
        {-2.5f, -3, -2, -2, -2, 0.5f},
        {-0.25f, -1, 0, 0, 0, 0.75f},
        {3.f, 3, 3, 3, 3, 0.f},
        // The largest float below 0.5: adding 0.5 in float would round the sum up to 1.
        {0.49999997f, 0, 1, 0, 0, 0.49999997f},
    };
    for (const FRoundingCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Value);
        EXPECT_EQ(FMath::FloorToInt(Case.Value), Case.Floor);
        EXPECT_EQ(FMath::CeilToInt(Case.Value), Case.Ceil);
        EXPECT_EQ(FMath::RoundToInt(Case.Value), Case.Round);
        EXPECT_EQ(FMath::TruncToInt(Case.Value), Case.Trunc);
        // The float variants are checked against the integer expectations cast back, which is
        // exact because every case is a small whole number.
        EXPECT_FLOAT_EQ(FMath::FloorToFloat(Case.Value), static_cast<float>(Case.Floor));
        EXPECT_FLOAT_EQ(FMath::TruncToFloat(Case.Value), static_cast<float>(Case.Trunc));
        EXPECT_FLOAT_EQ(FMath::Frac(Case.Value), Case.Frac);
    }
}

TEST(MathUtilityTest, FmodKeepsTheDividendSignAndRefusesTinyDivisors)
{
    // The result keeps the dividend's sign, so -7 mod 3 is -1 while 7 mod -3 is 1, and -370 mod
    // 360 is -10 rather than 350.
    EXPECT_FLOAT_EQ(FMath::Fmod(7.f, 3.f), 1.f);
    EXPECT_FLOAT_EQ(FMath::Fmod(-7.f, 3.f), -1.f);
    EXPECT_FLOAT_EQ(FMath::Fmod(7.f, -3.f), 1.f);
    EXPECT_FLOAT_EQ(FMath::Fmod(-370.f, 360.f), -10.f);
    // A zero divisor, or one as small as 1e-9, must give exactly 0 rather than NaN, hence
    // EXPECT_EQ instead of a float tolerance.
    EXPECT_EQ(FMath::Fmod(5.5f, 0.f), 0.f);
    EXPECT_EQ(FMath::Fmod(5.5f, 1e-9f), 0.f);
}

TEST(MathUtilityTest, ComparisonTemplates)
{
    EXPECT_EQ(FMath::Clamp(-5, 0, 10), 0);
    EXPECT_EQ(FMath::Clamp(15, 0, 10), 10);
    EXPECT_EQ(FMath::Clamp(7, 0, 10), 7);
    EXPECT_FLOAT_EQ(FMath::Clamp(0.5f, 1.f, 120.f), 1.f);
    EXPECT_FLOAT_EQ(FMath::Clamp(200.f, 1.f, 120.f), 120.f);
    EXPECT_EQ(FMath::Max(-3, 2), 2);
    EXPECT_EQ(FMath::Min(-3, 2), -3);
    EXPECT_FLOAT_EQ(FMath::Max(-0.5f, -0.25f), -0.25f);
    EXPECT_EQ(FMath::Abs(-4), 4);
    EXPECT_FLOAT_EQ(FMath::Abs(-2.5f), 2.5f);
    EXPECT_EQ(FMath::Sign(-3.f), -1.f);
    EXPECT_EQ(FMath::Sign(0.f), 0.f);
    // Sign has no dead zone: even 1e-30 counts as positive.
    EXPECT_EQ(FMath::Sign(1e-30f), 1.f);
    EXPECT_EQ(FMath::Square(-3), 9);
}

TEST(MathUtilityTest, InverseTrigClampsArgumentsJustOutsideItsDomain)
{
    // nextafter gives the smallest float above 1, just outside the domain of a plain acos. The
    // expectations show it is treated as 1, giving Acos 0 and Asin HALF_PI, and its negation is
    // treated as -1.
    const float JustAboveOne = std::nextafter(1.f, 2.f);
    EXPECT_EQ(FMath::Acos(JustAboveOne), 0.f);
    EXPECT_FLOAT_EQ(FMath::Acos(-JustAboveOne), PI);
    EXPECT_FLOAT_EQ(FMath::Asin(JustAboveOne), HALF_PI);
    EXPECT_FLOAT_EQ(FMath::Asin(-JustAboveOne), -HALF_PI);
    EXPECT_FLOAT_EQ(FMath::Acos(0.5f), PI / 3.f);
}

TEST(MathUtilityTest, SinCosAndAngleConversions)
{
    float S = 0.f;
    float C = 0.f;
    FMath::SinCos(&S, &C, PI / 6.f);
    EXPECT_FLOAT_EQ(S, 0.5f);
    EXPECT_FLOAT_EQ(C, std::sqrt(3.f) / 2.f);
    EXPECT_FLOAT_EQ(FMath::DegreesToRadians(180.f), PI);
    EXPECT_FLOAT_EQ(FMath::RadiansToDegrees(HALF_PI), 90.f);
    EXPECT_FLOAT_EQ(FMath::InvSqrt(4.f), 0.5f);
    // Atan2 takes Y first: (1, -1) lies in the second quadrant, at 135 degrees.
    EXPECT_FLOAT_EQ(FMath::Atan2(1.f, -1.f), 0.75f * PI);
}

TEST(MathUtilityTest, NearlyEqualUsesInclusiveDefaultToleranceOfOneTenThousandth)
{
    // With the default tolerance of 1e-4, a difference of 5e-5 passes and one of 2e-4 fails. An
    // explicit 0.5 with a difference of exactly 0.5 passes, which shows the bound is inclusive.
    EXPECT_TRUE(FMath::IsNearlyEqual(1.f, 1.00005f));
    EXPECT_FALSE(FMath::IsNearlyEqual(1.f, 1.0002f));
    EXPECT_TRUE(FMath::IsNearlyEqual(1.f, 1.5f, 0.5f));
    EXPECT_TRUE(FMath::IsNearlyZero(-0.00005f));
    EXPECT_FALSE(FMath::IsNearlyZero(0.0002f));
    EXPECT_FALSE(FMath::IsNearlyZero(0.0002f, SMALL_NUMBER));
    // NaN compares as not equal even under a tolerance of 1.
    EXPECT_FALSE(FMath::IsNearlyEqual(std::numeric_limits<float>::quiet_NaN(), 0.f, 1.f));
}

TEST(MathUtilityTest, NaNAndFiniteChecks)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE(FMath::IsNaN(NaN));
    EXPECT_FALSE(FMath::IsNaN(Inf));
    EXPECT_FALSE(FMath::IsFinite(NaN));
    EXPECT_FALSE(FMath::IsFinite(-Inf));
    // 3.4e38 is close to the largest float but still finite.
    EXPECT_TRUE(FMath::IsFinite(3.4e38f));
}

TEST(MathUtilityTest, LerpAndConstants)
{
    EXPECT_FLOAT_EQ(FMath::Lerp(10.f, 20.f, 0.25f), 12.5f);
    // Alpha is not clamped: 1.5 extrapolates to 10 + 1.5 * 10 = 25.
    EXPECT_FLOAT_EQ(FMath::Lerp(10.f, 20.f, 1.5f), 25.f);
    EXPECT_EQ(SMALL_NUMBER, 1e-8f);
    EXPECT_EQ(KINDA_SMALL_NUMBER, 1e-4f);
    EXPECT_FLOAT_EQ(HALF_PI * 2.f, PI);
    EXPECT_FLOAT_EQ(INV_PI * PI, 1.f);
}

TEST(MathUtilityTest, FInterpToStepsByClampedFractionAndSnapsWhenClose)
{
    struct FCase
    {
        float Current, Target, DeltaTime, Speed, Expected;
    };
    // The expectations trace Current + (Target - Current) * clamp(DeltaTime * Speed, 0, 1). For
    // example, 45 / 120 = 0.375 gives 3.75, and 45 / 30 = 1.5 clamps to 1. A speed of zero or
    // below returns Target directly. The last case steps 0.5 of the way from 5 to 5.01, giving
    // 5.005.
    const FCase Cases[] = {
        {0.f, 10.f, 1.f / 120.f, 45.f, 3.75f},  // alpha 0.375
        {0.f, 10.f, 1.f / 30.f, 45.f, 10.f},    // alpha clamped to 1
        {0.f, 10.f, -1.f, 45.f, 0.f},           // alpha clamped to 0
        {0.f, 10.f, 0.1f, 0.f, 10.f},           // no speed: jump
        {0.f, 10.f, 0.1f, -2.f, 10.f},
        {5.f, 5.00005f, 0.01f, 1.f, 5.00005f},  // squared distance below 1e-8: snap
        {5.f, 5.01f, 0.5f, 1.f, 5.005f},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(::testing::Message() << Case.Current << " -> " << Case.Target << " dt " << Case.DeltaTime << " speed " << Case.Speed);
        EXPECT_FLOAT_EQ(FMath::FInterpTo(Case.Current, Case.Target, Case.DeltaTime, Case.Speed), Case.Expected);
    }
}

TEST(MathUtilityTest, SeededRandomSequenceRepeats)
{
    // Seeding again with 1234 must reproduce the eight float draws and also the integer draw that
    // follows them, so both functions read the same sequence.
    FMath::RandInit(1234);
    std::vector<float> First;
    for (int32 Index = 0; Index < 8; ++Index)
    {
        First.push_back(FMath::FRand());
    }
    const int32 FirstInt = FMath::RandRange(0, 1000000);
    FMath::RandInit(1234);
    for (int32 Index = 0; Index < 8; ++Index)
    {
        EXPECT_EQ(FMath::FRand(), First[Index]);
    }
    EXPECT_EQ(FMath::RandRange(0, 1000000), FirstInt);
}

TEST(MathUtilityTest, RandomRangesStayInsideTheirBounds)
{
    FMath::RandInit(42);
    bool bSawMin = false;
    bool bSawMax = false;
    // Under the fixed seed the run is repeatable. The integer range is checked as inclusive at
    // both ends, and the float ranges are checked as half-open.
    for (int32 Index = 0; Index < 2000; ++Index)
    {
        const int32 Value = FMath::RandRange(-2, 2);
        ASSERT_GE(Value, -2);
        ASSERT_LE(Value, 2);
        bSawMin |= Value == -2;
        bSawMax |= Value == 2;

        const float Unit = FMath::FRand();
        ASSERT_GE(Unit, 0.f);
        ASSERT_LT(Unit, 1.f);

        const float Ranged = FMath::FRandRange(-3.f, 5.f);
        ASSERT_GE(Ranged, -3.f);
        ASSERT_LT(Ranged, 5.f);
        // The float overload of RandRange keeps the same half-open range as FRandRange.
        const float Overload = FMath::RandRange(10.f, 11.f);
        ASSERT_GE(Overload, 10.f);
        ASSERT_LT(Overload, 11.f);
    }
    EXPECT_TRUE(bSawMin) << "RandRange must include its lower bound";
    EXPECT_TRUE(bSawMax) << "RandRange must include its upper bound";
    // Equal bounds return that value. Reversed bounds such as (7, 3) return the first argument, 7.
    EXPECT_EQ(FMath::RandRange(5, 5), 5);
    EXPECT_EQ(FMath::RandRange(7, 3), 7);
}
} // namespace
