// Graph nodes, their pins, graphs and Blueprints: the parts of the graph editor that live in the
// engine module.
#include "EdGraph/EdGraph.h"
#include "EdGraph/EdGraphNode.h"
#include "EdGraph/EdGraphPin.h"
#include "Engine/Blueprint.h"
#include "Templates/Casts.h"

// Pins are plain heap objects owned by their node. Each is freed through MarkAsGarbage, called by
// RemovePin, ReconstructNode or the node's destructor.
UEdGraphPin* UEdGraphPin::CreatePin(UEdGraphNode* InOwningNode)
{
    check(InOwningNode);
    return new UEdGraphPin(InOwningNode);
}

UEdGraphPin::UEdGraphPin(UEdGraphNode* InOwningNode) : bHidden(false), bAdvancedView(false), OwningNode(InOwningNode) {}

// Unlinking on destruction means no surviving pin keeps a pointer to a freed one.
UEdGraphPin::~UEdGraphPin()
{
    BreakAllPinLinks();
}

void UEdGraphPin::MarkAsGarbage()
{
    delete this;
}

void UEdGraphPin::MakeLinkTo(UEdGraphPin* ToPin)
{
    // Links are two-way. Null, self and existing links are ignored, so calling twice makes one
    // link.
    if (ToPin && ToPin != this && !LinkedTo.Contains(ToPin))
    {
        LinkedTo.Add(ToPin);
        ToPin->LinkedTo.Add(this);
    }
}

void UEdGraphPin::BreakAllPinLinks(bool bNotifyNodes)
{
    // Removes this pin from each partner before clearing its own list, keeping both sides in step.
    for (UEdGraphPin* Other : LinkedTo)
    {
        Other->LinkedTo.Remove(this);
    }
    LinkedTo.Empty();
}

UEdGraphNode::UEdGraphNode() = default;

UEdGraphNode::~UEdGraphNode()
{
    for (UEdGraphPin* Pin : Pins)
    {
        Pin->MarkAsGarbage();
    }
}

UEdGraphPin* UEdGraphNode::CreatePin(EEdGraphPinDirection Dir, const FName PinCategory, const FName PinSubCategory,
                                     UObject* PinSubCategoryObject, const FName PinName)
{
    UEdGraphPin* Pin = UEdGraphPin::CreatePin(this);
    Pin->PinName = PinName;
    Pin->Direction = Dir;
    Pin->PinType = FEdGraphPinType(PinCategory, PinSubCategory, PinSubCategoryObject);
    Pins.Add(Pin);
    return Pin;
}

UEdGraphPin* UEdGraphNode::CreatePin(EEdGraphPinDirection Dir, const FName PinCategory, const FName PinName)
{
    return CreatePin(Dir, PinCategory, NAME_None, nullptr, PinName);
}

UEdGraphPin* UEdGraphNode::FindPin(const FName PinName, const EEdGraphPinDirection Direction) const
{
    for (UEdGraphPin* Pin : Pins)
    {
        // EGPD_MAX matches either direction, and the first pin in creation order wins.
        if (Pin->PinName == PinName && (Direction == EGPD_MAX || Pin->Direction == Direction))
        {
            return Pin;
        }
    }
    return nullptr;
}

UEdGraphPin* UEdGraphNode::FindPinChecked(const FName PinName, const EEdGraphPinDirection Direction) const
{
    UEdGraphPin* Pin = FindPin(PinName, Direction);
    check(Pin);
    return Pin;
}

bool UEdGraphNode::RemovePin(UEdGraphPin* Pin)
{
    // A pin not on this node is left alone and reported as false.
    if (Pins.Remove(Pin) == 0)
    {
        return false;
    }
    Pin->MarkAsGarbage();
    return true;
}

UEdGraph* UEdGraphNode::GetGraph() const
{
    return Cast<UEdGraph>(GetOuter());
}

void UEdGraphNode::ReconstructNode()
{
    // Old pins are moved out so that AllocateDefaultPins fills an empty list. Each new pin takes
    // the default, hidden flag and links of the old pin with the same name and direction. New pins
    // with no match keep their fresh defaults.
    TArray<UEdGraphPin*> OldPins = MoveTemp(Pins);
    Pins.Reset();
    AllocateDefaultPins();
    for (UEdGraphPin* NewPin : Pins)
    {
        for (UEdGraphPin* OldPin : OldPins)
        {
            if (OldPin->PinName == NewPin->PinName && OldPin->Direction == NewPin->Direction)
            {
                NewPin->DefaultValue = OldPin->DefaultValue;
                NewPin->DefaultObject = OldPin->DefaultObject;
                NewPin->DefaultTextValue = OldPin->DefaultTextValue;
                NewPin->bHidden = OldPin->bHidden;
                for (UEdGraphPin* Linked : TArray<UEdGraphPin*>(OldPin->LinkedTo))
                {
                    NewPin->MakeLinkTo(Linked);
                }
                break;
            }
        }
    }
    // Old pins are freed only after their links were copied, and their destructors then unlink
    // them. A partner X once linked to an old pin ends up linked to the new pin only.
    for (UEdGraphPin* OldPin : OldPins)
    {
        OldPin->MarkAsGarbage();
    }
}

FText UEdGraphNode::GetNodeTitle(ENodeTitleType::Type TitleType) const
{
    return FText::FromString(GetClass()->GetName());
}

FText UEdGraphNode::GetTooltipText() const
{
#if WITH_EDITORONLY_DATA
    return GetClass()->GetToolTipText();
#else
    return FText::GetEmpty();
#endif
}

FText UEdGraphNode::GetKeywords() const
{
#if WITH_EDITORONLY_DATA
    return FText::FromString(GetClass()->GetMetaData(TEXT("Keywords")));
#else
    return FText::GetEmpty();
#endif
}

void UEdGraphNode::GetPinHoverText(const UEdGraphPin& Pin, FString& HoverTextOut) const
{
    // The pin must belong to this node.
    check(Pin.GetOwningNode() == this);
    HoverTextOut = Pin.PinToolTip;
}

void UEdGraph::AddNode(UEdGraphNode* NodeToAdd, bool bUserAction, bool bSelectNewNode)
{
    // A node belongs to the graph it was made in.
    check(NodeToAdd && NodeToAdd->GetOuter() == this);
    // Adding a node twice keeps one entry.
    Nodes.AddUnique(NodeToAdd);
}

bool UEdGraph::RemoveNode(UEdGraphNode* NodeToRemove)
{
    return Nodes.Remove(NodeToRemove) > 0;
}

void UBlueprint::GetAllGraphs(TArray<UEdGraph*>& Graphs) const
{
    // Appends without clearing: ubergraph pages first, then function graphs.
    Graphs.Append(UbergraphPages);
    Graphs.Append(FunctionGraphs);
}
