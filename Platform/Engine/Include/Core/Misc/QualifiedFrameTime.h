// Stand-in for the engine's Misc/QualifiedFrameTime.h: a frame time with the rate it counts in.
#pragma once

#include "CoreTypes.h"
#include "Misc/FrameRate.h"
#include "Misc/FrameTime.h"

struct FQualifiedFrameTime
{
    FFrameTime Time;
    FFrameRate Rate;

    FQualifiedFrameTime() = default;
    FQualifiedFrameTime(const FFrameTime& InTime, const FFrameRate& InRate) : Time(InTime), Rate(InRate) {}

    double AsSeconds() const { return Rate.AsSeconds(Time); }
};
