// Stand-in for the engine's Math/Vector2D.h: FVector2D, a 2D vector of floats (UI sizes and offsets).
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"

// Two floats in the same style as FVector, but with no single-value constructor and no
// component-wise division or cross product.
struct FVector2D
{
    float X;
    float Y;

    static ENGINE_API const FVector2D ZeroVector;
    static ENGINE_API const FVector2D UnitVector;

    // Leaves the components uninitialised, as the engine does; FVector2D{} is zero.
    FVector2D() = default;
    constexpr FVector2D(float InX, float InY) : X(InX), Y(InY) {}

    constexpr FVector2D operator+(const FVector2D& V) const { return FVector2D(X + V.X, Y + V.Y); }
    constexpr FVector2D operator-(const FVector2D& V) const { return FVector2D(X - V.X, Y - V.Y); }
    // Component-wise, so (2, 3) * (4, 0.5) is (8, 1.5).
    constexpr FVector2D operator*(const FVector2D& V) const { return FVector2D(X * V.X, Y * V.Y); }
    constexpr FVector2D operator*(float Scale) const { return FVector2D(X * Scale, Y * Scale); }
    // Uses one reciprocal; Scale 0 turns nonzero components infinite and zero ones NaN.
    FVector2D operator/(float Scale) const
    {
        const float RScale = 1.f / Scale;
        return FVector2D(X * RScale, Y * RScale);
    }
    constexpr FVector2D operator-() const { return FVector2D(-X, -Y); }
    FVector2D& operator+=(const FVector2D& V) { X += V.X; Y += V.Y; return *this; }
    FVector2D& operator-=(const FVector2D& V) { X -= V.X; Y -= V.Y; return *this; }
    FVector2D& operator*=(float Scale) { X *= Scale; Y *= Scale; return *this; }

    // Exact comparison; Equals applies a per-axis tolerance instead.
    constexpr bool operator==(const FVector2D& V) const { return X == V.X && Y == V.Y; }
    constexpr bool operator!=(const FVector2D& V) const { return !(*this == V); }
    bool Equals(const FVector2D& V, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance;
    }

    // Dot product.
    constexpr float operator|(const FVector2D& V) const { return X * V.X + Y * V.Y; }
    // Avoids the square root, so callers can compare distances against a squared threshold.
    constexpr float SizeSquared() const { return X * X + Y * Y; }
    float Size() const { return FMath::Sqrt(SizeSquared()); }
    // True only for exact zeros; a tiny rounding residue counts as nonzero.
    bool IsZero() const { return X == 0.f && Y == 0.f; }
};

// Scalar-first form; forwards to the member operator.
constexpr FVector2D operator*(float Scale, const FVector2D& V)
{
    return V * Scale;
}
