// Stand-in for the engine's Misc/FrameTime.h: a frame number and a fraction of a frame.
#pragma once

#include "CoreTypes.h"
#include "Misc/FrameNumber.h"

struct FFrameTime
{
    FFrameNumber FrameNumber;

    FFrameTime() = default;
    FFrameTime(int32 InFrameNumber) : FrameNumber(InFrameNumber) {}
    FFrameTime(FFrameNumber InFrameNumber, float InSubFrame = 0.f) : FrameNumber(InFrameNumber), SubFrame(InSubFrame) {}

    FFrameNumber GetFrame() const { return FrameNumber; }
    float GetSubFrame() const { return SubFrame; }
    double AsDecimal() const { return static_cast<double>(FrameNumber.Value) + SubFrame; }
    bool operator==(const FFrameTime& Other) const { return FrameNumber == Other.FrameNumber && SubFrame == Other.SubFrame; }

private:
    float SubFrame = 0.f; // 0 <= SubFrame < 1
};
