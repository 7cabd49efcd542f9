// A throwaway project, engine and executable folder for tests of the runtime module's start-up, with
// helpers that put copies of the built SDK library where the module looks for it.
#pragma once

#include "CoreMinimal.h"
#include "Interfaces/IPluginManager.h"
#include "StandIn/EngineTestHooks.h"
#include "StandIn/PathHooks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

class FRuntimeModuleFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char Template[] = "/tmp/kivamot_runtime_XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        Root = Template;
        for (const char* Dir : {"Project", "Engine", "Exe"})
        {
            std::filesystem::create_directories(Root / Dir);
        }
        UE::StandIn::SetProjectDir(Dir("Project"));
        UE::StandIn::SetEngineDir(Dir("Engine"));
        UE::StandIn::SetBaseDir(Dir("Exe"));
        IPluginManager::Get().RefreshPluginsList();
    }

    void TearDown() override
    {
        UE::StandIn::SetBaseDir(FString());
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }

    // The folder as the engine reports folders: absolute, ending in '/'.
    FString Dir(const char* Relative) const { return FString(UTF8_TO_TCHAR((Root / Relative).string().c_str())) + TEXT("/"); }

    // Copies the built SDK library to Relative (below the fixture root); returns the full path.
    FString PlaceSdk(const std::string& Relative) const
    {
        const std::filesystem::path Target = Root / Relative;
        std::filesystem::create_directories(Target.parent_path());
        std::filesystem::copy_file(KIVAMOT_SDK_LIBRARY, Target, std::filesystem::copy_options::overwrite_existing);
        return FString(UTF8_TO_TCHAR(Target.string().c_str()));
    }

    // Installs the plugin's descriptor in Folder (below the fixture root); by default where a user's
    // project holds it.
    void InstallPluginDescriptor(const std::string& Folder = "Project/Plugins/kivamot") const
    {
        const std::filesystem::path Target = Root / Folder / "kivamot.uplugin";
        std::filesystem::create_directories(Target.parent_path());
        std::filesystem::copy_file(KIVAMOT_UPLUGIN, Target, std::filesystem::copy_options::overwrite_existing);
        IPluginManager::Get().RefreshPluginsList();
    }

    std::filesystem::path Root;
};
