// The scripted UI driver: an unattended run of the editor started by -KivamotTest. On the core
// ticker it spawns a character, starts Play-In-Editor, disconnects, reconnects, tries a port nobody
// listens on and restores the right one, logging one "[RTrace] t=..." line per action so that its
// timeline reads together with the runtime module's trace. Editor main thread only.
#pragma once

#include "CoreMinimal.h"

// Called by module start-up when the command line has -KivamotTest. Takes the start time once per
// process and ticks the timeline every 0.5 s from then until the editor exits.
KIVAMOT_API void StartKivamotUiDriver();
// The core ticker's callback; always true, so it stays registered.
KIVAMOT_API bool TickKivamotUiDriver(float DeltaSeconds);

// One timeline: its start time and the next action. The process has one, which the two functions
// above drive; tests make their own.
class KIVAMOT_API FKivamotUiDriver
{
public:
    // Seconds after the start beyond which each step's action fires.
    static constexpr double StepThresholds[6] = {8.0, 15.0, 35.0, 50.0, 65.0, 85.0};
    static constexpr int32 FinalStep = 6;

    // Takes the start time (platform seconds), only the first time, and logs the start line.
    void Start();
    // Runs at most the one action that is due.
    void Tick();

    int32 GetStep() const { return DriverStep; }

private:
    void SpawnScriptedCharacter();
    void StartPlayInEditor();

    bool bStarted = false;
    // Platform seconds.
    double DriverStartTime = 0.0;
    // The next action, 0 .. 6; only moves forward.
    int32 DriverStep = 0;
};
