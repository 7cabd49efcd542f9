// Reader for BVH motion capture files, as real files write them: CR LF or LF line ends (mixed),
// tabs or spaces, trailing blanks, numbers like ".0083333". A malformed file is refused with the
// number of the line at fault.
#pragma once

#include "KivamotCaptureMath.h"

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kivamot::capture
{
enum class EBvhChannel
{
    XPosition,
    YPosition,
    ZPosition,
    XRotation,
    YRotation,
    ZRotation
};

struct FBvhJoint
{
    std::string Name;     // an End Site is named after its parent: "<parent>/End"
    int Parent = -1;      // index in FBvhClip::Joints; parents come before children
    FVec3 Offset;         // from the parent in the rest pose, file units and axes
    std::vector<EBvhChannel> Channels; // in file order, which is also the order rotations compose in
    int FirstChannel = 0; // index of Channels[0] within a frame's values
};

struct FBvhClip
{
    std::vector<FBvhJoint> Joints;
    int ChannelCount = 0;      // values per frame
    double FrameSeconds = 0.0; // > 0
    int FrameCount = 0;        // > 0
    std::vector<double> Values; // FrameCount rows of ChannelCount values, degrees and file units

    int FindJoint(std::string_view Name) const; // -1 when absent
    std::span<const double> Frame(int Index) const
    {
        return {Values.data() + static_cast<size_t>(Index) * ChannelCount, static_cast<size_t>(ChannelCount)};
    }
};

struct FBvhError
{
    int Line = 0; // 1-based; 0 when the error concerns the file as a whole
    std::string Message;
};

struct FBvhReadResult
{
    std::optional<FBvhClip> Clip; // set on success
    FBvhError Error;              // meaningful when Clip is empty

    // "Source:Line: Message", the way compilers point at a line.
    std::string ErrorText(std::string_view Source) const;
};

FBvhReadResult ParseBvh(std::string_view Text);
FBvhReadResult ReadBvhFile(const std::string& Path);

// Rotation a joint's channels give within one frame: the channels' rotations multiplied in file order.
FQuat JointLocalRotation(const FBvhJoint& Joint, std::span<const double> FrameValues);
// Translation from the parent within one frame: the offset plus any position channels.
FVec3 JointLocalTranslation(const FBvhJoint& Joint, std::span<const double> FrameValues);
} // namespace kivamot::capture
