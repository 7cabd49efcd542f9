// What the animator does in the Animation Blueprint editor: new Blueprints, placed nodes, details
// panel edits, and the preview instance with its viewport.
#include "StandIn/AnimGraphHooks.h"

#include "AnimGraphNode_Base.h"
#include "Animation/AnimBlueprint.h"
#include "Animation/AnimInstance.h"
#include "Components/SkeletalMeshComponent.h"
#include "EdGraph/EdGraph.h"
#include "Templates/Casts.h"
#include "UObject/Package.h"
#include "UObject/UnrealType.h"

#include <mutex>
#include <new>
#include <unordered_map>

DEFINE_LOG_CATEGORY_STATIC(LogAnimBlueprintStandIn, Log, All);

namespace UE::StandIn
{
namespace
{
// Guards PreviewNodes, which previews add to and erase from while FindPreviewNode reads it.
std::mutex& PreviewMutex()
{
    static std::mutex Mutex;
    return Mutex;
}
// Component -> (editor node -> running copy), for FindDebugAnimNode.
std::unordered_map<const USkeletalMeshComponent*, std::unordered_map<const UAnimGraphNode_Base*, FAnimNode_Base*>>& PreviewNodes()
{
    // The values point into memory owned by each preview's FPreviewNode objects. A preview's
    // destructor erases its component's entry, so a pointer found here is only usable while that
    // preview is alive.
    static std::unordered_map<const USkeletalMeshComponent*, std::unordered_map<const UAnimGraphNode_Base*, FAnimNode_Base*>> Nodes;
    return Nodes;
}

// Collects animation nodes from every graph the Blueprint reports, in graph order and then node
// order; the Cast drops every other kind of node.
TArray<UAnimGraphNode_Base*> AnimNodesOf(UAnimBlueprint* Blueprint)
{
    TArray<UAnimGraphNode_Base*> Result;
    TArray<UEdGraph*> Graphs;
    Blueprint->GetAllGraphs(Graphs);
    for (UEdGraph* Graph : Graphs)
    {
        for (UEdGraphNode* Node : Graph->Nodes)
        {
            if (UAnimGraphNode_Base* AnimNode = Cast<UAnimGraphNode_Base>(Node))
            {
                Result.Add(AnimNode);
            }
        }
    }
    return Result;
}
}

// Rejects, with a logged error and null, any path that does not start with a slash or that ends in
// one. Otherwise the part after the last slash names the asset: /Game/Anim/ABP_Hero creates
// package /Game/Anim/ABP_Hero holding ABP_Hero. The new Blueprint starts dirty, derives from
// UAnimInstance and holds one empty graph named AnimGraph.
UAnimBlueprint* MakeAnimBlueprint(const FString& AssetPath, USkeleton* TargetSkeleton)
{
    FString Name = AssetPath;
    int32 Slash = INDEX_NONE;
    if (!AssetPath.StartsWith(TEXT("/")) || !AssetPath.FindLastChar(TEXT('/'), Slash) || Slash + 1 >= AssetPath.Len())
    {
        UE_LOG(LogAnimBlueprintStandIn, Error, TEXT("%s is not a package path"), *AssetPath);
        return nullptr;
    }
    Name = AssetPath.RightChop(Slash + 1);
    UPackage* Package = CreatePackage(*AssetPath);
    UAnimBlueprint* Blueprint = NewObject<UAnimBlueprint>(Package, FName(*Name), RF_Public | RF_Standalone | RF_Transactional);
    Blueprint->ParentClass = UAnimInstance::StaticClass();
    Blueprint->TargetSkeleton = TargetSkeleton;
    Blueprint->Status = BS_Dirty;
    Blueprint->FunctionGraphs.Add(NewObject<UEdGraph>(Blueprint, FName(TEXT("AnimGraph")), RF_Transactional));
    return Blueprint;
}

// Looks among the function graphs, where MakeAnimBlueprint puts the AnimGraph; returns null if no
// graph has that name.
UEdGraph* GetAnimGraph(UAnimBlueprint* Blueprint)
{
    for (UEdGraph* Graph : Blueprint->FunctionGraphs)
    {
        if (Graph->GetFName() == FName(TEXT("AnimGraph")))
        {
            return Graph;
        }
    }
    return nullptr;
}

// The check needs the Blueprint to have an AnimGraph and the class to derive from
// UAnimGraphNode_Base. Pins are built and the placement hook runs before the node is added to the
// graph.
UAnimGraphNode_Base* PlaceAnimGraphNode(UAnimBlueprint* Blueprint, UClass* NodeClass)
{
    UEdGraph* Graph = GetAnimGraph(Blueprint);
    check(Graph && NodeClass && NodeClass->IsChildOf(UAnimGraphNode_Base::StaticClass()));
    UAnimGraphNode_Base* Node = NewObject<UAnimGraphNode_Base>(Graph, NodeClass, NAME_None, RF_Transactional);
    Node->AllocateDefaultPins();
    Node->PostPlacedNewNode();
    Graph->AddNode(Node, true, false);
    return Node;
}

// Sets one property from text. The path is either a member name or member.field, where the member
// must be a struct property. Deeper paths, unknown names and a null object return false. For
// example, Settings.Scale sets Scale inside the struct member Settings.
bool EditObjectProperty(UObject* Object, const FString& PropertyPath, const FString& Value)
{
    TArray<FString> Parts;
    PropertyPath.ParseIntoArray(Parts, TEXT("."), true);
    if (!Object || Parts.Num() == 0 || Parts.Num() > 2)
    {
        return false;
    }
    FProperty* MemberProperty = Object->GetClass()->FindPropertyByName(FName(*Parts[0]));
    if (!MemberProperty)
    {
        return false;
    }
    FProperty* Property = MemberProperty;
    void* Container = Object;
    if (Parts.Num() == 2)
    {
        FStructProperty* Struct = CastField<FStructProperty>(MemberProperty);
        Property = Struct ? Struct->Struct->FindPropertyByName(FName(*Parts[1])) : nullptr;
        if (!Property)
        {
            return false;
        }
        // For a nested field, the field's offset applies to the struct value inside the object,
        // not to the object itself.
        Container = MemberProperty->ContainerPtrToValuePtr<void>(Object);
    }
    void* Destination = Property->ContainerPtrToValuePtr<void>(Container);

    // Read into a scratch value first, so that text the property cannot read changes nothing.
    void* Scratch = ::operator new(static_cast<size_t>(Property->ElementSize), std::align_val_t(16));
    // The scratch is constructed before the copy because CopySingleValue assigns into an existing
    // value.
    Property->InitializeValue(Scratch);
    Property->CopySingleValue(Scratch, Destination);
    // ImportText returns null when it cannot parse the text; in that case the scratch is discarded
    // and no edit events are sent.
    const bool bRead = Property->ImportText(*Value, Scratch, 0, Object) != nullptr;
    if (bRead)
    {
#if WITH_EDITOR
        // Both edit events name the top-level member, so a nested edit is reported against the
        // struct member that holds the field.
        Object->PreEditChange(MemberProperty);
#endif
        Property->CopySingleValue(Destination, Scratch);
#if WITH_EDITOR
        FPropertyChangedEvent Event(Property, EPropertyChangeType::ValueSet);
        Event.SetActiveMemberProperty(MemberProperty);
        Object->PostEditChangeProperty(Event);
#endif
    }
    // Runs on both paths, so the scratch value's resources are released whether or not the edit
    // took effect.
    Property->DestroyValue(Scratch);
    ::operator delete(Scratch, std::align_val_t(16));
    return bRead;
}

// A running copy of an editor node's animation struct in its own 16-byte aligned memory. The
// reflection type kept in Type constructs it, copies into it and destroys it.
struct FAnimBlueprintPreview::FPreviewNode
{
    const UAnimGraphNode_Base* EditorNode = nullptr;
    UScriptStruct* Type = nullptr;
    void* Memory = nullptr;

