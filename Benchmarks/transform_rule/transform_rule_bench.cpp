// Cost of turning one pose record into 24 bone transforms, beside the least work any such conversion
// must do: copy the 24 rotations, normalise each and build the 24 transforms (the pelvis with its
// translation). Both report records per second; the difference is what the rule adds on top, which is
// its usability test on each rotation.
#include "kivamot_pose_message.h"

#include "Containers/Array.h"
#include "Math/Quat.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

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

void BM_CopyNormaliseBaseline(benchmark::State& State)
{
    const QuatMsg Msg = MakeRecord();
    TArray<FTransform> Out;
    Out.Reserve(KIVAMOT_WS_SDK_JOINT_COUNT);
    for (auto _ : State)
    {
        benchmark::DoNotOptimize(&Msg);
        Out.Reset(KIVAMOT_WS_SDK_JOINT_COUNT);
        for (int i = 0; i < KIVAMOT_WS_SDK_JOINT_COUNT; ++i)
        {
            const float* Q = Msg.quat[i];
            const float InvLength = 1.f / std::sqrt(Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2] + Q[3] * Q[3]);
            const FVector Translation = i == 0 ? FVector(Msg.trans[0], Msg.trans[1], Msg.trans[2]) : FVector::ZeroVector;
            Out.Emplace(FQuat(Q[0] * InvLength, Q[1] * InvLength, Q[2] * InvLength, Q[3] * InvLength), Translation, FVector::OneVector);
        }
        benchmark::DoNotOptimize(Out.GetData());
        benchmark::ClobberMemory();
    }
    State.SetItemsProcessed(State.iterations());
}
BENCHMARK(BM_CopyNormaliseBaseline);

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
