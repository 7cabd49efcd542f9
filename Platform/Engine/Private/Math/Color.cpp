/*
 * Defines named color constants and converts between linear floating-point color and 8-bit color.
 * The sRGB transfer curves apply to red, green and blue but never to alpha.
 */
#include "Math/Color.h"

#include "Math/UnrealMathUtility.h"

const FLinearColor FLinearColor::White(1.f, 1.f, 1.f);
const FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f);
const FLinearColor FLinearColor::Black(0.f, 0.f, 0.f);
const FLinearColor FLinearColor::Transparent(0.f, 0.f, 0.f, 0.f);
const FLinearColor FLinearColor::Red(1.f, 0.f, 0.f);
const FLinearColor FLinearColor::Green(0.f, 1.f, 0.f);
const FLinearColor FLinearColor::Blue(0.f, 0.f, 1.f);
const FLinearColor FLinearColor::Yellow(1.f, 1.f, 0.f);

const FColor FColor::White(255, 255, 255);
const FColor FColor::Black(0, 0, 0);
const FColor FColor::Transparent(0, 0, 0, 0);
const FColor FColor::Red(255, 0, 0);
const FColor FColor::Green(0, 255, 0);
const FColor FColor::Blue(0, 0, 255);
const FColor FColor::Yellow(255, 255, 0);
const FColor FColor::Cyan(0, 255, 255);
const FColor FColor::Magenta(255, 0, 255);
const FColor FColor::Orange(243, 156, 18);
const FColor FColor::Emerald(46, 204, 113);

namespace
{
// The IEC 61966-2-1 sRGB transfer functions.
float LinearToSRGB(float Linear)
{
    return Linear <= 0.0031308f ? Linear * 12.92f : 1.055f * FMath::Pow(Linear, 1.f / 2.4f) - 0.055f;
}

float SRGBToLinear(float Encoded)
{
    return Encoded <= 0.04045f ? Encoded / 12.92f : FMath::Pow((Encoded + 0.055f) / 1.055f, 2.4f);
}

uint8 QuantizeUnit(float Value)
{
    return static_cast<uint8>(FMath::RoundToInt(Value * 255.f));
}
} // namespace

// Reads the 8-bit RGB channels as sRGB-encoded and decodes them to linear, while alpha is only
// rescaled; a channel of 255 gives 1.
FLinearColor::FLinearColor(const FColor& Color)
    : R(SRGBToLinear(Color.R / 255.f)), G(SRGBToLinear(Color.G / 255.f)), B(SRGBToLinear(Color.B / 255.f)), A(Color.A / 255.f)
{
}

FColor FLinearColor::ToFColor(bool bSRGB) const
{
    // Clamping first keeps negative and above-one channels out of the power curve and the
    // quantizer. With bSRGB set, linear 0.5 encodes to about 0.735 and is stored as 188.
    float OutR = FMath::Clamp(R, 0.f, 1.f);
    float OutG = FMath::Clamp(G, 0.f, 1.f);
    float OutB = FMath::Clamp(B, 0.f, 1.f);
    const float OutA = FMath::Clamp(A, 0.f, 1.f);
    if (bSRGB)
    {
        OutR = LinearToSRGB(OutR);
        OutG = LinearToSRGB(OutG);
        OutB = LinearToSRGB(OutB);
    }
    return FColor(QuantizeUnit(OutR), QuantizeUnit(OutG), QuantizeUnit(OutB), QuantizeUnit(OutA));
}
