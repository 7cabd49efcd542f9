// Stand-in for the engine's Math/Vector4.h: FVector4, four floats (homogeneous points, packed values).
#pragma once

#include "HAL/Platform.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

struct FVector4
{
    float X;
    float Y;
    float Z;
    float W;

    // Unlike FVector and FVector2D, every component is initialised. W defaults to 1, so FVector4()
    // is (0, 0, 0, 1), the homogeneous origin.
    constexpr FVector4(float InX = 0.f, float InY = 0.f, float InZ = 0.f, float InW = 1.f) : X(InX), Y(InY), Z(InZ), W(InW) {}
    // W = 1 treats the vector as a point; pass 0 for a direction that translation should not
    // affect.
    constexpr FVector4(const FVector& InVector, float InW = 1.f) : X(InVector.X), Y(InVector.Y), Z(InVector.Z), W(InW) {}

    // Indices 0 to 2 pick X, Y, Z; any other value, negatives included, selects W.
    float& operator[](int32 Index) { return Index == 0 ? X : (Index == 1 ? Y : (Index == 2 ? Z : W)); }
    float operator[](int32 Index) const { return Index == 0 ? X : (Index == 1 ? Y : (Index == 2 ? Z : W)); }

    constexpr FVector4 operator+(const FVector4& V) const { return FVector4(X + V.X, Y + V.Y, Z + V.Z, W + V.W); }
    constexpr FVector4 operator-(const FVector4& V) const { return FVector4(X - V.X, Y - V.Y, Z - V.Z, W - V.W); }
    // W is scaled too, so a homogeneous point keeps its projection: (X * s) / (W * s) equals X /
    // W.
    constexpr FVector4 operator*(float Scale) const { return FVector4(X * Scale, Y * Scale, Z * Scale, W * Scale); }

    constexpr bool operator==(const FVector4& V) const { return X == V.X && Y == V.Y && Z == V.Z && W == V.W; }
    constexpr bool operator!=(const FVector4& V) const { return !(*this == V); }
    // All four components, W included, must each lie within the tolerance.
    bool Equals(const FVector4& V, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(X - V.X) <= Tolerance && FMath::Abs(Y - V.Y) <= Tolerance && FMath::Abs(Z - V.Z) <= Tolerance &&
               FMath::Abs(W - V.W) <= Tolerance;
    }
};
