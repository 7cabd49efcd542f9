// Stand-in for the engine's Misc/FrameNumber.h.
#pragma once

#include "CoreTypes.h"

// This is a whole frame index with no rate attached, so two numbers only compare meaningfully when
// they count in the same rate.
struct FFrameNumber
{
    int32 Value = 0;

    constexpr FFrameNumber() = default;
    // The constructor is not explicit, so a plain int32 converts to it implicitly, as in
    // FFrameNumber N = 12.
    constexpr FFrameNumber(int32 InValue) : Value(InValue) {}
    bool operator==(const FFrameNumber& Other) const { return Value == Other.Value; }
    bool operator!=(const FFrameNumber& Other) const { return Value != Other.Value; }
    bool operator<(const FFrameNumber& Other) const { return Value < Other.Value; }
};
