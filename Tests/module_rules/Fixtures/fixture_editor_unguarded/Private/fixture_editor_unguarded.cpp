// The editor-only dependency, included without the editor guard a game build needs.
#include "DesktopPlatformModule.h"

bool FixtureHasDesktopPlatform() { return FDesktopPlatformModule::Get() != nullptr; }
