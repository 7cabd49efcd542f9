/*
 * Editor utility functions that act on every loaded Kivamot graph node at once and report on them
 * as text lines. LoadedNodes gathers the live, non-template nodes of a class. The apply functions
 * resolve a mapping class with ResolveMapClass, write it into each node, rebuild the node's pins
 * and dirty its package. The describe and dump functions only read node and source state and
 * return entries per node, or a single marker line when none are loaded. RebuildKivamotPinData
 * recompiles each owning Blueprint once, and SetMocapSourcePort stores a clamped port on the
 * source.
 */
#include "KivamotA2TEditorLibrary.h"

#include "AnimGraphNode_KivamotA2T.h"
#include "AnimGraphNode_KivamotPose.h"
#include "kivamot_body_remap_asset.h"
#include "kivamot_source.h"

#include "EdGraph/EdGraphPin.h"
#include "Engine/Blueprint.h"
#include "Internationalization/Internationalization.h"
#include "Kismet2/BlueprintEditorUtils.h"
#include "Kismet2/KismetEditorUtilities.h"
#include "Logging/LogMacros.h"
#include "Misc/Paths.h"
#include "UObject/UnrealType.h"
#include "UObject/UObjectIterator.h"

namespace
{
// Every live graph node of that class (subclasses too) that a user could be editing: neither pending
// destruction nor a class default or archetype object.
template <typename GraphNodeType>
TArray<GraphNodeType*> LoadedNodes()
{
    TArray<GraphNodeType*> Nodes;
    // TObjectIterator walks every object of the class in memory, so nodes in every loaded
    // Blueprint are included, not only those in the focused editor.
    for (TObjectIterator<GraphNodeType> It; It; ++It)
    {
        GraphNodeType* GraphNode = *It;
        // Templates are skipped so the class default node is never edited or listed as if it sat
        // in a graph.
        if (GraphNode && !GraphNode->IsPendingKill() && !GraphNode->IsTemplate())
        {
            Nodes.Add(GraphNode);
        }
    }
    return Nodes;
}

// The object name of a mapping class, or "None" when unset or not a mapping class.
FString MapClassName(const UClass* Class)
{
    return Class && Class->IsChildOf(UKivamotMapData::StaticClass()) ? Class->GetName() : FString(TEXT("None"));
}

// A mapping class by the path as given, then as a Blueprint asset path whose class is named after
// it, then as a bare asset name under the content root.
UClass* ResolveMapClass(const FString& Path)
{
    if (Path.IsEmpty())
    {
        return nullptr;
    }
    // The forms that do not match are expected misses, not problems worth a warning each.
    if (UClass* Class = LoadClass<UKivamotMapData>(nullptr, *Path, nullptr, LOAD_NoWarn))
    {
        return Class;
    }
    // This is the last path element without extension: "/Game/Maps/BP_Map" gives "BP_Map", which
    // is tried next as "/Game/Maps/BP_Map.BP_Map_C".
    const FString BaseName = FPaths::GetBaseFilename(Path);
    if (UClass* Class = LoadClass<UKivamotMapData>(nullptr, *FString::Printf(TEXT("%s.%s_C"), *Path, *BaseName), nullptr, LOAD_NoWarn))
    {
        return Class;
    }
    // A bare name "BP_Map" becomes "/Game/BP_Map.BP_Map_C". A miss here returns null.
    return LoadClass<UKivamotMapData>(nullptr, *FString::Printf(TEXT("/Game/%s.%s_C"), *Path, *Path), nullptr, LOAD_NoWarn);
}

// Keeps multi-line tooltip text on one output line.
FString WithoutLineFeeds(const FString& Text) { return Text.Replace(TEXT("\n"), TEXT(" / ")); }

int32 OneOrZero(bool bValue) { return bValue ? 1 : 0; }

// The body map's bone references in declaration order, with their member names.
template <typename Visitor>
void ForEachBodyMapBone(const FKivamotBodyMap& Map, Visitor&& Visit)
{
    // Reflection walks the struct's members in declaration order. Only members typed
    // FBoneReference are visited; all others are skipped.
    for (TFieldIterator<FStructProperty> It(FKivamotBodyMap::StaticStruct()); It; ++It)
    {
        if (It->Struct == FBoneReference::StaticStruct())
        {
            // ContainerPtrToValuePtr offsets into the given Map instance, so the visitor sees that
            // node's bone and not a default.
            Visit(It->GetName(), *It->ContainerPtrToValuePtr<FBoneReference>(&Map));
        }
    }
}

FString PropertyToolTip(const UStruct* Struct, const TCHAR* PropertyName, bool& bFound)
{
    const FProperty* Property = Struct->FindPropertyByName(FName(PropertyName));
    // Lets the caller tell a missing property from one whose tooltip is empty.
    bFound = Property != nullptr;
    return Property ? Property->GetToolTipText().ToString() : FString();
}
}

