// Turns a CMU motion capture clip into capture poses: offsets from the T-pose, in engine axes, metres.
//
// The clip's rest pose is not a T-pose (CMU arms hang down, legs splay outwards) and its axes are Y up,
// right-handed, facing +Z. For each capture joint the retarget finds the limb's rest direction in the
// clip and the rotation that brings the capture T-pose direction onto it; the streamed rotation is the
// clip's rotation of that limb since its rest pose, applied after that correction. A T-posed character
// driven by the result therefore stands upright with its arms where the performer had them.
#pragma once

#include "KivamotBvh.h"
#include "KivamotCaptureMotion.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace kivamot::capture
{
// CMU clips keep the ASF files' length unit, 1/0.45 inch.
inline constexpr double CmuUnitMetres = 0.0254 / 0.45;

// File axes (right-handed: X the performer's left, Y up, Z forward) to engine axes (X forward, Y right,
// Z up). The change of handedness makes this a reflection, so rotations change the sign of their axis.
FVec3 BvhToEngine(const FVec3& V);
FQuat BvhToEngine(const FQuat& Q);

class FBvhMotion final : public IKivamotPoseSource
{
public:
    // Empty and Error set when the clip lacks a joint the mapping needs.
    static std::unique_ptr<FBvhMotion> Create(const FBvhClip& Clip, std::string Name, std::string& Error);

    // IKivamotPoseSource interface
    void Sample(double Seconds, FCapturePose& Out) const override;
    std::string Describe() const override;

    int GetFrameCount() const { return static_cast<int>(Frames.size()); }
    double GetFrameSeconds() const { return FrameSeconds; }
    // The clip's frame Index retargeted. The pelvis position is relative to the first frame's
    // horizontal position; its height is the recorded one.
    const FCapturePose& GetFrame(int Index) const { return Frames[Index]; }

private:
    std::string Name;
    double FrameSeconds = 0.0;
    std::vector<FCapturePose> Frames;
};
} // namespace kivamot::capture
