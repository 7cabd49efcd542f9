// The one conversion from the SDK's pose record to bone transforms.
#pragma once

#include "CoreMinimal.h"
#include "kivamot_ws_sdk.h"

namespace kivamot
{
// Replaces OutTransforms with the 24 bone transforms of Msg, in joint order: rotations normalised,
// unusable ones (identity within 1e-8 in either sign, squared length below 1e-4 or not finite, not a number)
// replaced by the identity and counted; the pelvis alone carries the record's translation, still in
// metres. ArrivalSeconds (platform seconds) stamps the trace lines. Allocates nothing when
// OutTransforms already has room for 24.
KIVAMOT_RUNTIME_API void ApplyJointTransformRule(const QuatMsg& Msg, double ArrivalSeconds, TArray<FTransform>& OutTransforms);

// Unusable rotations replaced since the module loaded, across all sources and threads.
KIVAMOT_RUNTIME_API int32 GetUnusableRotationCount();
}
