// One evaluation of the pose node on the mannequin with a live frame in the Live Link client, beside
// the same character's graph without the node (reference pose -> component space -> local space),
// which is the cost of having a component-space pose of that skeleton at all. Prints the ratio and
// the heap allocations per evaluation of each: the difference is the node's own, which should be
// only the engine's copy of the Live Link frame.
#include "kivamot_bones.h"
#include "kivamot_pose_node.h"

#include "AnimNodes/AnimNode_RefPose.h"
#include "Animation/AnimNodeSpaceConversions.h"
#include "Features/IModularFeatures.h"
#include "ILiveLinkClient.h"
#include "ILiveLinkSource.h"
#include "Misc/App.h"
#include "Misc/CoreDelegates.h"
#include "Modules/ModuleManager.h"
#include "Roles/LiveLinkAnimationRole.h"
#include "Roles/LiveLinkAnimationTypes.h"
#include "StandIn/AnimHooks.h"

#include <benchmark/benchmark.h>

#include "HeapAllocationCounter.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

namespace
{
const char* const NodeBenchmark = "BM_PoseNodeEvaluation";
const char* const BaselineBenchmark = "BM_ComponentSpacePoseBaseline";
const char* const FrameCopyBenchmark = "BM_LiveLinkFrameCopy";

ILiveLinkClient& LiveLinkClient()
{
    static ILiveLinkClient* Client = [] {
        FModuleManager::Get().LoadModule(FName(TEXT("LiveLink")));
        return &IModularFeatures::Get().GetModularFeature<ILiveLinkClient>(ILiveLinkClient::ModularFeatureName);
    }();
    return *Client;
}

// The client takes subjects only from sources it holds; this one only owns the benchmark's subject.
class FBenchSource final : public ILiveLinkSource
{
public:
    void ReceiveClient(ILiveLinkClient*, FGuid) override {}
    bool IsSourceStillValid() const override { return true; }
    bool RequestSourceShutdown() override { return true; }
    FText GetSourceType() const override { return FText::FromString(TEXT("Benchmark")); }
    FText GetSourceMachineName() const override { return FText::GetEmpty(); }
    FText GetSourceStatus() const override { return FText::GetEmpty(); }
};

// The subject as the source publishes it: the 24 capture joints, each turned a little. Once per
// process, however often the benchmarks are run.
void PublishCaptureFrame()
{
    static bool bPublished = false;
    if (bPublished)
    {
        return;
    }
    bPublished = true;
    ILiveLinkClient& Client = LiveLinkClient();
    const FLiveLinkSubjectKey Key(Client.AddSource(MakeShared<FBenchSource>()), FName(TEXT("kivamot")));
    FLiveLinkStaticDataStruct Static(FLiveLinkSkeletonStaticData::StaticStruct());
    FLiveLinkSkeletonStaticData& Skeleton = *Static.Cast<FLiveLinkSkeletonStaticData>();
    FLiveLinkFrameDataStruct Frame(FLiveLinkAnimationFrameData::StaticStruct());
    FLiveLinkAnimationFrameData& Pose = *Frame.Cast<FLiveLinkAnimationFrameData>();
    for (int32 Joint = 0; Joint < KivamotJointCount; ++Joint)
    {
        Skeleton.BoneNames.Add(*KivamotJoints[Joint].Name);
        Skeleton.BoneParents.Add(KivamotJoints[Joint].Parent);
        const FQuat Turn(FVector(0.6f, 0.8f, 0.f), 0.02f * (Joint + 1));
        Pose.Transforms.Add(FTransform(Turn, Joint == 0 ? FVector(0.f, 0.f, 0.95f) : FVector::ZeroVector));
    }
    Client.PushSubjectStaticData_AnyThread(Key, ULiveLinkAnimationRole::StaticClass(), MoveTemp(Static));
    Client.PushSubjectFrameData_AnyThread(Key, MoveTemp(Frame));
    // An engine frame takes them in; every evaluation after it reads that frame.
    FCoreDelegates::OnSamplingInput.Broadcast();
}

// The mannequin with reference pose -> component space [-> pose node] -> local space.
struct FBenchCharacter
{
    explicit FBenchCharacter(bool bWithNode) : Character(std::make_unique<UE::StandIn::FStandInCharacter>(UE::StandIn::MakeMannequin()))
    {
        if (bWithNode)
        {
            // No source: nothing to connect or register, and no staleness test.
            Node.bAutoConnect = false;
            ToLocal.ComponentPose.SetLinkNode(&Node);
            Node.ComponentPose.SetLinkNode(&ToComponent);
        }
        else
        {
            ToLocal.ComponentPose.SetLinkNode(&ToComponent);
        }
        ToComponent.LocalPose.SetLinkNode(&RefPose);
        TArray<FAnimNode_Base*> Nodes = {&ToLocal, &ToComponent, &RefPose};
        if (bWithNode)
        {
            Nodes.Add(&Node);
        }
        Character->InstallGraph(&ToLocal, Nodes);
        // 120 Hz frames; one tick caches the bones and makes the node's mapping object.
        FApp::SetDeltaTime(1.0 / 120.0);
        Character->Tick(1.f / 120.f);
        Character->Evaluate();
    }
    ~FBenchCharacter() { Character.reset(); }

