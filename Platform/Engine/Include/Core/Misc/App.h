// Stand-in for the engine's Misc/App.h: facts about the running application, among them the length
// of the last engine frame.
#pragma once

#include "CoreTypes.h"

class ENGINE_API FApp
{
public:
    // Seconds the last engine frame took; 1/30 until the engine's loop first sets it. Game thread.
    static double GetDeltaTime() { return DeltaTime; }
    static void SetDeltaTime(double Seconds) { DeltaTime = Seconds; }

private:
    static double DeltaTime;
};
