// Stand-in for the engine's Misc/FrameRate.h: frames per second as a fraction.
#pragma once

#include "CoreTypes.h"
#include "Misc/FrameTime.h"

struct FFrameRate
{
    // A default-constructed rate is 60000 frames per second.
    int32 Numerator = 60000;
    int32 Denominator = 1;

    FFrameRate() = default;
    FFrameRate(int32 InNumerator, int32 InDenominator) : Numerator(InNumerator), Denominator(InDenominator) {}

    double AsDecimal() const { return static_cast<double>(Numerator) / Denominator; }
    double AsInterval() const { return static_cast<double>(Denominator) / Numerator; }
    // Seconds are the decimal frame times the interval. At 30/1, frame 45 with subframe 0.5 gives
    // 45.5 * (1/30), about 1.517 seconds.
    double AsSeconds(FFrameTime Time) const { return Time.AsDecimal() * AsInterval(); }
    bool IsValid() const { return Denominator > 0 && Numerator > 0; }
    bool operator==(const FFrameRate& Other) const
    {
        // Rates are compared by cross-multiplying, so equal rates written differently match: 30/1
        // equals 60/2 because 30*2 == 60*1. The products are formed in int64 so they cannot
        // overflow int32.
        return static_cast<int64>(Numerator) * Other.Denominator == static_cast<int64>(Other.Numerator) * Denominator;
    }
    bool operator!=(const FFrameRate& Other) const { return !(*this == Other); }
};
