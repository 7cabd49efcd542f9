// Stand-in only: where FPaths says the project and the engine are, so that tests and the headless
// host can point them at folders of their own. Plugin code never includes this.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

namespace UE::StandIn
{
// Dir is made absolute (from the working directory), '\' becomes '/', a trailing '/' is added.
// An empty Dir brings back the default (see Misc/Paths.h). Safe from any thread.
ENGINE_API void SetProjectDir(const FString& Dir);
ENGINE_API void SetEngineDir(const FString& Dir);
}
