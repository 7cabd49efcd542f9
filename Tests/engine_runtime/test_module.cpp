/*
 * A module whose library the module tests load: it counts StartupModule calls and logs the line
 * those tests count on shutdown.
 */
#include "TestModuleInterface.h"

#include "CoreGlobals.h"
#include "Modules/ModuleManager.h"

class FStandInTestModule : public ITestModule
{
public:
    void StartupModule() override { ++StartupCount; }
    void ShutdownModule() override { UE_LOG(LogTemp, Display, TEXT("StandInTestModule shut down")); }
    int32 GetStartupCount() const override { return StartupCount; }

private:
    int32 StartupCount = 0;
};

IMPLEMENT_MODULE(FStandInTestModule, StandInTestModule)
