// Cost of turning one pose record into 24 bone transforms, beside the floor of merely copying the
// record's 24 rotations out. Both report records per second; the difference is the rule's own work
// (usability test, normalisation, transform construction).
#include "kivamot_pose_message.h"

#include "Containers/Array.h"
#include "Math/Quat.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

namespace
{
// A realistic record: unit rotations that are not the identity, so every joint takes the usual
// path (normalise, no trace). Identity joints would instead measure the rare counting path.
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

void BM_CopyRotationsBaseline(benchmark::State& State)
{
    const QuatMsg Msg = MakeRecord();
    TArray<FQuat> Out;
    Out.Reserve(KIVAMOT_WS_SDK_JOINT_COUNT);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(&Msg);
        Out.Reset(KIVAMOT_WS_SDK_JOINT_COUNT);
        for (int i = 0; i < KIVAMOT_WS_SDK_JOINT_COUNT; ++i)
        {
            Out.Emplace(Msg.quat[i][0], Msg.quat[i][1], Msg.quat[i][2], Msg.quat[i][3]);
        }
        benchmark::DoNotOptimize(Out.GetData());
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_CopyRotationsBaseline);

void BM_JointTransformRule(benchmark::State& State)
{
    const QuatMsg Msg = MakeRecord();
    TArray<FTransform> Out;
    Out.Reserve(KIVAMOT_WS_SDK_JOINT_COUNT); // the source keeps its frame storage between packets
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(&Msg);
        kivamot::ApplyJointTransformRule(Msg, 16777216.0, Out);
        benchmark::DoNotOptimize(Out.GetData());
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_JointTransformRule);
}

BENCHMARK_MAIN();
