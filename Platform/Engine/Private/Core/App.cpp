#include "Misc/App.h"

double FApp::DeltaTime = 1.0 / 30.0;
