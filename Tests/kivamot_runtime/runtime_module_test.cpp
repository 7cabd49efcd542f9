/*
 * Tests for how the runtime module finds and loads the mocap SDK library at startup.
 * BuildSdkSearchList gives twelve candidate paths, some relative to the executable folder, some to
 * the installed plugin's folder and some to fixed project and engine folders, and the first
 * loadable candidate wins. Each test places files below the fixture's Root with PlaceSdk or by
 * hand, starts a module, and reads the captured log lines and the module's library handle. A
 * missing or unloadable library leaves the handle null and logs one warning, but startup still
 * completes.
 */
#include "kivamot_runtime.h"

#include "EngineTestHelpers.h"
#include "RuntimeModuleFixture.h"

using FRuntimeModuleStartupTest = FRuntimeModuleFixture;

TEST_F(FRuntimeModuleStartupTest, SearchListHasTwelveEntriesInOrder)
{
    // Entries 5 to 8 search the folder the plugin manager reports for the plugin, and the project's
    // Plugins/kivamot only when it knows no such plugin; entries 9 and 10 search the latter always.
    struct FCase
    {
        const char* Installed; // where the plugin's descriptor is, below the root; null: nowhere
        const char* PluginFolder;
    };
    const FCase Cases[] = {
        {nullptr, "Project/Plugins/kivamot"},
        {"Project/Plugins/kivamot", "Project/Plugins/kivamot"},
        {"Project/Plugins/Mocap/KivamotLive", "Project/Plugins/Mocap/KivamotLive"},
        {"Engine/Plugins/Marketplace/KivamotLive", "Engine/Plugins/Marketplace/KivamotLive"},
    };
    const std::string R = Root.string();
    const std::string Tp = "Binaries/ThirdParty/KivamotWsSdk/Linux/libkivamot_ws_sdk.so";
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Installed ? Case.Installed : "not installed");
        // Both plugin trees are removed and the plugin manager refreshed, so no descriptor from an
        // earlier case is still known.
        std::filesystem::remove_all(Root / "Project/Plugins");
        std::filesystem::remove_all(Root / "Engine/Plugins");
        IPluginManager::Get().RefreshPluginsList();
        if (Case.Installed)
        {
            InstallPluginDescriptor(Case.Installed);
        }
        ASSERT_EQ(IPluginManager::Get().FindPlugin(TEXT("kivamot")).IsValid(), Case.Installed != nullptr);

        // When nothing is installed, P is Project/Plugins/kivamot, so entries 5 and 9 name the
        // same file.
        const std::string P = R + "/" + Case.PluginFolder;
        // Entries 1 to 4 hang off the executable folder and 11 and 12 off fixed folders, so only
        // entries 5 to 8 change with the case.
        const std::vector<std::string> Expected = {
            R + "/Exe/libkivamot_ws_sdk.so",
            R + "/Exe/kivamot/" + Tp,
            R + "/Exe/../Plugins/kivamot/" + Tp,
            R + "/Exe/../../Plugins/kivamot/" + Tp,
            P + "/" + Tp,
            P + "/x64/Release/libkivamot_ws_sdk.so",
            P + "/Binaries/Linux/libkivamot_ws_sdk.so",
            P + "/libkivamot_ws_sdk.so",
            R + "/Project/Plugins/kivamot/" + Tp,
            R + "/Project/Plugins/kivamot/x64/Release/libkivamot_ws_sdk.so",
            R + "/Project/Binaries/Linux/libkivamot_ws_sdk.so",
            R + "/Engine/Plugins/Marketplace/kivamot/" + Tp,
        };
        std::vector<std::string> Got;
        for (const FString& Path : FKivamotRuntimeModule::BuildSdkSearchList())
        {
            Got.push_back(Utf8(Path));
        }
        EXPECT_EQ(Got, Expected);
    }
}

