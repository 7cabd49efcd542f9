// Stand-in for the engine's EdGraph/EdGraphPin.h: a pin of a graph node (not an object of its own:
// its node owns it).
#pragma once

#include "CoreMinimal.h"
#include "UObject/WeakObjectPtrTemplates.h"

class UEdGraphNode;
class UObject;

enum EEdGraphPinDirection
{
    EGPD_Input,
    EGPD_Output,
    EGPD_MAX,
};

// What a pin carries: a category ("bool", "float", "struct", "class", ...) and, for structs, objects
// and classes, the type it is restricted to.
struct FEdGraphPinType
{
    FName PinCategory;
    FName PinSubCategory;
    TWeakObjectPtr<UObject> PinSubCategoryObject;

    FEdGraphPinType() = default;
    FEdGraphPinType(FName InPinCategory, FName InPinSubCategory, UObject* InPinSubCategoryObject)
        : PinCategory(InPinCategory), PinSubCategory(InPinSubCategory), PinSubCategoryObject(InPinSubCategoryObject)
    {
    }
};

// Created and destroyed by its node (UEdGraphNode::CreatePin, ReconstructNode); editor game thread.
class ENGINE_API UEdGraphPin
{
public:
    // The property the pin stands for, for pins made from a node's properties.
    FName PinName;
    // The pin's own hover text; empty unless whoever made the pin gave one.
    FString PinToolTip;
    EEdGraphPinDirection Direction = EGPD_Input;
    FEdGraphPinType PinType;
    // The value typed on an unlinked input pin, as text; objects and classes go to DefaultObject.
    FString DefaultValue;
    UObject* DefaultObject = nullptr;
    FText DefaultTextValue;
    TArray<UEdGraphPin*> LinkedTo;
    // Not drawn on the node (the user hid it, or the node keeps it for itself).
    uint8 bHidden : 1;
    uint8 bAdvancedView : 1;

    static UEdGraphPin* CreatePin(UEdGraphNode* InOwningNode);
    void MarkAsGarbage();

    UEdGraphNode* GetOwningNode() const { return OwningNode; }
    UEdGraphNode* GetOwningNodeUnchecked() const { return OwningNode; }
    // Connects this pin and ToPin both ways.
    void MakeLinkTo(UEdGraphPin* ToPin);
    void BreakAllPinLinks(bool bNotifyNodes = false);

    UEdGraphPin(const UEdGraphPin&) = delete;
    UEdGraphPin& operator=(const UEdGraphPin&) = delete;
    ~UEdGraphPin();

private:
    explicit UEdGraphPin(UEdGraphNode* InOwningNode);
    UEdGraphNode* OwningNode = nullptr;
};
