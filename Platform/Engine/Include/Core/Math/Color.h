// Stand-in for the engine's Math/Color.h: FLinearColor (linear floats) and FColor (8-bit sRGB).
#pragma once

#include "HAL/Platform.h"
#include "Math/MathFwd.h"

// Linear-space colour; components are nominally 0..1 but not clamped.
struct FLinearColor
{
    float R;
    float G;
    float B;
    float A;

    static ENGINE_API const FLinearColor White;
    static ENGINE_API const FLinearColor Gray;
    static ENGINE_API const FLinearColor Black;
    static ENGINE_API const FLinearColor Transparent;
    static ENGINE_API const FLinearColor Red;
    static ENGINE_API const FLinearColor Green;
    static ENGINE_API const FLinearColor Blue;
    static ENGINE_API const FLinearColor Yellow;

    // Leaves the components uninitialised, as the engine does.
    FLinearColor() = default;
    constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.f) : R(InR), G(InG), B(InB), A(InA) {}
    // Decodes the sRGB channels; alpha is linear in both.
    ENGINE_API explicit FLinearColor(const FColor& Color);

    // Quantises to 8 bits per channel after clamping to 0..1, sRGB-encoding R, G and B when bSRGB.
    ENGINE_API FColor ToFColor(bool bSRGB) const;

    constexpr FLinearColor operator*(float Scalar) const { return FLinearColor(R * Scalar, G * Scalar, B * Scalar, A * Scalar); }
    constexpr bool operator==(const FLinearColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
    constexpr bool operator!=(const FLinearColor& C) const { return !(*this == C); }
};

// 8-bit colour, laid out B, G, R, A in memory (a little-endian packed ARGB word).
struct FColor
{
    uint8 B;
    uint8 G;
    uint8 R;
    uint8 A;

    static ENGINE_API const FColor White;
    static ENGINE_API const FColor Black;
    static ENGINE_API const FColor Transparent;
    static ENGINE_API const FColor Red;
    static ENGINE_API const FColor Green;
    static ENGINE_API const FColor Blue;
    static ENGINE_API const FColor Yellow;
    static ENGINE_API const FColor Cyan;
    static ENGINE_API const FColor Magenta;
    static ENGINE_API const FColor Orange;
    static ENGINE_API const FColor Emerald;

    // Leaves the components uninitialised, as the engine does.
    FColor() = default;
    constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : B(InB), G(InG), R(InR), A(InA) {}

    constexpr bool operator==(const FColor& C) const { return R == C.R && G == C.G && B == C.B && A == C.A; }
    constexpr bool operator!=(const FColor& C) const { return !(*this == C); }
};