// Only entry 11 exists here, so the loader walks past the ten candidates before it.
TEST_F(FRuntimeModuleStartupTest, LibraryOnlyInTheProjectBinariesIsLoadedFromThere)
{
    FLogCapture Capture;
    const FString Placed = PlaceSdk("Project/Binaries/Linux/libkivamot_ws_sdk.so");
    FKivamotRuntimeModule Module;
    Module.StartupModule();
    ASSERT_NE(Module.sdk_dll_handle_, nullptr);
    EXPECT_EQ(Capture.Matching("[Kivamot] Kivamot SDK DLL loaded successfully from", ELogVerbosity::Log),
              std::vector<std::string>{"[Kivamot] Kivamot SDK DLL loaded successfully from " + Utf8(Placed)});
    const TArray<FString> DllDirs = UE::StandIn::GetDllDirectories();
    ASSERT_GT(DllDirs.Num(), 0);
    // The loaded library's folder is the last DLL directory added.
    EXPECT_EQ(Utf8(DllDirs.Last()), (Root / "Project/Binaries/Linux").string());
    EXPECT_EQ(Capture.Count("", ELogVerbosity::Warning), 0u);
    Module.ShutdownModule();
    // Shutdown releases the library and clears the handle.
    EXPECT_EQ(Module.sdk_dll_handle_, nullptr);
}

// Entry 2, beside the executable, comes before entry 5 in the installed plugin's folder, so only
// the entry-2 copy is loaded.
TEST_F(FRuntimeModuleStartupTest, ExecutableFolderCopyWinsOverThePluginFolderCopy)
{
    FLogCapture Capture;
    InstallPluginDescriptor();
    const FString Entry2 = PlaceSdk("Exe/kivamot/Binaries/ThirdParty/KivamotWsSdk/Linux/libkivamot_ws_sdk.so");
    PlaceSdk("Project/Plugins/kivamot/Binaries/ThirdParty/KivamotWsSdk/Linux/libkivamot_ws_sdk.so");
    FKivamotRuntimeModule Module;
    Module.StartupModule();
    ASSERT_NE(Module.sdk_dll_handle_, nullptr);
    EXPECT_EQ(Capture.Count("loaded successfully from " + Utf8(Entry2)), 1u);
    Module.ShutdownModule();
}

TEST_F(FRuntimeModuleStartupTest, MissingLibraryWarnsOnceAndStartsAnyway)
{
    FLogCapture Capture;
    FKivamotRuntimeModule Module;
    Module.StartupModule();
    EXPECT_EQ(Module.sdk_dll_handle_, nullptr);
    const auto Warnings = Capture.Matching("", ELogVerbosity::Warning);
    ASSERT_EQ(Warnings.size(), 1u);
    // rfind with position 0 tests a prefix: the link that follows the text is left unchecked.
    EXPECT_EQ(Warnings[0].rfind("[Kivamot] Mocap SDK not loaded (kivamot_ws_sdk.dll). Missing Microsoft Visual C++ runtime "
                                "(vc_redist.x64) is the usual cause; install it to enable mocap: https://",
                                0),
              0u);
    // The full list of searched paths is written once at Log verbosity, separate from the warning.
    EXPECT_EQ(Capture.Count("No mocap SDK library in any of", ELogVerbosity::Log), 1u);
    Module.ShutdownModule();
}

// The file sits at a listed path but is not a shared library, so loading it fails.
TEST_F(FRuntimeModuleStartupTest, AFileThatIsNotALibraryLeavesTheHandleEmpty)
{
    FLogCapture Capture;
    const std::filesystem::path Fake = Root / "Project/Binaries/Linux/libkivamot_ws_sdk.so";
    std::filesystem::create_directories(Fake.parent_path());
    FILE* F = fopen(Fake.c_str(), "w");
    ASSERT_NE(F, nullptr);
    fputs("not a library", F);
    fclose(F);
    FKivamotRuntimeModule Module;
    Module.StartupModule();
    EXPECT_EQ(Module.sdk_dll_handle_, nullptr);
    EXPECT_EQ(Capture.Count("[Kivamot] Mocap SDK not loaded", ELogVerbosity::Warning), 1u);
    // The failed path itself is logged, apart from the general warning.
    EXPECT_EQ(Capture.Count("could not be loaded from: " + Fake.string()), 1u);
}
