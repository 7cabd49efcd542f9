#include "Misc/App.h"

// The engine starts with a thirtieth of a second until the first tick measures one.
double FApp::DeltaTime = 1.0 / 30.0;
