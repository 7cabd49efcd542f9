// Turns a BVH motion capture clip into capture poses: offsets from the T-pose, in engine axes, metres.
//
// A joint map names, for each capture joint, the clip joint whose rotation drives it. The CMU
// database's two widespread namings are built in and recognised from the clip's joint names; any other
// skeleton comes with a map file (docs/bvh-joint-map.md).
//
// The clip's rest pose need not be a T-pose (CMU arms hang down, legs splay outwards); its axes are the
// BVH convention's: Y up, right-handed, facing +Z. For each capture joint the retarget finds the limb's
// rest direction in the clip and the rotation that brings the capture T-pose direction onto it; the
// streamed rotation is the clip's rotation of that limb since its rest pose, applied after that
// correction. A T-posed character driven by the result therefore stands upright with its arms where the
// performer had them.
#pragma once

#include "KivamotBvh.h"
#include "KivamotCaptureMotion.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivamot::capture
{
// CMU clips keep the ASF files' length unit, 1/0.45 inch.
inline constexpr double CmuUnitMetres = 0.0254 / 0.45;

struct FBvhJointMap
{
    std::string Description;                     // for status lines: "CMU naming (3ds Max conversion)", a path
    std::array<std::string, JointCount> Sources; // clip joint per capture joint, wire order
    double MetresPerUnit = CmuUnitMetres;        // length unit of the clip's offsets and positions
};

// The namings known without a map file, in the order detection prefers them on a tie.
const std::vector<FBvhJointMap>& BuiltInBvhNamings();
// The built-in naming that finds the most of its joints in Clip.
const FBvhJointMap& DetectBvhNaming(const FBvhClip& Clip);

struct FBvhJointMapResult
{
    std::optional<FBvhJointMap> Map; // set on success
    FBvhError Error;                 // meaningful when Map is empty

    std::string ErrorText(std::string_view Source) const; // "Source:Line: Message"
};

// The map file format: one "CAPTURE_JOINT CLIP_JOINT" line for each of the 24 capture joints, an
// optional "scale METRES_PER_UNIT" line, '#' comments and blank lines. Description is set to Source.
FBvhJointMapResult ParseBvhJointMap(std::string_view Text, std::string Source);
FBvhJointMapResult ReadBvhJointMapFile(const std::string& Path);

// File axes (right-handed: X the performer's left, Y up, Z forward) to engine axes (X forward, Y right,
// Z up). The change of handedness makes this a reflection, so rotations change the sign of their axis.
FVec3 BvhToEngine(const FVec3& V);
FQuat BvhToEngine(const FQuat& Q);

class FBvhMotion final : public IKivamotPoseSource
{
public:
    // With the built-in naming DetectBvhNaming picks. Empty and Error set when the clip lacks a joint the
    // naming needs; Error then names the first one missing, in wire order.
    static std::unique_ptr<FBvhMotion> Create(const FBvhClip& Clip, std::string Name, std::string& Error);
    static std::unique_ptr<FBvhMotion> Create(const FBvhClip& Clip, const FBvhJointMap& Map, std::string Name,
                                              std::string& Error);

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
    std::string Naming;
    double FrameSeconds = 0.0;
    std::vector<FCapturePose> Frames;
};
} // namespace kivamot::capture
