// The editor-only dependency behind the guard a game build needs.
#if WITH_EDITOR
#include "DesktopPlatformModule.h"
#endif

bool FixtureHasDesktopPlatform()
{
#if WITH_EDITOR
    return FDesktopPlatformModule::Get() != nullptr;
#else
    return false;
#endif
}
