// The plugin as the editor and a game load it: the plugin manager finds the staged plugin and loads
// each of its modules from the module's own library at the module's phase. Nothing of the plugin is
// linked into this test.
#include "Interfaces/IPluginManager.h"
#include "Modules/ModuleManager.h"

#include "EngineTestHelpers.h"
#include "PluginTestHelpers.h"

#include <string>
#include <vector>

namespace
{
const char* const PluginModuleNames[] = {"kivamot_runtime", "kivamot", "kivamot_editor"};

// The phases the engine goes through at start-up, in order.
const ELoadingPhase::Type StartupPhases[] = {
    ELoadingPhase::EarliestPossible, ELoadingPhase::PostConfigInit, ELoadingPhase::PostSplashScreen,
    ELoadingPhase::PreEarlyLoadingScreen, ELoadingPhase::PreLoadingScreen, ELoadingPhase::PreDefault,
    ELoadingPhase::Default, ELoadingPhase::PostDefault, ELoadingPhase::PostEngineInit,
};

std::vector<std::string> LoadedPluginModules()
{
    std::vector<std::string> Loaded;
    for (const char* Name : PluginModuleNames)
    {
        if (FModuleManager::Get().IsModuleLoaded(FName(UTF8_TO_TCHAR(Name))))
        {
            Loaded.push_back(Name);
        }
    }
    return Loaded;
}

// Starts up as the editor or as a game would, phase by phase, and checks after each phase which of
// the plugin's modules are loaded.
void ExpectModulesAfterEachStartupPhase(bool bEditor)
{
    FEditorProcessGuard Process(bEditor);
    FScopedPluginProject Project(KIVAMOT_STAGED_PROJECT);
    ASSERT_TRUE(IPluginManager::Get().FindPlugin(TEXT("kivamot")).IsValid()) << "the plugin is staged in " << KIVAMOT_STAGED_PROJECT;
    ASSERT_EQ(LoadedPluginModules(), std::vector<std::string>{}) << "a module of the plugin was loaded before start-up";

    const std::vector<std::string> None;
    const std::vector<std::string> RuntimeOnly{"kivamot_runtime"};
    const std::vector<std::string> All{"kivamot_runtime", "kivamot", "kivamot_editor"};
    for (const ELoadingPhase::Type Phase : StartupPhases)
    {
        SCOPED_TRACE(TCHAR_TO_UTF8(ELoadingPhase::ToString(Phase)));
        EXPECT_TRUE(IPluginManager::Get().LoadModulesForEnabledPlugins(Phase));
        const std::vector<std::string>& Expected = Phase < ELoadingPhase::Default          ? None
                                                   : Phase < ELoadingPhase::PostEngineInit ? RuntimeOnly
                                                   : FEditorProcessGuard::EditorModulesLoad(bEditor) ? All
                                                                                                     : RuntimeOnly;
        EXPECT_EQ(LoadedPluginModules(), Expected);
    }
    EXPECT_EQ(ShownMessageBoxes(), std::vector<std::string>{});
    FModuleManager::Get().UnloadModulesAtShutdown();
}
}

TEST(PluginModulesTest, TheEditorLoadsTheRuntimeModuleAtDefaultAndTheEditorModulesAtPostEngineInit)
{
    ExpectModulesAfterEachStartupPhase(true);
}

TEST(PluginModulesTest, AGameLoadsOnlyTheRuntimeModule)
{
    ExpectModulesAfterEachStartupPhase(false);
}
