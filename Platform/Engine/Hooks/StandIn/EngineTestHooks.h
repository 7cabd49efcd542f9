// Stand-in only: switches that tests and the headless host use to put the engine into a state a
// test needs. Plugin code never includes this.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"

namespace UE::StandIn
{
// Freezes FPlatformTime::Seconds() at Seconds (platform seconds, i.e. including the 16777216 base)
// until ClearTestClock; AdvanceTestClock moves the frozen value.
ENGINE_API void SetTestClock(double Seconds);
ENGINE_API void AdvanceTestClock(double DeltaSeconds);
ENGINE_API void ClearTestClock();
ENGINE_API bool IsTestClockSet();

ENGINE_API void SetRunningCommandlet(bool bCommandlet);
ENGINE_API void SetEngineExitRequested(bool bRequested);

// Replaces the executable folder that FPlatformProcess::BaseDir reports (empty restores the real one).
ENGINE_API void SetBaseDir(const FString& Dir);
// The folders FPlatformProcess::AddDllDirectory was given, in order.
ENGINE_API TArray<FString> GetDllDirectories();

// The folder that stands for "/" when FPlatformMisc and FPlatformMemory read the machine's facts
// (/proc/cpuinfo, /proc/meminfo, /sys/..., /etc/os-release, the PCI database), so that a test can
// give them a machine of its own; empty restores the real one. Safe from any thread.
ENGINE_API void SetMachineInfoRoot(const FString& Dir);

// What FPlatformProcess::ExploreFolder and LaunchURL were asked to show, in order.
ENGINE_API TArray<FString> GetExploredFolders();
ENGINE_API TArray<FString> GetLaunchedURLs();
}