    FPreviewNode(const UAnimGraphNode_Base* InEditorNode, const FStructProperty* NodeProperty)
        : EditorNode(InEditorNode), Type(NodeProperty->Struct)
    {
        Memory = ::operator new(static_cast<size_t>(Type->GetStructureSize()), std::align_val_t(16));
        Type->InitializeStruct(Memory);
        Type->CopyScriptStruct(Memory, NodeProperty->ContainerPtrToValuePtr<void>(InEditorNode));
    }
    ~FPreviewNode()
    {
        Type->DestroyStruct(Memory);
        ::operator delete(Memory, std::align_val_t(16));
    }
    FAnimNode_Base* Get() const { return static_cast<FAnimNode_Base*>(Memory); }
};

// Copies each node's animation struct into a preview node, publishes the copies under this
// preview's component for FindPreviewNode, then shows the reference pose. A child reads
// Pose[Parent], so a parent at 5 on X with a child offset of 10 places the child at 15. A parent
// listed after its child would leave the child built on the identity default.
FAnimBlueprintPreview::FAnimBlueprintPreview(UAnimBlueprint* InBlueprint, const FCharacterDesc& Desc)
    : Blueprint(InBlueprint), Character(MakeUnique<FStandInCharacter>(Desc))
{
    for (UAnimGraphNode_Base* Node : AnimNodesOf(Blueprint))
    {
        if (const FStructProperty* NodeProperty = Node->GetFNodeProperty())
        {
            Nodes.Add(MakeUnique<FPreviewNode>(Node, NodeProperty));
        }
    }
    {
        std::lock_guard<std::mutex> Guard(PreviewMutex());
        auto& ByNode = PreviewNodes()[GetComponent()];
        for (const TUniquePtr<FPreviewNode>& Node : Nodes)
        {
            ByNode[Node->EditorNode] = Node->Get();
        }
    }
    // The reference pose, composed from the bones' local transforms (parents come first).
    TArray<FTransform> Pose;
    Pose.SetNum(GetComponent()->GetNumBones());
    for (const FCharacterBone& Bone : Desc.Bones)
    {
        const int32 Index = Character->GetBoneIndex(Bone.Name);
        const int32 Parent = Bone.ParentName == NAME_None ? INDEX_NONE : Character->GetBoneIndex(Bone.ParentName);
        Pose[Index] = Parent == INDEX_NONE ? Bone.LocalTransform : Bone.LocalTransform * Pose[Parent];
    }
    ShowPose(Pose);
}

// Erases the component's entry before the members, and with them the node memory, are destroyed,
// so the map never points at freed nodes.
FAnimBlueprintPreview::~FAnimBlueprintPreview()
{
    std::lock_guard<std::mutex> Guard(PreviewMutex());
    PreviewNodes().erase(GetComponent());
}

// A linear search over this preview's own nodes; it takes no lock because it never touches the
// shared map.
FAnimNode_Base* FAnimBlueprintPreview::GetPreviewNode(const UAnimGraphNode_Base* Node) const
{
    for (const TUniquePtr<FPreviewNode>& Preview : Nodes)
    {
        if (Preview->EditorNode == Node)
        {
            return Preview->Get();
        }
    }
    return nullptr;
}

// Edits the editor node first and pushes only a successful edit into the running copy. A rejected
// value therefore leaves both untouched. Returns true even when the node has no running copy.
bool FAnimBlueprintPreview::EditNodeProperty(UAnimGraphNode_Base* Node, const FString& PropertyPath, const FString& Value)
{
    if (!EditObjectProperty(Node, PropertyPath, Value))
    {
        return false;
    }
    if (FAnimNode_Base* PreviewNode = GetPreviewNode(Node))
    {
        Node->CopyNodeDataToPreviewNode(PreviewNode);
    }
    return true;
}

void FAnimBlueprintPreview::ShowPose(const TArray<FTransform>& ComponentSpacePose)
{
    SetComponentPose(GetComponent(), ComponentSpacePose);
}

void FAnimBlueprintPreview::DrawSelectedNodes(FPrimitiveDrawInterface* PDI, const TArray<UAnimGraphNode_Base*>& SelectedNodes) const
{
    for (const UAnimGraphNode_Base* Node : SelectedNodes)
    {
        Node->Draw(PDI, GetComponent());
    }
}

// Null means either the component has no live preview or the node was never copied into it, for
// example a node with no animation struct property.
FAnimNode_Base* FindPreviewNode(const USkeletalMeshComponent* Component, const UAnimGraphNode_Base* Node)
{
    std::lock_guard<std::mutex> Guard(PreviewMutex());
    const auto ByComponent = PreviewNodes().find(Component);
    if (ByComponent == PreviewNodes().end())
    {
        return nullptr;
    }
    const auto It = ByComponent->second.find(Node);
    return It == ByComponent->second.end() ? nullptr : It->second;
}
}

