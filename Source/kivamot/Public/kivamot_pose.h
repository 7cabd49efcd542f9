// The Body Pose node's AnimGraph class of the main module: places the runtime pose node in an
// Animation Blueprint and, when the Blueprint compiles, checks the node's bone mapping against the
// target skeleton, writing notes and warnings into the compiler results. Editor game thread.
#pragma once

#include "CoreMinimal.h"
#include "AnimGraphNode_SkeletalControlBase.h"
#include "UObject/ObjectMacros.h"
#include "kivamot_pose_node.h"

#include "kivamot_pose.generated.h"

class FCompilerResultsLog;
class USkeleton;

UCLASS(meta = (Keywords = "Kivamot Pose"))
class KIVAMOT_API UKivamotPose : public UAnimGraphNode_SkeletalControlBase
{
    GENERATED_BODY()

public:
    UPROPERTY(EditAnywhere, Category = "Settings")
    FKivamotPoseNode node_;

    // UEdGraphNode interface
    FText GetNodeTitle(ENodeTitleType::Type TitleType) const override;
    FText GetTooltipText() const override;

    // UK2Node interface
    void PreloadRequiredAssets() override;

    // UAnimGraphNode_Base interface
    void ValidateAnimNodeDuringCompilation(USkeleton* ForSkeleton, FCompilerResultsLog& MessageLog) override;
    // The pins carry nothing the compiler must copy by hand.
    void CopyPinDefaultsToNodeData(UEdGraphPin* InPin) override {}
    void CopyNodeDataToPreviewNode(FAnimNode_Base* InPreviewNode) override;

    // UAnimGraphNode_SkeletalControlBase interface
    FText GetControllerDescription() const override;
    const FAnimNode_SkeletalControlBase* GetNode() const override { return &node_; }

private:
    // One warning when the joint's bone is unset or not in the skeleton.
    void check_for_warnings(FName JointName, const FBoneReference& Bone, USkeleton* ForSkeleton, FCompilerResultsLog& MessageLog);
};
