/*
 * These tests cover when the plugin manager loads a plugin's modules. A module library that lacks
 * its own InitializeModule is refused. A module loads only at its loading phase, on the platforms
 * its entry allows, and in a process of the right type. A plugin whose module entry cannot be read
 * is dropped. FProbeProject writes a project whose single module has no library, and its root goes
 * to FScopedPluginProject. LoadModulesForEnabledPlugins then returns false and shows a "could not
 * be found" message box exactly when it tried the load. Results are read from that return value,
 * FLogCapture warnings and ShownMessageBoxes().
 */
#include "Interfaces/IPluginManager.h"
#include "Modules/ModuleManager.h"

#include "EngineTestHelpers.h"
#include "PluginTestHelpers.h"

#include <dlfcn.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// A project of its own holding one plugin, StandInProbePlugin, whose one module StandInProbeModule
// has no library anywhere: loading it can only fail, so a failure shows that it was attempted.
class FProbeProject
{
public:
    // ModuleFields is pasted as raw JSON after the name, and a comma already follows the name. So
    // it must be one or more members, comma-separated, with no trailing comma.
    explicit FProbeProject(const std::string& ModuleFields)
    {
        std::string Template = (std::filesystem::temp_directory_path() / "kivamot_plugins_XXXXXX").string();
        // data() is writable here, so mkdtemp fills in the suffix in place. If it fails, Root
        // keeps the unfilled template.
        EXPECT_NE(::mkdtemp(Template.data()), nullptr);
        Root = Template;
        const std::filesystem::path PluginDir = Root / "Plugins/StandInProbePlugin";
        std::filesystem::create_directories(PluginDir);
        // The descriptor file carries the folder's name, StandInProbePlugin.
        std::ofstream(PluginDir / "StandInProbePlugin.uplugin")
            << R"({ "FileVersion": 3, "Version": 1, "Modules": [ { "Name": "StandInProbeModule", )" << ModuleFields << " } ] }";
    }
    // Removal errors are ignored so the destructor never throws.
    ~FProbeProject()
    {
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }

    std::filesystem::path Root;
};
}

TEST(PluginModuleLoadingTest, AModuleLibraryWithoutItsEntryPointIsRefused)
{
    // What makes the fixture hard: a lookup that also searched the libraries it depends on would
    // find an entry point.
    void* Raw = ::dlopen(ENTRYLESS_MODULE_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Raw, nullptr) << ::dlerror();
    EXPECT_NE(::dlsym(Raw, "InitializeModule"), nullptr) << "the fixture should link a module library that has an entry point";
    ::dlclose(Raw);

    FLogCapture Capture;
    FScopedPluginProject Project(ENTRYLESS_PROJECT_DIR);
    // false means a module of an enabled plugin failed to load at this phase.
    EXPECT_FALSE(IPluginManager::Get().LoadModulesForEnabledPlugins(ELoadingPhase::Default));
    EXPECT_FALSE(FModuleManager::Get().IsModuleLoaded(FName(TEXT("StandInEntrylessModule"))));
    // Exactly one ModuleManager warning, naming the library path and the missing function.
    EXPECT_EQ(Capture.Matching("ModuleManager:", ELogVerbosity::Warning),
              std::vector<std::string>{"ModuleManager: Unable to load module '" + std::string(ENTRYLESS_MODULE_LIBRARY) +
                                       "' because InitializeModule function was not found."});
    EXPECT_EQ(ShownMessageBoxes(), std::vector<std::string>{"Plugin 'StandInEntrylessPlugin' failed to load because module "
                                                            "'StandInEntrylessModule' could not be initialized successfully after it was loaded."});
}

