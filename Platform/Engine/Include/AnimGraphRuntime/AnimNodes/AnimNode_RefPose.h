// Stand-in for the engine's AnimGraphRuntime AnimNodes/AnimNode_RefPose.h: graph nodes that output
// the reference pose.
#pragma once

#include "Animation/AnimNodeBase.h"
#include "Containers/EnumAsByte.h"
#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "AnimNode_RefPose.generated.h"

UENUM()
enum ERefPoseType : uint8
{
    EIT_LocalSpace,
    EIT_Additive,
};

// The reference pose in local space (or the additive identity).
USTRUCT()
struct ANIMGRAPHRUNTIME_API FAnimNode_RefPose : public FAnimNode_Base
{
    GENERATED_BODY()

    UPROPERTY()
    TEnumAsByte<ERefPoseType> RefPoseType;

public:
    FAnimNode_RefPose() : RefPoseType(EIT_LocalSpace) {}

    void Evaluate_AnyThread(FPoseContext& Output) override;
    void GatherDebugData(FNodeDebugData& DebugData) override;
};

// The reference pose in component space.
USTRUCT()
struct ANIMGRAPHRUNTIME_API FAnimNode_MeshSpaceRefPose : public FAnimNode_Base
{
    GENERATED_BODY()

public:
    FAnimNode_MeshSpaceRefPose() {}

    void EvaluateComponentSpace_AnyThread(FComponentSpacePoseContext& Output) override;
};
