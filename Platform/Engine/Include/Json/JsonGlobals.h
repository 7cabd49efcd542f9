// Stand-in for the engine's JsonGlobals.h: the log category of the Json module.
#pragma once

#include "CoreTypes.h"
#include "Logging/LogMacros.h"

JSON_API DECLARE_LOG_CATEGORY_EXTERN(LogJson, Log, All);
