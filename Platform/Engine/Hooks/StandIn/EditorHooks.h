// Stand-in only: the editor's engine as the editor's start-up would make it, for tests and the
// headless host. Plugin code never includes this.
#pragma once

#include "CoreTypes.h"

namespace UE::StandIn
{
// Makes GEditor (GEngine is the same object) with one editor world, empty and unsaved, as a new level
// is. There must be no engine yet. UE::StandIn::DestroyEngine removes it again.
ENGINE_API void CreateEditorEngine();
}
