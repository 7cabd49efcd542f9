/*
 * These tests cover the module manager: finding a module library by name in a binaries folder the
 * test adds, starting it once however often it is loaded, unloading it, and keeping or freeing the
 * library depending on how it was unloaded. They also check the failure reason reported for an
 * unknown name and the modular-feature registry. FModuleManager::Get() and IModularFeatures::Get()
 * are shared by every test in the process, so each test unloads or unregisters what it added. The
 * first test's opening check assumes no earlier code has added the folder.
 */
#include "Features/IModularFeatures.h"
#include "Modules/ModuleManager.h"

#include "EngineTestHelpers.h"
#include "TestModuleInterface.h"

#include <dlfcn.h>

#include <string>

TEST(ModuleManagerTest, LoadsAModuleLibraryByNameOnceAndShutsItDown)
{
    FLogCapture Capture;
    FModuleManager& Manager = FModuleManager::Get();
    const FName Name(TEXT("StandInTestModule"));
    EXPECT_EQ(Manager.LoadModule(Name), nullptr) << "not findable before its folder is known";

    Manager.AddBinariesDirectory(UTF8_TO_TCHAR(TEST_MODULE_DIR));
    // The template form returns the module cast to ITestModule, the interface the library's module
    // implements.
    ITestModule* Module = FModuleManager::LoadModulePtr<ITestModule>(Name);
    ASSERT_NE(Module, nullptr);
    EXPECT_EQ(Module->GetStartupCount(), 1);
    EXPECT_TRUE(Manager.IsModuleLoaded(Name));
    // The same pointer and an unchanged startup count show that the second load reused the loaded
    // module instead of starting another.
    EXPECT_EQ(&FModuleManager::LoadModuleChecked<ITestModule>(Name), Module) << "a second load returns the same module";
    EXPECT_EQ(Module->GetStartupCount(), 1);

    EXPECT_TRUE(Manager.UnloadModule(Name));
    EXPECT_FALSE(Manager.IsModuleLoaded(Name));
    // ShutdownModule logs this line, so one match means shutdown ran exactly once.
    EXPECT_EQ(Capture.Count("StandInTestModule shut down"), 1u);
    // A module that is no longer loaded cannot be unloaded again.
    EXPECT_FALSE(Manager.UnloadModule(Name));
}

// A module unloaded at shutdown leaves its library mapped until the process ends, as the engine does:
// static destructors that run afterwards (the core ticker's delegates, for one) may still reach its
// code. Unloaded at any other time, the library goes.
TEST(ModuleManagerTest, ShutdownKeepsTheModuleLibraryMappedAndAPlainUnloadFreesIt)
{
    const FName Name(TEXT("StandInTestModule"));
    const std::string Library = std::string(TEST_MODULE_DIR) + "/libUE4Editor-StandInTestModule.so";
    // RTLD_NOLOAD only returns a handle if the library is already loaded. The dlclose gives back
    // the reference this probe took, so checking never keeps the library mapped.
    const auto IsMapped = [&Library] {
        void* Handle = ::dlopen(Library.c_str(), RTLD_NOW | RTLD_NOLOAD);
        if (Handle)
        {
            ::dlclose(Handle);
        }
        return Handle != nullptr;
    };
    FModuleManager& Manager = FModuleManager::Get();
    Manager.AddBinariesDirectory(UTF8_TO_TCHAR(TEST_MODULE_DIR));
    ASSERT_FALSE(IsMapped());

    ASSERT_NE(Manager.LoadModule(Name), nullptr);
    ASSERT_TRUE(IsMapped());
    EXPECT_TRUE(Manager.UnloadModule(Name));
    EXPECT_FALSE(IsMapped()) << "a plain unload frees the library";

    ASSERT_NE(Manager.LoadModule(Name), nullptr);
    Manager.UnloadModulesAtShutdown();
    EXPECT_FALSE(Manager.IsModuleLoaded(Name));
    // After this the library stays mapped for the rest of the process. That is why the
    // plain-unload check has to come first.
    EXPECT_TRUE(IsMapped()) << "the library went with the module at shutdown";
}

TEST(ModuleManagerTest, UnknownModuleIsReported)
{
    // Reason starts at Success so the check proves the call overwrote it.
    EModuleLoadResult Reason = EModuleLoadResult::Success;
    EXPECT_EQ(FModuleManager::Get().LoadModuleWithFailureReason(FName(TEXT("NoSuchModule")), Reason), nullptr);
    EXPECT_EQ(Reason, EModuleLoadResult::FileNotFound);
    EXPECT_FALSE(FModuleManager::Get().IsModuleLoaded(FName(TEXT("NoSuchModule"))));
}

TEST(ModularFeaturesTest, ImplementationsComeAndGo)
{
    struct FFeature : IModularFeature
    {
    } A, B;
    const FName Type(TEXT("StandInTestFeature"));
    IModularFeatures& Features = IModularFeatures::Get();
    EXPECT_FALSE(Features.IsModularFeatureAvailable(Type));
    Features.RegisterModularFeature(Type, &A);
    Features.RegisterModularFeature(Type, &B);
    // Registering A a second time adds nothing, so the count stays at 2.
    Features.RegisterModularFeature(Type, &A);
    EXPECT_EQ(Features.GetModularFeatureImplementationCount(Type), 2);
    // The earliest registration, A, is the one returned. After A is unregistered, B is.
    EXPECT_EQ(&Features.GetModularFeature<FFeature>(Type), &A);
    Features.UnregisterModularFeature(Type, &A);
    EXPECT_EQ(&Features.GetModularFeature<FFeature>(Type), &B);
    Features.UnregisterModularFeature(Type, &B);
    EXPECT_FALSE(Features.IsModularFeatureAvailable(Type));
}
