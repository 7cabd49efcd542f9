// One-way latency from the capture application's send to the SDK's pose callback at 1000 Hz, beside a
// bare Beast client/server pair measured in the same run. Both ends live in this process and share its
// monotonic clock, which stamps every frame when it is sent.
#include "KivamotBareBeastPair.h"

#include "KivamotCaptureMotion.h"
#include "KivamotCaptureServer.h"
#include "kivamot_ws_sdk.h"
#include "kivamot_ws_sdk_diagnostics.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <mutex>
#include <string>
#include <thread>

namespace
{
// The rate the plugin's users run the highest-rate capture hardware at.
constexpr uint32_t RateHz = 1000;
// Two seconds give 2000 samples per run, enough for a stable 99th percentile (20 samples above it),
// and keep the whole benchmark to a few seconds.
constexpr double StreamSeconds = 2.0;
// Connection set-up, first allocations and page faults land in the first frames; they are not what
// a running stream sees.
constexpr double WarmUpSeconds = 0.2;

struct FSummary
{
    double MedianSeconds = 0.0;
    double P99Seconds = 0.0;
    size_t Samples = 0;
};

FSummary Summarise(std::vector<double> Latencies)
{
    const size_t Skip = std::min(Latencies.size(), static_cast<size_t>(WarmUpSeconds * RateHz));
    Latencies.erase(Latencies.begin(), Latencies.begin() + Skip);
    if (Latencies.empty())
    {
        return {};
    }
    std::sort(Latencies.begin(), Latencies.end());
    return {Latencies[Latencies.size() / 2], Latencies[(Latencies.size() * 99) / 100], Latencies.size()};
}

void Report(benchmark::State& State, const FSummary& Summary)
{
    State.counters["median_us"] = Summary.MedianSeconds * 1e6;
    State.counters["p99_us"] = Summary.P99Seconds * 1e6;
    State.counters["frames"] = static_cast<double>(Summary.Samples);
    // Over the measured stretch, after the warm-up: the stream's rate when nothing is lost.
    State.counters["frames_per_s"] = static_cast<double>(Summary.Samples) / (StreamSeconds - WarmUpSeconds);
    if (Summary.Samples == 0)
    {
        State.SkipWithError("no frames arrived");
    }
}

FSummary Baseline;
FSummary Sdk;

// The SDK's pose callback: the latency of the record being delivered, from its capture time.
struct FLatencyCollector
{
    KivamotWsSdk* Handle = nullptr;
    std::vector<double> Latencies;

    static void OnPose(const QuatMsg*, void* User)
    {
        const double Arrived = kivamot::capture::CaptureClockSeconds();
        auto* Self = static_cast<FLatencyCollector*>(User);
        double Sent = 0.0;
        if (kivamot_ws_sdk_get_last_frame_info(Self->Handle, nullptr, &Sent) == KIVAMOT_WS_SDK_OK)
        {
            Self->Latencies.push_back(Arrived - Sent); // only this callback's thread touches the vector
        }
    }
};

std::vector<double> RunCaptureAppToSdk()
{
    using namespace kivamot::capture;
    FCaptureServerConfig Config;
    Config.Port = 0;
    Config.RateHz = RateHz;
    Config.StatusEverySeconds = 0.0;
    FKivamotCaptureServer Server(Config, MakeBuiltInMotion(EBuiltInMotion::Walk), {});
    std::string Error;
    if (!Server.Listen(Error))
    {
        std::fprintf(stderr, "%s\n", Error.c_str());
        return {};
    }
    std::thread ServerThread([&] { Server.Run(); });

    FLatencyCollector Collector;
    Collector.Latencies.reserve(static_cast<size_t>(StreamSeconds * RateHz) + 100);
    Collector.Handle = kivamot_ws_sdk_new(CoordinateSpace_EngineComponentOffsets, false);
    kivamot_ws_sdk_set_pose_msg_callback(Collector.Handle, &Collector, &FLatencyCollector::OnPose);
    const std::string AppId = "tovrik_app";
    const int32_t Opened = kivamot_ws_sdk_open(Collector.Handle, Server.GetPort(),
                                               reinterpret_cast<const uint8_t*>(AppId.data()), AppId.size(),
                                               KIVAMOT_WS_SDK_PROTOCOL_REVISION);
    if (Opened == KIVAMOT_WS_SDK_OK)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(StreamSeconds)); // the stream's length
    }
    kivamot_ws_sdk_release(Collector.Handle); // joins the callback thread: Latencies is ours again
    Server.Stop();
    ServerThread.join();
    return Collector.Latencies;
}

void BM_BareBeastPair(benchmark::State& State)
{
    for (auto _ : State)
    {
        Baseline = Summarise(kivamot::bench::RunBareBeastPair(RateHz, StreamSeconds));
    }
    Report(State, Baseline);
}
BENCHMARK(BM_BareBeastPair)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CaptureAppToSdkCallback(benchmark::State& State)
{
    for (auto _ : State)
    {
        Sdk = Summarise(RunCaptureAppToSdk());
    }
    Report(State, Sdk);
}
BENCHMARK(BM_CaptureAppToSdkCallback)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

int main(int ArgCount, char** Args)
{
    benchmark::Initialize(&ArgCount, Args);
    if (benchmark::ReportUnrecognizedArguments(ArgCount, Args))
    {
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (Baseline.Samples > 0 && Sdk.Samples > 0)
    {
        std::printf("one-way latency at %u Hz, capture app -> SDK callback vs bare Beast pair:\n"
                    "  median %.1f us vs %.1f us (ratio %.2f)\n  p99    %.1f us vs %.1f us (ratio %.2f)\n",
                    RateHz, Sdk.MedianSeconds * 1e6, Baseline.MedianSeconds * 1e6,
                    Sdk.MedianSeconds / Baseline.MedianSeconds, Sdk.P99Seconds * 1e6, Baseline.P99Seconds * 1e6,
                    Sdk.P99Seconds / Baseline.P99Seconds);
    }
    return 0;
}
