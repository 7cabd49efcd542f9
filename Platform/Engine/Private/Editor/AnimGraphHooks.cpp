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
std::mutex& PreviewMutex()
{
    static std::mutex Mutex;
    return Mutex;
}
// Component -> (editor node -> running copy), for FindDebugAnimNode.
std::unordered_map<const USkeletalMeshComponent*, std::unordered_map<const UAnimGraphNode_Base*, FAnimNode_Base*>>& PreviewNodes()
{
    static std::unordered_map<const USkeletalMeshComponent*, std::unordered_map<const UAnimGraphNode_Base*, FAnimNode_Base*>> Nodes;
    return Nodes;
}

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
        Container = MemberProperty->ContainerPtrToValuePtr<void>(Object);
    }
    void* Destination = Property->ContainerPtrToValuePtr<void>(Container);

    // Read into a scratch value first, so that text the property cannot read changes nothing.
    void* Scratch = ::operator new(static_cast<size_t>(Property->ElementSize), std::align_val_t(16));
    Property->InitializeValue(Scratch);
    Property->CopySingleValue(Scratch, Destination);
    const bool bRead = Property->ImportText(*Value, Scratch, 0, Object) != nullptr;
    if (bRead)
    {
#if WITH_EDITOR
        Object->PreEditChange(MemberProperty);
#endif
        Property->CopySingleValue(Destination, Scratch);
#if WITH_EDITOR
        FPropertyChangedEvent Event(Property, EPropertyChangeType::ValueSet);
        Event.SetActiveMemberProperty(MemberProperty);
        Object->PostEditChangeProperty(Event);
#endif
    }
    Property->DestroyValue(Scratch);
    ::operator delete(Scratch, std::align_val_t(16));
    return bRead;
}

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

FAnimBlueprintPreview::~FAnimBlueprintPreview()
{
    std::lock_guard<std::mutex> Guard(PreviewMutex());
    PreviewNodes().erase(GetComponent());
}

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
