#include "Features/IModularFeatures.h"
#include "Modules/ModuleManager.h"

#include "EngineTestHelpers.h"
#include "TestModuleInterface.h"

TEST(ModuleManagerTest, LoadsAModuleLibraryByNameOnceAndShutsItDown)
{
    FLogCapture Capture;
    FModuleManager& Manager = FModuleManager::Get();
    const FName Name(TEXT("StandInTestModule"));
    EXPECT_EQ(Manager.LoadModule(Name), nullptr) << "not findable before its folder is known";

    Manager.AddBinariesDirectory(UTF8_TO_TCHAR(TEST_MODULE_DIR));
    ITestModule* Module = FModuleManager::LoadModulePtr<ITestModule>(Name);
    ASSERT_NE(Module, nullptr);
    EXPECT_EQ(Module->GetStartupCount(), 1);
    EXPECT_TRUE(Manager.IsModuleLoaded(Name));
    EXPECT_EQ(&FModuleManager::LoadModuleChecked<ITestModule>(Name), Module) << "a second load returns the same module";
    EXPECT_EQ(Module->GetStartupCount(), 1);

    EXPECT_TRUE(Manager.UnloadModule(Name));
    EXPECT_FALSE(Manager.IsModuleLoaded(Name));
    EXPECT_EQ(Capture.Count("StandInTestModule shut down"), 1u);
    EXPECT_FALSE(Manager.UnloadModule(Name));
}

TEST(ModuleManagerTest, UnknownModuleIsReported)
{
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
    Features.RegisterModularFeature(Type, &A);
    EXPECT_EQ(Features.GetModularFeatureImplementationCount(Type), 2);
    EXPECT_EQ(&Features.GetModularFeature<FFeature>(Type), &A);
    Features.UnregisterModularFeature(Type, &A);
    EXPECT_EQ(&Features.GetModularFeature<FFeature>(Type), &B);
    Features.UnregisterModularFeature(Type, &B);
    EXPECT_FALSE(Features.IsModularFeatureAvailable(Type));
}
