// The AnimGraph editor module: editor graph nodes, details customizations and scripting library.
// Built from the start so that the plugin links as the three libraries the engine loads.
#include "CoreMinimal.h"
#include "Modules/ModuleManager.h"

// The engine refuses a module library without its entry point; the default module registers nothing
// until the details customizations have start-up work to do.
IMPLEMENT_MODULE(FDefaultModuleImpl, kivamot_editor)
