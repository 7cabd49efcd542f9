// The "Kivamot A-Pose to T-Pose" node as the AnimGraph shows it: keeps the preview instance in step
// with edits, reapplies presets and retarget asset bones when those settings change, exports and
// imports the calibration as a JSON file, and highlights its bones in the preview viewport.
// Editor game thread.
#pragma once

#include "CoreMinimal.h"
#include "AnimGraphNode_Base.h"
#include "UObject/ObjectMacros.h"
#include "kivamot_a2t_node.h"

#include "AnimGraphNode_KivamotA2T.generated.h"

UCLASS(meta = (ToolTip = "Kivamot A2T pose calibration anim graph node (Editor - Local Space)\nExpands an A-Pose character's limbs into a standard T-Pose with local-space rotation offsets, ready for mocap."))
class KIVAMOT_EDITOR_API UAnimGraphNode_KivamotA2T : public UAnimGraphNode_Base
{
    GENERATED_BODY()

public:
    UPROPERTY(EditAnywhere, Category = "Settings")
    FAnimNode_KivamotA2T Node;

    UPROPERTY(EditAnywhere, Category = "Visual Debug / Viewport Bone Highlight",
              meta = (DisplayName = "Show Controlled Bones", ToolTip = "Highlights the bones and joints controlled by the A2T node in the animation preview viewport."))
    bool bShowControlledBones = true;

    UPROPERTY(EditAnywhere, Category = "Visual Debug / Viewport Bone Highlight",
              meta = (DisplayName = "Joint Color", ToolTip = "Highlight color for controlled joints (default: bright cyan-green)."))
    FLinearColor JointColor = FLinearColor(0.0f, 1.0f, 0.5f, 1.0f);

    UPROPERTY(EditAnywhere, Category = "Visual Debug / Viewport Bone Highlight",
              meta = (DisplayName = "Link Color", ToolTip = "Highlight color for bone link lines (default: bright gold)."))
    FLinearColor LinkColor = FLinearColor(1.0f, 0.85f, 0.1f, 1.0f);

    UPROPERTY(EditAnywhere, Category = "Visual Debug / Viewport Bone Highlight",
              meta = (DisplayName = "Joint Radius", ClampMin = "0.5", ClampMax = "10.0", ToolTip = "Joint sphere radius."))
    float JointRadius = 2.2f;

    UPROPERTY(EditAnywhere, Category = "Visual Debug / Viewport Bone Highlight",
              meta = (DisplayName = "Link Thickness", ClampMin = "0.5", ClampMax = "8.0", ToolTip = "Bone link line thickness."))
    float LinkThickness = 1.6f;

    // UObject interface
    // A new preset is applied; a new retarget asset fills the bone names (when asked to); any other
    // edit refreshes the mirrored offsets while symmetrical editing is on.
    void PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent) override;

    // UEdGraphNode interface
    void AllocateDefaultPins() override;
    FText GetNodeTitle(ENodeTitleType::Type TitleType) const override;
    FText GetTooltipText() const override;
    FText GetKeywords() const override;
    void GetPinHoverText(const UEdGraphPin& Pin, FString& HoverTextOut) const override;

    // UK2Node interface
    FText GetMenuCategory() const override;

    // UAnimGraphNode_Base interface
    void Draw(FPrimitiveDrawInterface* PDI, USkeletalMeshComponent* PreviewSkelMeshComp) const override;
    void CopyPinDefaultsToNodeData(UEdGraphPin* InPin) override;
    void CopyNodeDataToPreviewNode(FAnimNode_Base* InPreviewNode) override;

    // Asks for a file and writes the calibration text to it; says by message box whether it was written.
    void ExportToJson();
    // Asks for a calibration file and applies it; a file that is not a calibration changes nothing.
    void ImportFromJson();
};