int32 UKivamotA2TEditorLibrary::ApplyRetargetAssetToAllA2TNodes(const FString& RetargetAssetPath)
{
    UClass* MapClass = ResolveMapClass(RetargetAssetPath);
    // -1 tells a failed lookup apart from 0, which means the class resolved but no A2T node is
    // loaded.
    if (!MapClass)
    {
        UE_LOG(LogTemp, Warning, TEXT("[Kivamot A2T] Retarget Asset not found: %s"), *RetargetAssetPath);
        return -1;
    }
    int32 Count = 0;
    for (UAnimGraphNode_KivamotA2T* GraphNode : LoadedNodes<UAnimGraphNode_KivamotA2T>())
    {
        // Modify records the node before the edits so they join the current undo transaction.
        GraphNode->Modify();
        GraphNode->Node.retarget_asset_ = MapClass;
        GraphNode->Node.bUseRetargetAssetBones = true;
        // The diagnostic read-backs log the asset after each step, showing whether assignment,
        // bone apply or reconstruction changed it.
        UE_LOG(LogTemp, Display, TEXT("[Kivamot A2T][diag] %s read-back after assignment: asset=%s"), *GraphNode->GetName(),
               *MapClassName(GraphNode->Node.retarget_asset_));
        GraphNode->Node.ApplyRetargetAssetBones();
        UE_LOG(LogTemp, Display, TEXT("[Kivamot A2T][diag] %s read-back after ApplyRetargetAssetBones: asset=%s"), *GraphNode->GetName(),
               *MapClassName(GraphNode->Node.retarget_asset_));
        // Rebuilds the pins so the graph reflects the new asset and bone names; the package is
        // then dirtied so the change gets saved.
        GraphNode->ReconstructNode();
        UE_LOG(LogTemp, Display, TEXT("[Kivamot A2T][diag] %s read-back after ReconstructNode: asset=%s"), *GraphNode->GetName(),
               *MapClassName(GraphNode->Node.retarget_asset_));
        GraphNode->MarkPackageDirty();
        ++Count;
    }
    UE_LOG(LogTemp, Display, TEXT("[Kivamot A2T] Assigned Retarget Asset to %d node(s): %s"), Count, *MapClass->GetName());
    return Count;
}

int32 UKivamotA2TEditorLibrary::ApplyRetargetAssetToAllPoseNodes(const FString& RetargetAssetPath)
{
    UClass* MapClass = ResolveMapClass(RetargetAssetPath);
    if (!MapClass)
    {
        UE_LOG(LogTemp, Error, TEXT("[Kivamot] Retarget Asset not found: %s"), *RetargetAssetPath);
        // Same -1 versus 0 contract as the A2T variant, but here a miss is logged as an error.
        return -1;
    }
    int32 Count = 0;
    for (UAnimGraphNode_KivamotPose* GraphNode : LoadedNodes<UAnimGraphNode_KivamotPose>())
    {
        GraphNode->Modify();
        GraphNode->Node.retarget_asset_ = MapClass;
        // The bone map is rebuilt from the newly set asset before the pins are reconstructed.
        GraphNode->Node.InitBoneMap();
        GraphNode->ReconstructNode();
        GraphNode->MarkPackageDirty();
        ++Count;
    }
    UE_LOG(LogTemp, Display, TEXT("[Kivamot] Assigned Retarget Asset to %d Body Pose node(s): %s"), Count, *MapClass->GetName());
    return Count;
}