TEST(PluginModuleLoadingTest, AModuleLoadsOnlyAtItsPhaseOnItsPlatformsInAProcessOfItsType)
{
    constexpr bool Editor = true;
    constexpr bool Game = false; // the editor binary started as a game
    // bLoadAttempted true means the missing library was looked for. The call then returns false
    // and shows the not-found box; otherwise it returns true and shows nothing.
    struct FCase
    {
        const char* Label;
        const char* ModuleFields; // the module entry's members besides its name
        bool bEditorProcess;
        ELoadingPhase::Type Phase;
        bool bLoadAttempted;
    };
    const FCase Cases[] = {
        {"runtime module at its phase", R"("Type": "Runtime", "LoadingPhase": "Default")", Editor, ELoadingPhase::Default, true},
        {"before its phase", R"("Type": "Runtime", "LoadingPhase": "Default")", Editor, ELoadingPhase::PreDefault, false},
        {"after its phase", R"("Type": "Runtime", "LoadingPhase": "Default")", Editor, ELoadingPhase::PostDefault, false},
        {"a later phase's module at Default", R"("Type": "Runtime", "LoadingPhase": "PostEngineInit")", Editor, ELoadingPhase::Default, false},
        {"no phase given means Default", R"("Type": "Runtime")", Editor, ELoadingPhase::Default, true},
        {"phase named in another case", R"("Type": "runtime", "LoadingPhase": "postengineinit")", Editor, ELoadingPhase::PostEngineInit, true},
        {"whitelisted for another platform only", R"("Type": "Runtime", "WhitelistPlatforms": ["Win64"])", Editor, ELoadingPhase::Default, false},
        {"whitelisted for this platform too", R"("Type": "Runtime", "WhitelistPlatforms": ["Win64", "Linux"])", Editor, ELoadingPhase::Default, true},
        {"blacklisted for this platform", R"("Type": "Runtime", "BlacklistPlatforms": ["Linux"])", Editor, ELoadingPhase::Default, false},
        {"runtime module in a game", R"("Type": "Runtime", "LoadingPhase": "Default")", Game, ELoadingPhase::Default, true},
        {"editor module in the editor", R"("Type": "Editor", "LoadingPhase": "PostEngineInit")", Editor, ELoadingPhase::PostEngineInit,
         FEditorProcessGuard::EditorModulesLoad(Editor)},
        {"editor module in a game", R"("Type": "Editor", "LoadingPhase": "PostEngineInit")", Game, ELoadingPhase::PostEngineInit, false},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        // The process type is set before the project is opened, so the plugin is read and loaded
        // under it.
        FEditorProcessGuard Process(Case.bEditorProcess);
        FProbeProject Probe(Case.ModuleFields);
        FScopedPluginProject Project(Probe.Root);
        // A fatal failure here ends the whole loop, not just this case.
        ASSERT_TRUE(IPluginManager::Get().FindPlugin(TEXT("StandInProbePlugin")).IsValid());

        // true means nothing failed, which for this plugin means no load was attempted.
        EXPECT_EQ(IPluginManager::Get().LoadModulesForEnabledPlugins(Case.Phase), !Case.bLoadAttempted);
        const std::vector<std::string> NotFound{"Plugin 'StandInProbePlugin' failed to load because module 'StandInProbeModule' could not be "
                                                "found.  Please ensure the plugin is properly installed, otherwise consider disabling "
                                                "the plugin for this project."};
        EXPECT_EQ(ShownMessageBoxes(), Case.bLoadAttempted ? NotFound : std::vector<std::string>{});
    }
}

// For each unreadable entry, the plugin is not listed at all, and the reason is logged once as a
// warning.
TEST(PluginModuleLoadingTest, AModuleEntryTheEngineCannotReadRefusesThePlugin)
{
    struct FCase
    {
        const char* ModuleFields;
        const char* Reason;
    };
    const FCase Cases[] = {
        {R"("LoadingPhase": "Default")", "Found Module entry 'StandInProbeModule' with a missing 'Type' field"},
        {R"("Type": "RuntimeOnly")", "Module entry 'StandInProbeModule' specified an unrecognized module Type 'RuntimeOnly'"},
        {R"("Type": "Runtime", "LoadingPhase": "AfterEngineInit")",
         "Module entry 'StandInProbeModule' specified an unrecognized module LoadingPhase 'AfterEngineInit'"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.ModuleFields);
        FLogCapture Capture;
        FProbeProject Probe(Case.ModuleFields);
        FScopedPluginProject Project(Probe.Root);
        EXPECT_FALSE(IPluginManager::Get().FindPlugin(TEXT("StandInProbePlugin")).IsValid());
        EXPECT_EQ(Capture.Count(Case.Reason, ELogVerbosity::Warning), 1u);
    }
}
