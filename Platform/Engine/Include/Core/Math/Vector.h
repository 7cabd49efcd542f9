// Stand-in for the engine's Math/Vector.h: FVector, a 3D vector of floats (X forward, Y right, Z up).
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"

// Three float components with no padding logic or invariants. Any value, including NaN and
// infinity, can be stored; ContainsNaN is the check callers use before trusting a result.
struct FVector
{
    float X;
    float Y;
    float Z;

    static ENGINE_API const FVector ZeroVector;
    static ENGINE_API const FVector OneVector;
    static ENGINE_API const FVector UpVector;
    static ENGINE_API const FVector ForwardVector;
    static ENGINE_API const FVector RightVector;

    // Leaves the components uninitialised, as the engine does; FVector{} is zero.
    FVector() = default;
    // Explicit, so a bare float never turns into a vector by accident; FVector(2.f) is (2, 2, 2).
    constexpr explicit FVector(float InF) : X(InF), Y(InF), Z(InF) {}
    constexpr FVector(float InX, float InY, float InZ) : X(InX), Y(InY), Z(InZ) {}

    constexpr FVector operator+(const FVector& V) const { return FVector(X + V.X, Y + V.Y, Z + V.Z); }
    constexpr FVector operator-(const FVector& V) const { return FVector(X - V.X, Y - V.Y, Z - V.Z); }
    // Component-wise product, not dot or cross; FTransform uses it to apply Scale3D, so (1, 2, 3)
    // * (2, 2, 0) is (2, 4, 0).
    constexpr FVector operator*(const FVector& V) const { return FVector(X * V.X, Y * V.Y, Z * V.Z); }
    // Component-wise division with no zero check: a zero divisor component yields infinity, or NaN
    // when the dividend is also 0.
    constexpr FVector operator/(const FVector& V) const { return FVector(X / V.X, Y / V.Y, Z / V.Z); }
    constexpr FVector operator+(float Bias) const { return FVector(X + Bias, Y + Bias, Z + Bias); }
    constexpr FVector operator-(float Bias) const { return FVector(X - Bias, Y - Bias, Z - Bias); }
    constexpr FVector operator*(float Scale) const { return FVector(X * Scale, Y * Scale, Z * Scale); }
    // Takes one reciprocal and multiplies three times. Scale 0 makes RScale infinite, so nonzero
    // components become infinite and zero ones NaN.
    FVector operator/(float Scale) const
    {
        const float RScale = 1.f / Scale;
        return FVector(X * RScale, Y * RScale, Z * RScale);
    }
    constexpr FVector operator-() const { return FVector(-X, -Y, -Z); }

    FVector& operator+=(const FVector& V) { X += V.X; Y += V.Y; Z += V.Z; return *this; }
    FVector& operator-=(const FVector& V) { X -= V.X; Y -= V.Y; Z -= V.Z; return *this; }
    FVector& operator*=(const FVector& V) { X *= V.X; Y *= V.Y; Z *= V.Z; return *this; }
    FVector& operator/=(const FVector& V) { X /= V.X; Y /= V.Y; Z /= V.Z; return *this; }
    FVector& operator*=(float Scale) { X *= Scale; Y *= Scale; Z *= Scale; return *this; }
    FVector& operator/=(float V)
    {
        const float RV = 1.f / V;
        X *= RV; Y *= RV; Z *= RV;
        return *this;
    }

    // Bitwise-exact float comparison, so results of arithmetic rarely compare equal; Equals takes
    // a tolerance.
    constexpr bool operator==(const FVector& V) const { return X == V.X && Y == V.Y && Z == V.Z; }
    constexpr bool operator!=(const FVector& V) const { return !(*this == V); }

    // The tolerance bounds each axis separately, a box rather than a sphere: a difference of
    // (1e-4, 1e-4, 1e-4) passes, though its length is about 1.7e-4.
    bool Equals(const FVector& V, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance;
    }

    // Dot product.
    constexpr float operator|(const FVector& V) const { return X * V.X + Y * V.Y + Z * V.Z; }
    // Cross product.
    constexpr FVector operator^(const FVector& V) const
    {
        // Right-handed formula: (1, 0, 0) ^ (0, 1, 0) gives (0*0 - 0*1, 0*0 - 1*0, 1*1 - 0*0) =
        // (0, 0, 1).
        return FVector(Y * V.Z - Z * V.Y, Z * V.X - X * V.Z, X * V.Y - Y * V.X);
    }
    static constexpr float DotProduct(const FVector& A, const FVector& B) { return A | B; }
    static constexpr FVector CrossProduct(const FVector& A, const FVector& B) { return A ^ B; }

    // Index 0 is X and 1 is Y; every other value, including negatives and 3 or more, selects Z
    // rather than failing.
    float& operator[](int32 Index) { return Index == 0 ? X : (Index == 1 ? Y : Z); }
    float operator[](int32 Index) const { return Index == 0 ? X : (Index == 1 ? Y : Z); }

    constexpr float SizeSquared() const { return X * X + Y * Y + Z * Z; }
    float Size() const { return FMath::Sqrt(SizeSquared()); }
    // Ignores Z, giving the length of the projection onto the XY plane.
    float Size2D() const { return FMath::Sqrt(X * X + Y * Y); }
    static float Dist(const FVector& V1, const FVector& V2) { return (V2 - V1).Size(); }
    static constexpr float DistSquared(const FVector& V1, const FVector& V2) { return (V2 - V1).SizeSquared(); }

    // The unit vector in this direction, or zero when the squared length is below Tolerance.
    FVector GetSafeNormal(float Tolerance = SMALL_NUMBER) const
    {
        const float SquareSum = SizeSquared();
        // A squared length of exactly 1 is returned untouched, skipping the square root.
        if (SquareSum == 1.f)
        {
            return *this;
        }
        // Tolerance is compared with the squared length, so the default 1e-8 zeroes vectors
        // shorter than 1e-4.
        if (SquareSum < Tolerance)
        {
            return FVector(0.f, 0.f, 0.f);
        }
        return *this * FMath::InvSqrt(SquareSum);
    }

    // Scales to unit length; leaves the vector alone and returns false when it is too short.
    bool Normalize(float Tolerance = SMALL_NUMBER)
    {
        const float SquareSum = SizeSquared();
        // Strictly greater: a squared length equal to Tolerance is refused here, while
        // GetSafeNormal still normalises it.
        if (SquareSum > Tolerance)
        {
            *this *= FMath::InvSqrt(SquareSum);
            return true;
        }
        return false;
    }

    bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
    {
        // Each component is checked against the tolerance on its own, as in Equals.
        return FMath::Abs(X) <= Tolerance && FMath::Abs(Y) <= Tolerance && FMath::Abs(Z) <= Tolerance;
    }
    constexpr bool IsZero() const { return X == 0.f && Y == 0.f && Z == 0.f; }
    // True for infinities too: either makes the vector unusable.
    bool ContainsNaN() const { return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z); }

    FVector GetAbs() const { return FVector(FMath::Abs(X), FMath::Abs(Y), FMath::Abs(Z)); }
    // Largest and smallest component.
    float GetMax() const { return FMath::Max(FMath::Max(X, Y), Z); }
    // Signed: for (-5, 1, 2) GetMin is -5; call GetAbs first to compare magnitudes.
    float GetMin() const { return FMath::Min(FMath::Min(X, Y), Z); }
};

// Lets the scalar come first, so 2.f * V equals V * 2.f.
constexpr FVector operator*(float Scale, const FVector& V)
{
    return V * Scale;
}