TArray<FString> UKivamotA2TEditorLibrary::DescribeA2TNodes()
{
    TArray<FString> Lines;
    for (const UAnimGraphNode_KivamotA2T* GraphNode : LoadedNodes<UAnimGraphNode_KivamotA2T>())
    {
        const FAnimNode_KivamotA2T& Node = GraphNode->Node;
        // One line per node: the set, override and effective assets, the flag, and the bone names
        // of pelvis, left limbs, spine, neck and head.
        Lines.Add(FString::Printf(
            TEXT("%s | asset=%s | override=%s | effective=%s | useAsset=%s | pelvis=%s thighL=%s calfL=%s footL=%s upperArmL=%s lowerArmL=%s ")
                TEXT("handL=%s spine=%s chest=%s upChest=%s neck=%s head=%s"),
            *GraphNode->GetName(), *MapClassName(Node.retarget_asset_), *MapClassName(Node.retarget_asset_override_),
            *MapClassName(Node.GetEffectiveRetargetAsset()), Node.bUseRetargetAssetBones ? TEXT("true") : TEXT("false"),
            *Node.Pelvis.BoneName.ToString(), *Node.LeftThigh.BoneName.ToString(), *Node.LeftCalf.BoneName.ToString(),
            *Node.LeftFoot.BoneName.ToString(), *Node.LeftUpperArm.BoneName.ToString(), *Node.LeftLowerArm.BoneName.ToString(),
            *Node.LeftHand.BoneName.ToString(), *Node.Spine.BoneName.ToString(), *Node.Chest.BoneName.ToString(),
            *Node.UpChest.BoneName.ToString(), *Node.Neck.BoneName.ToString(), *Node.Head.BoneName.ToString()));
    }
    // The marker line stands for no A2T node found, so the result is never empty.
    if (Lines.Num() == 0)
    {
        Lines.Add(TEXT("(no Kivamot A2T nodes currently loaded)"));
    }
    return Lines;
}

TArray<FString> UKivamotA2TEditorLibrary::DumpKivamotNodeTooltips()
{
    TArray<FString> Lines;
    const auto Add = [&Lines](const UEdGraphNode* GraphNode) {
        // A header with the node name, then its full tooltip as the editor shows it, with line
        // feeds kept.
        Lines.Add(FString::Printf(TEXT("=== %s ===\n%s"), *GraphNode->GetName(), *GraphNode->GetTooltipText().ToString()));
    };
    for (const UAnimGraphNode_KivamotA2T* GraphNode : LoadedNodes<UAnimGraphNode_KivamotA2T>())
    {
        Add(GraphNode);
    }
    for (const UAnimGraphNode_KivamotPose* GraphNode : LoadedNodes<UAnimGraphNode_KivamotPose>())
    {
        Add(GraphNode);
    }
    if (Lines.Num() == 0)
    {
        Lines.Add(TEXT("(no Kivamot anim graph nodes loaded)"));
    }
    return Lines;
}

