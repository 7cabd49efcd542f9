// Stand-in for the engine's AnimGraph AnimGraphNode_SkeletalControlBase.h: the editor face of a
// skeletal control (a node working on a component-space pose).
#pragma once

#include "AnimGraphNode_Base.h"
#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "AnimGraphNode_SkeletalControlBase.generated.h"

struct FAnimNode_SkeletalControlBase;

UCLASS(Abstract)
class ANIMGRAPH_API UAnimGraphNode_SkeletalControlBase : public UAnimGraphNode_Base
{
    GENERATED_BODY()

public:
    // UEdGraphNode interface
    // GetControllerDescription() for every title type.
    FText GetNodeTitle(ENodeTitleType::Type TitleType) const override;
    FText GetTooltipText() const override;

    // UAnimGraphNode_Base interface
    void ValidateAnimNodeDuringCompilation(USkeleton* ForSkeleton, FCompilerResultsLog& MessageLog) override;

protected:
    // The control's name as nodes and menus show it.
    virtual FText GetControllerDescription() const;
    // The runtime node this editor node holds.
    virtual const FAnimNode_SkeletalControlBase* GetNode() const { return nullptr; }
};
