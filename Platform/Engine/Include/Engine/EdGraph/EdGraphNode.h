// Stand-in for the engine's EdGraph/EdGraphNode.h: a node of an editor graph, with its pins, titles,
// tooltip, keywords and pin hover texts.
#pragma once

#include "CoreMinimal.h"
#include "EdGraph/EdGraphPin.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "EdGraphNode.generated.h"

class UEdGraph;

namespace ENodeTitleType
{
enum Type
{
    // The title drawn on the node.
    FullTitle,
    // The title in the node's context and palette menus.
    MenuTitle,
    // The title in lists (compiler results, find results).
    ListView,
    EditableTitle,
    MAX_TitleTypes,
};
}

// Lives in a graph (its outer), which lives in a Blueprint. Editor game thread.
UCLASS()
class ENGINE_API UEdGraphNode : public UObject
{
    GENERATED_BODY()

public:
    UEdGraphNode();
    ~UEdGraphNode();

    // Owned by this node, in the order they were created.
    TArray<UEdGraphPin*> Pins;

    UPROPERTY()
    int32 NodePosX = 0;
    UPROPERTY()
    int32 NodePosY = 0;

    // Makes a pin owned by this node and appends it to Pins.
    UEdGraphPin* CreatePin(EEdGraphPinDirection Dir, const FName PinCategory, const FName PinSubCategory, UObject* PinSubCategoryObject,
                           const FName PinName);
    UEdGraphPin* CreatePin(EEdGraphPinDirection Dir, const FName PinCategory, const FName PinName);
    // The pin of that name (any direction unless one is given), or null.
    UEdGraphPin* FindPin(const FName PinName, const EEdGraphPinDirection Direction = EGPD_MAX) const;
    UEdGraphPin* FindPinChecked(const FName PinName, const EEdGraphPinDirection Direction = EGPD_MAX) const;
    bool RemovePin(UEdGraphPin* Pin);

    UEdGraph* GetGraph() const;

    // Makes the node's pins when it is first placed.
    virtual void AllocateDefaultPins() {}
    // Rebuilds the pins (after a property that shapes them changed), keeping what the old pins of
    // the same name and direction held: default values, default objects and links.
    virtual void ReconstructNode();
    virtual FText GetNodeTitle(ENodeTitleType::Type TitleType) const;
    virtual FText GetTooltipText() const;
    virtual FText GetKeywords() const;
    // The hover text of one of this node's pins: by default the pin's own tooltip.
    virtual void GetPinHoverText(const UEdGraphPin& Pin, FString& HoverTextOut) const;
    virtual void PinDefaultValueChanged(UEdGraphPin* Pin) {}
    virtual void PostPlacedNewNode() {}
};
