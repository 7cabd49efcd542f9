// Stand-in for the engine's AnimGraph AnimGraphNode_Base.h: the editor face of a runtime animation
// node. A subclass holds the runtime node struct as a property; the base finds it by type, makes
// the node's pins from its pose links and exposed properties, and is asked by the compiler and the
// Animation Blueprint editor to check, copy and draw that node.
#pragma once

#include "CoreMinimal.h"
#include "K2Node.h"
#include "UObject/ObjectMacros.h"

#include "AnimGraphNode_Base.generated.h"

class FCompilerResultsLog;
class FPrimitiveDrawInterface;
class FStructProperty;
class UScriptStruct;
class USkeletalMeshComponent;
class USkeleton;
struct FAnimNode_Base;

UCLASS(Abstract)
class ANIMGRAPH_API UAnimGraphNode_Base : public UK2Node
{
    GENERATED_BODY()

public:
    // UEdGraphNode interface
    // Input pins for the runtime node's pose links and for the properties shown as pins
    // (PinShownByDefault, AlwaysAsPin; PinHiddenByDefault ones are not made), each named after its
    // property and holding the property's current value as its default; then the output pose pin.
    void AllocateDefaultPins() override;
    // The runtime struct's display name.
    FText GetNodeTitle(ENodeTitleType::Type TitleType) const override;
    // The runtime struct's tooltip.
    FText GetTooltipText() const override;

    // UK2Node interface
    FText GetMenuCategory() const override;

    // The compiler's check of the node for the Blueprint's target skeleton (null when it has none).
    virtual void ValidateAnimNodeDuringCompilation(USkeleton* ForSkeleton, FCompilerResultsLog& MessageLog) {}
    // The compiler copies each input pin's default value into the runtime node; a node whose pins
    // do not map one to one on its properties does it here.
    virtual void CopyPinDefaultsToNodeData(UEdGraphPin* InPin) {}
    // After the user changed this node in the details panel, the editor calls this with the
    // matching node of the running preview instance.
    virtual void CopyNodeDataToPreviewNode(FAnimNode_Base* InPreviewNode) {}
    // Draws into the preview viewport while the node is selected.
    virtual void Draw(FPrimitiveDrawInterface* PDI, USkeletalMeshComponent* PreviewSkelMeshComp) const {}

    // The runtime node's struct and the property holding it (the first struct property whose type
    // derives from FAnimNode_Base); null when the class has none.
    UScriptStruct* GetFNodeType() const;
    FStructProperty* GetFNodeProperty() const;

    // The running copy of this node in the instance that animates PreviewSkelMeshComp, or null.
    FAnimNode_Base* FindDebugAnimNode(USkeletalMeshComponent* PreviewSkelMeshComp) const;

    // The name of the output pose pin.
    static const FName PoseOutputPinName;
};
