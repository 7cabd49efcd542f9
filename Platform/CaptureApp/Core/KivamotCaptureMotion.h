// Where the streamed poses come from: built-in motions made by forward kinematics over the joint
// table, or a retargeted motion capture clip (KivamotBvhRetarget.h).
#pragma once

#include "KivamotCaptureSkeleton.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kivamot::capture
{
// A motion as a function of time. Sample is called on the streaming thread only; it must be
// deterministic, so that a sample can be recomputed from its time alone.
class IKivamotPoseSource
{
public:
    virtual ~IKivamotPoseSource() = default;
    // The pose Seconds after the motion's start; motions loop.
    virtual void Sample(double Seconds, FCapturePose& Out) const = 0;
    // One line for the console, e.g. "built-in walk".
    virtual std::string Describe() const = 0;
};

enum class EBuiltInMotion
{
    TPose,
    Idle,
    Walk,
    Wave
};

// "tpose", "idle", "walk", "wave".
std::optional<EBuiltInMotion> ParseBuiltInMotion(std::string_view Name);

std::unique_ptr<IKivamotPoseSource> MakeBuiltInMotion(EBuiltInMotion Motion);
} // namespace kivamot::capture
