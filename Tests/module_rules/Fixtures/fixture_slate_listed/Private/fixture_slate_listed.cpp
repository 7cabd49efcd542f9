// Needs the Slate module.
#include "Framework/Application/SlateApplication.h"

bool FixtureHasParentWindow() { return FSlateApplication::IsInitialized(); }
