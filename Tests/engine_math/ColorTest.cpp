/*
 * Checks FColor's memory layout and the FLinearColor to FColor conversion, with and without sRGB
 * encoding, plus the sRGB decode back. PrintTo lets gtest show FColor values in failure messages.
 * Each test builds colors directly and compares them exactly, apart from two decoded floats that
 * are checked within 1e-6.
 */
#include "Math/Color.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <ostream>

// gtest finds this overload by argument lookup and prints the channels as numbers instead of raw
// bytes.
void PrintTo(const FColor& C, std::ostream* Os)
{
    *Os << "(R=" << int(C.R) << ", G=" << int(C.G) << ", B=" << int(C.B) << ", A=" << int(C.A) << ")";
}

namespace
{
TEST(ColorTest, FColorIsLaidOutAsBgra)
{
    static_assert(sizeof(FColor) == 4);
    EXPECT_EQ(offsetof(FColor, B), 0u);
    EXPECT_EQ(offsetof(FColor, G), 1u);
    EXPECT_EQ(offsetof(FColor, R), 2u);
    EXPECT_EQ(offsetof(FColor, A), 3u);

    const FColor C(10, 20, 30);
    EXPECT_EQ(C.R, 10);
    EXPECT_EQ(C.G, 20);
    EXPECT_EQ(C.B, 30);
    EXPECT_EQ(C.A, 255);
    unsigned char Bytes[4];
    // The raw bytes run B, G, R, A, so blue 30 comes first and red 10 third.
    std::memcpy(Bytes, &C, sizeof(Bytes));
    EXPECT_EQ(Bytes[0], 30);
    EXPECT_EQ(Bytes[2], 10);
    EXPECT_NE(C, FColor(10, 20, 30, 254));
}

TEST(ColorTest, NamedLinearColorsConvertToTheNamedColors)
{
    struct FCase
    {
        const FLinearColor& Linear;
        const FColor& Color;
        const char* Name;
    };
    const FCase Cases[] = {
        {FLinearColor::White, FColor::White, "White"},   {FLinearColor::Black, FColor::Black, "Black"},
        {FLinearColor::Red, FColor::Red, "Red"},         {FLinearColor::Green, FColor::Green, "Green"},
        {FLinearColor::Blue, FColor::Blue, "Blue"},      {FLinearColor::Yellow, FColor::Yellow, "Yellow"},
        {FLinearColor::Transparent, FColor::Transparent, "Transparent"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(Case.Linear.ToFColor(true), Case.Color);
        EXPECT_EQ(Case.Linear.ToFColor(false), Case.Color);
    }
}

TEST(ColorTest, ToFColorQuantisesAfterClamping)
{
    // Without sRGB: value * 255, to the nearest step.
    EXPECT_EQ(FLinearColor(0.5f, 0.2f, -1.f, 2.f).ToFColor(false), FColor(128, 51, 0, 255));
    // Every channel is clamped to 0..1 before scaling, so 1.5 and 2 give 255 while -0.5 and -1
    // give 0.
    EXPECT_EQ(FLinearColor(1.5f, -0.5f, 2.f, -1.f).ToFColor(false), FColor(255, 0, 255, 0));
    // With sRGB, linear 0.2159 is the middle code 128 and linear 0.5 encodes to 188; alpha stays linear.
    EXPECT_EQ(FLinearColor(0.2158605f, 0.5f, 1.5f, 0.5f).ToFColor(true), FColor(128, 188, 255, 128));
    EXPECT_EQ(FLinearColor(3.f, -0.2f, -4.f, 7.f).ToFColor(true), FColor(255, 0, 0, 255));
    // Below the linear segment's end: 0.001 * 12.92 * 255 = 3.29.
    EXPECT_EQ(FLinearColor(0.001f, 0.f, 0.f, 1.f).ToFColor(true), FColor(3, 0, 0, 255));
}

TEST(ColorTest, SRGBDecodeAndEncodeRoundTripEveryCode)
{
    EXPECT_NEAR(FLinearColor(FColor(128, 0, 255, 51)).R, 0.2158605f, 1e-6f);
    EXPECT_NEAR(FLinearColor(FColor(128, 0, 255, 51)).A, 0.2f, 1e-6f);
    for (int Code = 0; Code < 256; ++Code)
    {
        const uint8 Value = static_cast<uint8>(Code);
        // Green runs opposite to red and blue, so each color mixes codes. R, G and B pass through
        // the sRGB curve both ways while alpha stays linear, and all must come back unchanged.
        const FColor Original(Value, static_cast<uint8>(255 - Code), Value, Value);
        ASSERT_EQ(FLinearColor(Original).ToFColor(true), Original) << "code " << Code;
    }
}
} // namespace
