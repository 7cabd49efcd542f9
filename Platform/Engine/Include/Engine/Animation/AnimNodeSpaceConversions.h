// Stand-in for the engine's Animation/AnimNodeSpaceConversions.h: the graph nodes that turn a
// local-space pose into a component-space one and back.
#pragma once

#include "Animation/AnimNodeBase.h"
#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "AnimNodeSpaceConversions.generated.h"

USTRUCT(BlueprintInternalUseOnly)
struct ENGINE_API FAnimNode_ConvertComponentToLocalSpace : public FAnimNode_Base
{
    GENERATED_BODY()

public:
    // The input pose arrives in component space. This node hands it on as a local-space pose
    // through Evaluate_AnyThread.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Links)
    FComponentSpacePoseLink ComponentPose;

public:
    FAnimNode_ConvertComponentToLocalSpace();

    void Initialize_AnyThread(const FAnimationInitializeContext& Context) override;
    void CacheBones_AnyThread(const FAnimationCacheBonesContext& Context) override;
    void Update_AnyThread(const FAnimationUpdateContext& Context) override;
    // This node fills a local-space FPoseContext, so it can feed any link that takes a local pose,
    // while its own source is the component-space ComponentPose link.
    void Evaluate_AnyThread(FPoseContext& Output) override;
    void GatherDebugData(FNodeDebugData& DebugData) override;
};

USTRUCT(BlueprintInternalUseOnly)
struct ENGINE_API FAnimNode_ConvertLocalToComponentSpace : public FAnimNode_Base
{
    GENERATED_BODY()

public:
    // The input pose arrives in local space. This node hands it on as a component-space pose
    // through EvaluateComponentSpace_AnyThread.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Links)
    FPoseLink LocalPose;

public:
    FAnimNode_ConvertLocalToComponentSpace();

    void Initialize_AnyThread(const FAnimationInitializeContext& Context) override;
    void CacheBones_AnyThread(const FAnimationCacheBonesContext& Context) override;
    void Update_AnyThread(const FAnimationUpdateContext& Context) override;
    void GatherDebugData(FNodeDebugData& DebugData) override;
    // This node overrides the component-space evaluation instead of Evaluate_AnyThread, so it
    // feeds component-space links, while its own source is the local-space LocalPose link.
    void EvaluateComponentSpace_AnyThread(FComponentSpacePoseContext& Output) override;
};
