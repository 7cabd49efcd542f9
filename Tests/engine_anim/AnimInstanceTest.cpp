// How the instance runs its graph: PreUpdate on the game thread before the update, update and
// evaluation on the animation thread, OnInitializeAnimInstance only for nodes that ask for it.
#include "Animation/AnimInstance.h"

#include "AnimGraphTestNodes.h"
#include "AnimTestFixtures.h"

#include <gtest/gtest.h>

using namespace AnimTestFixtures;

// The test's own thread stands for the game thread. PreUpdate must record it, and update and
// evaluation must record one other thread that both share. PreUpdatesAtUpdate of 1 shows the only
// PreUpdate had finished before the update read the counter.
TEST(AnimInstance, PreUpdateRunsOnTheGameThreadBeforeTheParallelUpdate)
{
    UE::StandIn::FStandInCharacter Character(MakeChain());
    FThreadRecordingNode Node;
    // The node is both the graph's root and the only entry in the node list.
    Character.InstallGraph(&Node, {&Node});

    Character.BeginParallelTick(1.f / 30.f);
    Character.WaitForEvaluation();

    EXPECT_EQ(Node.PreUpdateThread, std::this_thread::get_id());
    EXPECT_NE(Node.UpdateThread, std::this_thread::get_id());
    EXPECT_EQ(Node.EvaluateThread, Node.UpdateThread);
    EXPECT_EQ(Node.PreUpdatesAtUpdate, 1);
    EXPECT_FLOAT_EQ(Character.GetProxy().GetDeltaSeconds(), 1.f / 30.f);
}

TEST(AnimInstance, NextTickWaitsForTheEvaluationInFlight)
{
    UE::StandIn::FStandInCharacter Character(MakeChain());
    FThreadRecordingNode Node;
    Character.InstallGraph(&Node, {&Node});
    // The three ticks are begun with no wait between them. PreUpdates reaching 3 while the final
    // update also saw 3 means no update read the counter while a later PreUpdate was still
    // pending.
    for (int32 Frame = 1; Frame <= 3; ++Frame)
    {
        Character.BeginParallelTick(0.01f);
    }
    Character.WaitForEvaluation();
    EXPECT_EQ(Node.PreUpdates, 3);
    EXPECT_EQ(Node.PreUpdatesAtUpdate, 3);
}

TEST(AnimInstance, OnlyNodesThatNeedItAreToldOfTheNewInstance)
{
    UE::StandIn::FStandInCharacter Character(MakeChain());
    FThreadRecordingNode Asking;
    FThreadRecordingNode Silent;
    Asking.bWantsInitializeCall = true;
    Asking.Input.SetLinkNode(&Silent);
    // Only Asking sets the flag, so installing the graph should call OnInitializeAnimInstance on
    // it once and leave Silent, linked below it, at zero.
    Character.InstallGraph(&Asking, {&Asking, &Silent});
    EXPECT_EQ(Asking.InitializeCalls, 1);
    EXPECT_EQ(Silent.InitializeCalls, 0);
}

TEST(AnimInstance, ProxyKnowsTheComponentOnlyWhileAnimationRuns)
{
    UE::StandIn::FStandInCharacter Character(MakeChain());
    FAnimInstanceProxy& Proxy = Character.GetProxy();
    // ClearObjects empties the proxy's object pointers first, so the values checked after Tick can
    // only have been set by that tick.
    Proxy.ClearObjects();
    EXPECT_EQ(Proxy.GetSkelMeshComponent(), nullptr);
    Character.Tick(0.f);
    EXPECT_EQ(Proxy.GetSkelMeshComponent(), Character.GetComponent());
    EXPECT_EQ(Proxy.GetSkeleton(), Character.GetSkeleton());
}

TEST(AnimInstance, ExposedInputsReachTheNodeWhenItExecutesThem)
{
    UE::StandIn::FStandInCharacter Character(MakeChain());
    FControlGraph Graph;
    Graph.Control.Target = FBoneReference(FName(TEXT("arm")));
    Character.InstallGraph(Graph.Root(), Graph.Nodes());
    // Before any tick, the control's exposed inputs report that they are not initialized.
    EXPECT_FALSE(Graph.Control.GetEvaluateGraphExposedInputs().bInitialized);

    float PinAlpha = 0.f;
    // The lambda copies PinAlpha into the control's Alpha each time the character runs it. Because
    // PinAlpha is captured by reference, changing it between ticks changes what the node sees.
    Character.SetExposedInputs(&Graph.Control, [&Graph, &PinAlpha](const FAnimationBaseContext&) { Graph.Control.Alpha = PinAlpha; });
    Character.Tick(0.f);
    Character.Evaluate();
    // With Alpha at 0, EvaluateSkeletalControl_AnyThread is not reached. Once PinAlpha is set to
    // 1, the next evaluation runs it exactly once.
    EXPECT_EQ(Graph.Control.Evaluations, 0);
    PinAlpha = 1.f;
    Character.Tick(0.f);
    Character.Evaluate();
    EXPECT_EQ(Graph.Control.Evaluations, 1);
}
