// Stand-in for the engine's CoreGlobals.h: the global log and the engine-wide flags.
#pragma once

#include "CoreTypes.h"
#include "Logging/LogMacros.h"
#include "Misc/OutputDevice.h"

ENGINE_API DECLARE_LOG_CATEGORY_EXTERN(LogTemp, Log, All);

// The process-wide log, as the engine's GLog.
#define GLog (FOutputDeviceRedirector::Get())

ENGINE_API bool IsRunningCommandlet();
ENGINE_API bool IsEngineExitRequested();
ENGINE_API void RequestEngineExit(const TCHAR* ReasonString);
ENGINE_API bool IsInGameThread();

#if WITH_EDITORONLY_DATA
extern ENGINE_API bool GIsEditor;
#else
// A game has no editor: the flag is a constant there, so code cannot even set it.
#define GIsEditor false
#endif
extern ENGINE_API bool GIsRunningUnattendedScript;