#include "EditorStyleSet.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

namespace UE::StandIn
{
// Builds a node card: a title bar over the visible pins, then a separate box with the tooltip.
// Inputs sit on the left and outputs on the right, each marked with a circle. In editor builds, a
// pin named after a field of the node's animation struct shows that field's display name.
TSharedRef<SWidget> MakeGraphNodeWidget(const UEdGraphNode* Node)
{
    check(Node);
    const UAnimGraphNode_Base* AnimNode = Cast<UAnimGraphNode_Base>(Node);
    const UScriptStruct* Struct = AnimNode ? AnimNode->GetFNodeType() : nullptr;
    TSharedRef<SVerticalBox> Pins = SNew(SVerticalBox);
    for (const UEdGraphPin* Pin : Node->Pins)
    {
        if (Pin->bHidden)
        {
            continue;
        }
        FString Label = Pin->PinName.ToString();
#if WITH_EDITORONLY_DATA
        if (const FProperty* Property = Struct ? Struct->FindPropertyByName(Pin->PinName) : nullptr)
        {
            Label = Property->GetDisplayNameText().ToString();
        }
#endif
        const bool bInput = Pin->Direction == EGPD_Input;
        Pins->AddSlot().AutoHeight().Padding(FMargin(6.f, 2.f)).HAlign(bInput ? HAlign_Left : HAlign_Right)
            [SNew(STextBlock)
                 .Text(FText::FromString(bInput ? TEXT("○ ") + Label : Label + TEXT(" ○")))
                 .Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 9))
                 .ColorAndOpacity(FSlateColor(FLinearColor(0.8f, 0.8f, 0.8f, 1.f)))];
    }
    return SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight()
              [SNew(SBorder)
                   .BorderImage(FEditorStyle::GetBrush(TEXT("ToolPanel.DarkGroupBorder")))
                   .Padding(FMargin(0.f))
                       [SNew(SVerticalBox)
                        + SVerticalBox::Slot().AutoHeight()
                              [SNew(SBorder)
                                   .BorderImage(FEditorStyle::GetBrush(TEXT("ToolPanel.GroupBorder")))
                                   .BorderBackgroundColor(FSlateColor(FLinearColor(0.05f, 0.12f, 0.3f, 1.f)))
                                   .Padding(FMargin(8.f, 4.f))
                                       [SNew(STextBlock)
                                            .Text(Node->GetNodeTitle(ENodeTitleType::FullTitle))
                                            .Font(FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 10))
                                            .ColorAndOpacity(FSlateColor(FLinearColor::White))]]
                        + SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.f, 4.f))[Pins]]]
        + SVerticalBox::Slot().AutoHeight().Padding(FMargin(0.f, 10.f, 0.f, 0.f))
              [SNew(SBorder)
                   .BorderImage(FEditorStyle::GetBrush(TEXT("ToolPanel.GroupBorder")))
                   .Padding(FMargin(8.f))
                       [SNew(STextBlock)
                            .Text(Node->GetTooltipText())
                            .Font(FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 9))
                            .ColorAndOpacity(FSlateColor(FLinearColor(0.85f, 0.85f, 0.85f, 1.f)))]];
}
}
