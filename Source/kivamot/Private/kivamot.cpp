// The main editor module: control panel, Live Link source factory and scripted UI driver. Built from
// the start so that the plugin links as the three libraries the engine loads.
#include "CoreMinimal.h"
#include "Modules/ModuleManager.h"

// The engine refuses a module library without its entry point; the default module starts and stops
// nothing until the panel and the factory have start-up work to do.
IMPLEMENT_MODULE(FDefaultModuleImpl, kivamot)
