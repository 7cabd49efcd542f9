// Several characters evaluating at once on worker threads, as the engine runs parallel animation.
// Built for ThreadSanitizer: characters share nothing, so nothing here may race.
#include "AnimGraphTestNodes.h"
#include "AnimTestFixtures.h"
#include "Components/SkeletalMeshComponent.h"
#include "MathTestHelpers.h"
#include "StandIn/AnimHooks.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

TEST(ParallelEvaluation, CharactersEvaluatedTogetherEachGetTheirOwnPose)
{
    constexpr int32 NumCharacters = 4;
    // Characters and graphs live on the heap, so the root and nodes handed to InstallGraph keep
    // their addresses while the vectors grow.
    std::vector<std::unique_ptr<UE::StandIn::FStandInCharacter>> Characters;
    std::vector<std::unique_ptr<FControlGraph>> Graphs;
    for (int32 Index = 0; Index < NumCharacters; ++Index)
    {
        Characters.push_back(std::make_unique<UE::StandIn::FStandInCharacter>(UE::StandIn::MakeMannequin()));
        Graphs.push_back(std::make_unique<FControlGraph>());
        Graphs[Index]->Control.Target = FBoneReference(FName(TEXT("hand_l")));
        // Each character's hand target sits 10 units further along X, so a pose computed for one
        // character that shows up in another gives a wrong translation.
        Graphs[Index]->Control.NewTransform = FTransform(FVector(10.f * Index, 0.f, 100.f));
        Characters[Index]->InstallGraph(Graphs[Index]->Root(), Graphs[Index]->Nodes());
    }
    // Every character starts its tick before any is waited on, so the four evaluations overlap on
    // worker threads; 20 frames give 20 evaluations per graph.
    for (int32 Frame = 0; Frame < 20; ++Frame)
    {
        for (auto& Character : Characters)
        {
            Character->BeginParallelTick(1.f / 60.f);
        }
        for (auto& Character : Characters)
        {
            Character->WaitForEvaluation();
        }
    }
    for (int32 Index = 0; Index < NumCharacters; ++Index)
    {
        EXPECT_EQ(Graphs[Index]->Control.Evaluations, 20);
        EXPECT_VECTOR_NEAR(Characters[Index]->GetComponentSpaceTransform(FName(TEXT("hand_l"))).GetTranslation(), FVector(10.f * Index, 0.f, 100.f),
                           1e-3f);
        // The hand is also read from the component's stored component-space array, so the
        // evaluated pose must have reached the component once the wait returns.
        const int32 Hand = Characters[Index]->GetBoneIndex(FName(TEXT("hand_l")));
        EXPECT_VECTOR_NEAR(Characters[Index]->GetComponent()->GetComponentSpaceTransforms()[Hand].GetTranslation(),
                           FVector(10.f * Index, 0.f, 100.f), 1e-3f);
    }
}