    FAnimNode_ConvertComponentToLocalSpace ToLocal;
    FKivamotPoseNode Node;
    FAnimNode_ConvertLocalToComponentSpace ToComponent;
    FAnimNode_RefPose RefPose;
    std::unique_ptr<UE::StandIn::FStandInCharacter> Character;
};

void RunEvaluations(benchmark::State& State, FBenchCharacter& Bench)
{
    const uint64_t AllocationsBefore = kivamot::bench::HeapAllocations();
    for (auto _ : State)
    {
        Bench.Character->Evaluate();
    }
    State.SetItemsProcessed(State.iterations());
    State.counters["allocs_per_eval"] = static_cast<double>(kivamot::bench::HeapAllocations() - AllocationsBefore) / State.iterations();
}

void BM_PoseNodeEvaluation(benchmark::State& State)
{
    UE::StandIn::CreateEngine();
    PublishCaptureFrame();
    FBenchCharacter Bench(true);
    RunEvaluations(State, Bench);
    UE::StandIn::DestroyEngine();
}
BENCHMARK(BM_PoseNodeEvaluation);

// What the node may allocate per evaluation: the engine's copy of the subject's latest frame.
void BM_LiveLinkFrameCopy(benchmark::State& State)
{
    PublishCaptureFrame();
    ILiveLinkClient& Client = LiveLinkClient();
    const FLiveLinkSubjectName Subject(FName(TEXT("kivamot")));
    const uint64_t AllocationsBefore = kivamot::bench::HeapAllocations();
    for (auto _ : State)
    {
        FLiveLinkSubjectFrameData Frame;
        benchmark::DoNotOptimize(Client.EvaluateFrame_AnyThread(Subject, ULiveLinkAnimationRole::StaticClass(), Frame));
    }
    State.counters["allocs_per_eval"] = static_cast<double>(kivamot::bench::HeapAllocations() - AllocationsBefore) / State.iterations();
}
BENCHMARK(BM_LiveLinkFrameCopy);

void BM_ComponentSpacePoseBaseline(benchmark::State& State)
{
    FBenchCharacter Bench(false);
    RunEvaluations(State, Bench);
}
BENCHMARK(BM_ComponentSpacePoseBaseline);

// Remembers each benchmark's time per iteration, for the ratio.
class FRatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& Runs) override
    {
        for (const Run& R : Runs)
        {
            Nanoseconds[R.benchmark_name()] = R.GetAdjustedCPUTime(); // both in the default unit, nanoseconds
            Allocations[R.benchmark_name()] = R.counters.count("allocs_per_eval") ? static_cast<double>(R.counters.at("allocs_per_eval")) : 0.0;
        }
        ConsoleReporter::ReportRuns(Runs);
    }
    std::map<std::string, double> Nanoseconds;
    std::map<std::string, double> Allocations;
};
}

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    FRatioReporter Reporter;
    benchmark::RunSpecifiedBenchmarks(&Reporter);
    if (Reporter.Nanoseconds.count(NodeBenchmark) && Reporter.Nanoseconds.count(BaselineBenchmark))
    {
        std::printf("pose node evaluation / component-space pose baseline: %.2fx time, %.1f vs %.1f allocations per evaluation "
                    "(the Live Link frame copy alone: %.1f)\n",
                    Reporter.Nanoseconds[NodeBenchmark] / Reporter.Nanoseconds[BaselineBenchmark], Reporter.Allocations[NodeBenchmark],
                    Reporter.Allocations[BaselineBenchmark], Reporter.Allocations[FrameCopyBenchmark]);
    }
    return 0;
}
