// The "Kivamot Body Pose" node as the AnimGraph shows it: its title and tooltip show the live
// connection and rate, its pins explain themselves, and it highlights the bones it drives in the
// preview viewport while selected. Editor game thread.
#pragma once

#include "CoreMinimal.h"
#include "AnimGraphNode_SkeletalControlBase.h"
#include "UObject/ObjectMacros.h"
#include "kivamot_pose_node.h"

#include "AnimGraphNode_KivamotPose.generated.h"

UCLASS(meta = (ToolTip = "Runtime logic node"))
class KIVAMOT_EDITOR_API UAnimGraphNode_KivamotPose : public UAnimGraphNode_SkeletalControlBase
{
    GENERATED_BODY()

public:
    UPROPERTY(EditAnywhere, Category = "Settings")
    FKivamotPoseNode Node;

    UPROPERTY(EditAnywhere, Category = "Visual Debug / Viewport Bone Highlight",
              meta = (DisplayName = "Show Controlled Bones", ToolTip = "Highlights the bones and joints driven by Kivamot mocap in the animation preview viewport."))
    bool bShowControlledBones = true;

    UPROPERTY(EditAnywhere, Category = "Visual Debug / Viewport Bone Highlight",
              meta = (DisplayName = "Joint Color", ToolTip = "Highlight color for controlled joints (default: bright neon blue)."))
    FLinearColor JointColor = FLinearColor(0.0f, 0.75f, 1.0f, 1.0f);

    UPROPERTY(EditAnywhere, Category = "Visual Debug / Viewport Bone Highlight",
              meta = (DisplayName = "Link Color", ToolTip = "Highlight color for bone link lines (default: bright magenta)."))
    FLinearColor LinkColor = FLinearColor(1.0f, 0.2f, 0.6f, 1.0f);

    UPROPERTY(EditAnywhere, Category = "Visual Debug / Viewport Bone Highlight",
              meta = (DisplayName = "Joint Radius", ClampMin = "0.5", ClampMax = "10.0", ToolTip = "Joint sphere radius."))
    float JointRadius = 2.2f;

    UPROPERTY(EditAnywhere, Category = "Visual Debug / Viewport Bone Highlight",
              meta = (DisplayName = "Link Thickness", ClampMin = "0.5", ClampMax = "8.0", ToolTip = "Bone link line thickness."))
    float LinkThickness = 1.6f;

    // UEdGraphNode interface
    // Shows the stream rate while the source is connected, except in lists.
    FText GetNodeTitle(ENodeTitleType::Type TitleType) const override;
    FText GetTooltipText() const override;
    FText GetKeywords() const override;
    void GetPinHoverText(const UEdGraphPin& Pin, FString& HoverTextOut) const override;

    // UK2Node interface
    FText GetMenuCategory() const override;

    // UAnimGraphNode_Base interface
    void Draw(FPrimitiveDrawInterface* PDI, USkeletalMeshComponent* PreviewSkelMeshComp) const override;

    // UAnimGraphNode_SkeletalControlBase interface
    const FAnimNode_SkeletalControlBase* GetNode() const override { return &Node; }
};
