// The packet handler's cost per record, with the static subject built on every packet (the default)
// and with the zero-allocation switch, beside the transform rule alone; and the end-to-end latency
// from the capture application's send to the Live Link client's own notification that it received the
// frame, beside a bare Beast pair measured the same way (on the receiving thread, as the frame
// arrives) in the same run.
#include "KivamotBareBeastPair.h"
#include "kivamot_pose_message.h"
#include "kivamot_bones.h"
#include "kivamot_source.h"

#include "Features/IModularFeatures.h"
#include "HAL/PlatformTime.h"
#include "ILiveLinkClient.h"
#include "KivamotCaptureMotion.h"
#include "KivamotCaptureServer.h"
#include "Modules/ModuleManager.h"
#include "Roles/LiveLinkAnimationRole.h"
#include "Roles/LiveLinkAnimationTypes.h"
#include "StandIn/PathHooks.h"
#include "kivamot_ws_sdk.h"

#include <benchmark/benchmark.h>

#include "HeapAllocationCounter.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <vector>


namespace
{
QuatMsg MakeRecord()
{
    QuatMsg Msg;
    std::memset(&Msg, 0, sizeof(Msg));
    for (int i = 0; i < KIVAMOT_WS_SDK_JOINT_COUNT; ++i)
    {
        const float Half = 0.01f * (i + 1);
        Msg.quat[i][0] = std::sin(Half) * 0.6f;
        Msg.quat[i][1] = std::sin(Half) * 0.8f;
        Msg.quat[i][3] = std::cos(Half);
    }
    Msg.trans[2] = 0.95f;
    return Msg;
}

ILiveLinkClient& LiveLinkClient()
{
    FModuleManager::Get().LoadModule(FName(TEXT("LiveLink")));
    return IModularFeatures::Get().GetModularFeature<ILiveLinkClient>(ILiveLinkClient::ModularFeatureName);
}

void BM_TransformRuleBaseline(benchmark::State& State)
{
    const QuatMsg Msg = MakeRecord();
    TArray<FTransform> Out;
    Out.Reserve(KivamotJointCount);
    const uint64_t AllocationsBefore = kivamot::bench::HeapAllocations();
    for (auto _ : State)
    {
        kivamot::ApplyJointTransformRule(Msg, 16777216.0, Out);
        benchmark::DoNotOptimize(Out.GetData());
    }
    State.SetItemsProcessed(State.iterations());
    State.counters["allocs_per_record"] = static_cast<double>(kivamot::bench::HeapAllocations() - AllocationsBefore) / State.iterations();
}
BENCHMARK(BM_TransformRuleBaseline);

// Arg 0: static data built on every packet; 1: zero-allocation static subject.
void BM_PacketHandler(benchmark::State& State)
{
    ILiveLinkClient& Client = LiveLinkClient();
    // Without the runtime module the source has no SDK and no thread: only the handler runs.
    FKivamotSourcePtr Source = MakeShared<FKivamotSource, ESPMode::ThreadSafe>(7690, FString());
    const FGuid Guid = Client.AddSource(FKivamotSource::MakeLiveLinkHandle(Source));
    FKivamotSource::bZeroAllocStaticSubject = State.range(0) != 0;
    const QuatMsg Msg = MakeRecord();
    Source->HandlePoseMessage(&Msg); // registers the subject
    const uint64_t AllocationsBefore = kivamot::bench::HeapAllocations();
    for (auto _ : State)
    {
        Source->HandlePoseMessage(&Msg);
    }
    State.SetItemsProcessed(State.iterations());
    State.counters["allocs_per_record"] = static_cast<double>(kivamot::bench::HeapAllocations() - AllocationsBefore) / State.iterations();
    Client.RemoveSource(Guid);
    FKivamotSource::bZeroAllocStaticSubject = false;
}
BENCHMARK(BM_PacketHandler)->Arg(0)->Arg(1)->ArgName("zero_alloc_static");

// The stream's rate on a stage; high enough to give a stable 99th percentile in two seconds.
constexpr uint32_t LatencyRateHz = 1000;
constexpr double LatencyStreamSeconds = 2.0;
constexpr size_t WarmUpFrames = 200; // connection set-up and first-touch costs

std::vector<double> WithoutWarmUp(std::vector<double> Latencies)
{
    Latencies.erase(Latencies.begin(), Latencies.begin() + std::min(Latencies.size(), WarmUpFrames));
    return Latencies;
}

void ReportLatencies(benchmark::State& State, std::vector<double> Latencies)
{
    if (Latencies.empty())
    {
        State.SkipWithError("no frames matched");
        return;
    }
    std::sort(Latencies.begin(), Latencies.end());
    State.counters["median_us"] = Latencies[Latencies.size() / 2] * 1e6;
    State.counters["p99_us"] = Latencies[(Latencies.size() * 99) / 100] * 1e6;
    State.counters["frames"] = static_cast<double>(Latencies.size());
}

// The floor for the row below: a Beast server and client in this process, pose-sized frames at the
// same rate, each latency taken on the client's reading thread as the frame is read.
void BM_BareBeastPairOneWay(benchmark::State& State)
{
    std::vector<double> Latencies;
    for (auto _ : State)
    {
        Latencies = WithoutWarmUp(kivamot::bench::RunBareBeastPair(LatencyRateHz, LatencyStreamSeconds));
    }
    ReportLatencies(State, std::move(Latencies));
}
BENCHMARK(BM_BareBeastPairOneWay)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// Capture application (in process) -> SDK -> source -> Live Link client, taken when the client's own
// frame-received notification runs on the pushing thread: no poller between the frame and the clock.
// A frame is matched to its send time through the pelvis translation, which the stream passes on
// unchanged and the walk changes every frame.
void BM_CaptureSendToLiveLinkFrame(benchmark::State& State)
{
    using namespace kivamot::capture;
    // The built tree holds the plugin with its SDK under Plugins/kivamot: a project in the build dir
    // finds it where a user's project would.
    UE::StandIn::SetProjectDir(FString(UTF8_TO_TCHAR(KIVAMOT_BUILD_DIR)));
    if (!FModuleManager::Get().LoadModule(FName(TEXT("kivamot_runtime"))))
    {
        State.SkipWithError("runtime module did not load");
        return;
    }
    ILiveLinkClient& Client = LiveLinkClient();
    std::vector<double> Latencies;
    for (auto _ : State)
    {
        // Pelvis -> the send time its frame carries, from the server itself: no second connection
        // competes with the source's for the two cores.
        std::mutex SentMutex;
        std::map<std::tuple<float, float, float>, double> SentAt;
        FCaptureServerConfig Config;
        Config.Port = 0;
        Config.RateHz = LatencyRateHz;
        Config.StatusEverySeconds = 0.0;
        Config.OnSampleSent = [&](const QuatMsg& Record, double CaptureSeconds) {
            std::lock_guard<std::mutex> Lock(SentMutex);
            SentAt[{Record.trans[0], Record.trans[1], Record.trans[2]}] = CaptureSeconds;
        };
        FKivamotCaptureServer Server(Config, MakeBuiltInMotion(EBuiltInMotion::Walk), {});
        std::string Error;
        if (!Server.Listen(Error))
        {
            State.SkipWithError(Error.c_str());
            return;
        }
        std::thread ServerThread([&] { Server.Run(); });

        FKivamotSourcePtr Source = MakeShared<FKivamotSource, ESPMode::ThreadSafe>(Server.GetPort(), FString());
        const FGuid Guid = Client.AddSource(FKivamotSource::MakeLiveLinkHandle(Source));

        // Pelvis -> when the client received the frame. Frames pushed before this registration are
        // among the warm-up ones.
        std::mutex SeenMutex;
        std::vector<std::pair<std::tuple<float, float, float>, double>> Seen;
        Seen.reserve(static_cast<size_t>(LatencyStreamSeconds * LatencyRateHz) + 100);
        const FLiveLinkSubjectKey Key(Guid, FName(TEXT("kivamot")));
        FDelegateHandle StaticHandle;
        FDelegateHandle FrameHandle;
        Client.RegisterForFrameDataReceived(Key, FOnLiveLinkSubjectStaticDataReceived::FDelegate(),
                                            FOnLiveLinkSubjectFrameDataReceived::FDelegate::CreateLambda([&](const FLiveLinkFrameDataStruct& Data) {
                                                const double Now = CaptureClockSeconds();
                                                const FLiveLinkAnimationFrameData* Pose = Data.Cast<FLiveLinkAnimationFrameData>();
                                                if (!Pose || Pose->Transforms.Num() == 0)
                                                {
                                                    return;
                                                }
                                                const FVector Pelvis = Pose->Transforms[0].GetTranslation();
                                                std::lock_guard<std::mutex> Lock(SeenMutex);
                                                Seen.push_back({{Pelvis.X, Pelvis.Y, Pelvis.Z}, Now});
                                            }),
                                            StaticHandle, FrameHandle);
        std::this_thread::sleep_for(std::chrono::duration<double>(LatencyStreamSeconds));
        Client.RemoveSource(Guid);
        Source.Reset();
        Client.UnregisterForFrameDataReceived(Key, StaticHandle, FrameHandle);
        Server.Stop();
        ServerThread.join();

        std::lock_guard<std::mutex> Lock(SentMutex);
        for (size_t i = WarmUpFrames; i < Seen.size(); ++i)
        {
            const auto Found = SentAt.find(Seen[i].first);
            if (Found != SentAt.end())
            {
                Latencies.push_back(Seen[i].second - Found->second);
            }
        }
    }
    ReportLatencies(State, std::move(Latencies));
}
BENCHMARK(BM_CaptureSendToLiveLinkFrame)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK_MAIN();