TArray<FString> UKivamotA2TEditorLibrary::DumpKivamotPinTooltips()
{
    TArray<FString> Lines;
    const auto Add = [&Lines](const UEdGraphNode* GraphNode) {
        Lines.Add(FString::Printf(TEXT("--- %s (%d pins) ---"), *GraphNode->GetName(), GraphNode->Pins.Num()));
        for (const UEdGraphPin* Pin : GraphNode->Pins)
        {
            FString Hover;
            // This is the same hover path the graph editor uses, so the Pose node's fallback to
            // struct text is included.
            GraphNode->GetPinHoverText(*Pin, Hover);
            Lines.Add(FString::Printf(TEXT("  %s | hover=[%s] | pinToolTip=[%s]"), *Pin->PinName.ToString(), *WithoutLineFeeds(Hover),
                                      *WithoutLineFeeds(Pin->PinToolTip)));
        }
    };
    const TArray<UAnimGraphNode_KivamotA2T*> A2TNodes = LoadedNodes<UAnimGraphNode_KivamotA2T>();
    const TArray<UAnimGraphNode_KivamotPose*> PoseNodes = LoadedNodes<UAnimGraphNode_KivamotPose>();
    for (const UAnimGraphNode_KivamotA2T* GraphNode : A2TNodes)
    {
        Add(GraphNode);
    }
    for (const UAnimGraphNode_KivamotPose* GraphNode : PoseNodes)
    {
        Add(GraphNode);
    }
    // Checked on the node arrays, because a node with no pins still adds its header line.
    if (A2TNodes.Num() == 0 && PoseNodes.Num() == 0)
    {
        Lines.Add(TEXT("(no Kivamot anim graph nodes loaded)"));
    }
    return Lines;
}

TArray<FString> UKivamotA2TEditorLibrary::DumpKivamotPoseNodes()
{
    TArray<FString> Lines;
    const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    for (const UAnimGraphNode_KivamotPose* GraphNode : LoadedNodes<UAnimGraphNode_KivamotPose>())
    {
        const FKivamotPoseNode& Node = GraphNode->Node;
        // Each node yields four lines: its settings flags as 0 or 1, the mapped-bone count, the
        // source state, then the bone map.
        Lines.Add(FString::Printf(TEXT("%s | subject=%s autoConnect=%d autoSkeleton=%d interp=%d dropoutHold=%d optimizeEval=%d"),
                                  *GraphNode->GetName(), *Node.LiveLinkSubjectName.Name.ToString(), OneOrZero(Node.bAutoConnect),
                                  OneOrZero(Node.bAutoSkeleton), OneOrZero(Node.bEnableInterpolation), OneOrZero(Node.bHoldPoseOnDropout),
                                  OneOrZero(Node.bOptimizeFrameEvaluation)));
        int32 Mapped = 0;
        FString BoneMap;
        ForEachBodyMapBone(Node.bone_map_, [&](const FString& Member, const FBoneReference& Bone) {
            // A member counts as mapped when its bone name is not None.
            Mapped += Bone.BoneName.IsNone() ? 0 : 1;
            BoneMap += FString::Printf(TEXT("%s=%s "), *Member, *Bone.BoneName.ToString());
        });
        Lines.Add(FString::Printf(TEXT("  mapped bones: %d"), Mapped));
        // Without a source instance only the configured port can be reported.
        if (Source.IsValid())
        {
            Lines.Add(FString::Printf(TEXT("  source: port=%d configuredPort=%d subject=%s open=%d"), Source->GetPort(),
                                      FKivamotSource::GetConfiguredPort(), *Source->GetSubjectName().ToString(), OneOrZero(Source->IsPortOpen())));
        }
        else
        {
            Lines.Add(FString::Printf(TEXT("  source: (none) configuredPort=%d"), FKivamotSource::GetConfiguredPort()));
        }
        Lines.Add(FString::Printf(TEXT("  bone map: %s"), *BoneMap));
    }
    if (Lines.Num() == 0)
    {
        Lines.Add(TEXT("(no Kivamot Pose nodes loaded)"));
    }
    return Lines;
}

