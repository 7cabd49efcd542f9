// The runtime module with the real SDK library, the stand-in Live Link client, and helpers to run
// the capture application and to wait for what the source does.
#pragma once

#include "kivamot_runtime.h"
#include "kivamot_source.h"

#include "EngineTestHelpers.h"
#include "Features/IModularFeatures.h"
#include "ILiveLinkClient.h"
#include "KivamotTestProcess.h"
#include "Misc/CoreDelegates.h"
#include "Modules/ModuleManager.h"
#include "RuntimeModuleFixture.h"
#include "StandIn/EngineTestHooks.h"

#include <chrono>
#include <memory>
#include <thread>

class FSourceFixture : public FRuntimeModuleFixture
{
public:
    // One engine frame's input sampling: the Live Link client takes in what sources pushed since the
    // last one. A test reading the client plays the engine loop and calls this first.
    static void EngineFrame() { FCoreDelegates::OnSamplingInput.Broadcast(); }

protected:
    void SetUp() override
    {
        FRuntimeModuleFixture::SetUp();
        PlaceSdk("Project/Binaries/Linux/libkivamot_ws_sdk.so");
        ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("kivamot_runtime"))), nullptr);
        ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("LiveLink"))), nullptr);
        Client = &IModularFeatures::Get().GetModularFeature<ILiveLinkClient>(ILiveLinkClient::ModularFeatureName);
    }

    void TearDown() override
    {
        UE::StandIn::ClearTestClock();
        UE::StandIn::SetRunningCommandlet(false);
        FKivamotSource::SetInstance(nullptr);
        FModuleManager::Get().UnloadModule(FName(TEXT("LiveLink")));
        FModuleManager::Get().UnloadModule(FName(TEXT("kivamot_runtime")));
        FRuntimeModuleFixture::TearDown();
    }

    // A source without its worker thread (made as during a commandlet), so a test drives the
    // connection attempts itself.
    FKivamotSourcePtr MakeIdleSource(uint16 Port, const FString& Host = FString())
    {
        UE::StandIn::SetRunningCommandlet(true);
        FKivamotSourcePtr Source = MakeShared<FKivamotSource, ESPMode::ThreadSafe>(Port, Host);
        UE::StandIn::SetRunningCommandlet(false);
        return Source;
    }

    // A source with its worker thread, added to the client like the editor's.
    FKivamotSourcePtr MakeRunningSource(uint16 Port)
    {
        FKivamotSourcePtr Source = MakeShared<FKivamotSource, ESPMode::ThreadSafe>(Port, FString());
        Client->AddSource(FKivamotSource::MakeLiveLinkHandle(Source));
        return Source;
    }

    // The capture application, streaming; Port 0 picks a free one.
    std::unique_ptr<kivamot::test::FTestProcess> StartApp(uint16& InOutPort, std::vector<std::string> Extra = {},
                                                         const std::string& Host = "127.0.0.1")
    {
        std::vector<std::string> Args = {"--host", Host, "--port", std::to_string(InOutPort), "--motion", "walk"};
        Args.insert(Args.end(), Extra.begin(), Extra.end());
        auto App = kivamot::test::FTestProcess::Start(kivamot::test::CaptureAppPath(), Args);
        const std::optional<uint16_t> Port = App ? App->WaitForPort() : std::nullopt;
        EXPECT_TRUE(Port.has_value()) << (App ? App->Output() : "could not start the capture app");
        InOutPort = Port.value_or(0);
        return App;
    }

    // The engine runs frames while a test waits: each poll is one.
    template <typename Predicate>
    static bool WaitUntil(Predicate Pred, std::chrono::milliseconds Timeout = kivamot::test::ProcessTimeout)
    {
        const auto End = std::chrono::steady_clock::now() + Timeout;
        while ((EngineFrame(), !Pred()))
        {
            if (std::chrono::steady_clock::now() > End)
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    ILiveLinkClient* Client = nullptr;
};
