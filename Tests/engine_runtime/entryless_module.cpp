// A module library built without its entry point: a module class, but no IMPLEMENT_MODULE, as when a
// plugin module's author forgets it. It links a module library that has an entry point, as a plugin's
// editor modules link its runtime module, so that only the library's own exports may count.
#include "Modules/ModuleInterface.h"

class FStandInEntrylessModule : public IModuleInterface
{
public:
    void StartupModule() override {}
};