TArray<FString> UKivamotA2TEditorLibrary::GetLocalizedTextProbe()
{
    TArray<FString> Lines;
    Lines.Add(FString::Printf(TEXT("culture=%s"), *FInternationalization::Get().GetCurrentCulture()->GetName()));
    // Each lookup uses the namespace and key of a text the nodes or panel show. The output is that
    // text in the current culture, or the given source string when the culture has no entry.
    Lines.Add(FString::Printf(TEXT("panel_title=[%s]"), *NSLOCTEXT("FkivamotModule", "FkivamotTabTitle", "Kivamot Control Panel").ToString()));
    Lines.Add(FString::Printf(TEXT("pose_title=[%s]"), *NSLOCTEXT("KivamotAnimGraphNode", "KivamotPoseNodeTitle", "Kivamot Body Pose").ToString()));
    Lines.Add(FString::Printf(TEXT("a2t_title=[%s]"), *NSLOCTEXT("KivamotA2TAnimGraphNode", "KivamotA2TNodeTitle", "Kivamot A-Pose to T-Pose").ToString()));
    const FText HzFormat = NSLOCTEXT("KivamotAnimGraphNode", "KivamotPoseNodeTitleHzFormat", "Kivamot Body Pose [{0} Hz]");
    Lines.Add(FString::Printf(TEXT("hz_format=[%s]"), *HzFormat.ToString()));
    // Formatting with 60 shows the substituted title, which for the source string is "Kivamot Body
    // Pose [60 Hz]".
    Lines.Add(FString::Printf(TEXT("hz_formatted=[%s]"), *FText::Format(HzFormat, FText::AsNumber(60)).ToString()));
    Lines.Add(FString::Printf(TEXT("display_name=[%s]"), *NSLOCTEXT("UObjectDisplayNames", "AnimNode_KivamotA2T:Alpha", "Alpha").ToString()));
    bool bFound = false;
    const FString PoseToolTip = PropertyToolTip(FKivamotPoseNode::StaticStruct(), TEXT("bEnableInterpolation"), bFound);
    // A property missing from the struct adds no line instead of an empty tooltip.
    if (bFound)
    {
        Lines.Add(FString::Printf(TEXT("pose_prop_tooltip=[%s]"), *PoseToolTip));
    }
    const FString A2TToolTip = PropertyToolTip(FAnimNode_KivamotA2T::StaticStruct(), TEXT("bUseRetargetAssetBones"), bFound);
    if (bFound)
    {
        Lines.Add(FString::Printf(TEXT("a2t_prop_tooltip=[%s]"), *A2TToolTip));
    }
    return Lines;
}

int32 UKivamotA2TEditorLibrary::RebuildKivamotPinData()
{
    TArray<UBlueprint*> Blueprints;
    for (const UAnimGraphNode_KivamotA2T* GraphNode : LoadedNodes<UAnimGraphNode_KivamotA2T>())
    {
        if (UBlueprint* Blueprint = GraphNode->GetBlueprint())
        {
            // AddUnique makes sure a Blueprint holding several Kivamot nodes is compiled only
            // once.
            Blueprints.AddUnique(Blueprint);
        }
    }
    for (const UAnimGraphNode_KivamotPose* GraphNode : LoadedNodes<UAnimGraphNode_KivamotPose>())
    {
        if (UBlueprint* Blueprint = GraphNode->GetBlueprint())
        {
            Blueprints.AddUnique(Blueprint);
        }
    }
    for (UBlueprint* Blueprint : Blueprints)
    {
        // The Blueprint is flagged as structurally changed before the compile, so the compile
        // treats it as a structural change and not only a bytecode update.
        FBlueprintEditorUtils::MarkBlueprintAsStructurallyModified(Blueprint);
        FKismetEditorUtilities::CompileBlueprint(Blueprint);
        UE_LOG(LogTemp, Display, TEXT("[Kivamot] Recompiled Anim Blueprint '%s' to rebuild pin data"), *Blueprint->GetName());
    }
    // The count is of Blueprints recompiled, not of nodes.
    return Blueprints.Num();
}

void UKivamotA2TEditorLibrary::SetMocapSourcePort(int32 Port)
{
    // Clamping before the narrowing cast keeps values in port range: 70000 becomes 65535 instead
    // of wrapping to 4464, and 0 or any negative becomes 1.
    FKivamotSource::SetConfiguredPort(static_cast<uint16>(FMath::Clamp(Port, 1, 65535)));
    UE_LOG(LogTemp, Display, TEXT("[Kivamot] Mocap source port set to %d"), static_cast<int32>(FKivamotSource::GetConfiguredPort()));
}
