// Stand-in for the engine's Core Misc/App.h: facts about the running application, here the length
// of the current engine frame, which the game thread sets once per frame.
#pragma once

#include "CoreTypes.h"

class CORE_API FApp
{
public:
    // Seconds the current frame's tick covers; written by the game thread's tick.
    static double GetDeltaTime() { return DeltaTime; }
    static void SetDeltaTime(double Seconds) { DeltaTime = Seconds; }

private:
    static double DeltaTime;
};
