// Stand-in only: what the stand-in Live Link client counts, for the soak run of the headless host.
// Plugin code never includes this.
#pragma once

#include "CoreTypes.h"

namespace UE::StandIn
{
// Frames the client took into a subject since the process started (any source, any subject), each at
// the engine frame after it was pushed.
// Frames it refused (no static data, wrong struct or bone count) are not counted. Any thread.
ENGINE_API uint64 GetLiveLinkFramesAccepted();
}
