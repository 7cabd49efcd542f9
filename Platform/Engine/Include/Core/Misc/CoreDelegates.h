// Stand-in for the engine's Core Misc/CoreDelegates.h. Of 4.26's process-wide hooks, the one the
// engine loop fires on the game thread once per frame when it samples input, just before it ticks the
// engine and its worlds. The Live Link client takes in what its sources pushed since the last frame
// there; whoever runs the frame loop (the host, a test) broadcasts it.
#pragma once

#include "CoreTypes.h"
#include "Delegates/Delegate.h"

class CORE_API FCoreDelegates
{
public:
    static FSimpleMulticastDelegate OnSamplingInput;
};
