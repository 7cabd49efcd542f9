// The foot-sole rule of kivamot_ws_sdk_calculate_foot_vertex: 12 sole points from a character's foot
// vertices and T-pose joints. Pure computation, called on whatever thread calls the SDK function.
#pragma once

#include "kivamot_ws_sdk.h"

#include <array>
#include <optional>
#include <span>

namespace kivamot::sdk
{
// Caller component indices (0 = x, 1 = y, 2 = z) of the lateral, up and forward axes, in that order.
using FAxisOrder = std::array<int, 3>;

// Parses "xzy" and the like: exactly three lowercase letters, a permutation of x, y, z.
std::optional<FAxisOrder> ParseAxisOrder(const char* Text);

struct FFootSoleInput
{
    std::span<const KivamotFloat3> LeftPositions;  // metres, the caller's component space
    std::span<const KivamotFloat3> LeftNormals;    // same count as LeftPositions
    std::span<const KivamotFloat3> RightPositions;
    std::span<const KivamotFloat3> RightNormals;
    std::span<const KivamotFloat3, KIVAMOT_WS_SDK_JOINT_COUNT> Joints; // T-pose, joint-table order
    FAxisOrder Axes{0, 1, 2};
};

using FFootSolePoints = std::array<KivamotFloat3, KIVAMOT_WS_SDK_FOOT_POINT_COUNT>;

// Per foot, left then right: heel, toe, inner ball, outer ball, inner mid-foot, outer mid-foot, each
// on the sole's floor height, in the caller's axes. docs/capture-protocol.md states the rule.
// The input must already be checked (counts, finite values).
FFootSolePoints ComputeFootSolePoints(const FFootSoleInput& Input);
} // namespace kivamot::sdk
