// Stand-in only: what an animator does in the Animation Blueprint editor, for tests and the headless
// host: make an Animation Blueprint, place nodes in its AnimGraph, edit a node's property in the
// details panel, and look at the preview viewport, whose drawing is recorded. Plugin code never
// includes this. Game thread.
#pragma once

#include "CoreMinimal.h"
#include "SceneManagement.h"
#include "StandIn/AnimHooks.h"
#include "Templates/UniquePtr.h"

class UAnimBlueprint;
class UAnimGraphNode_Base;
class UBlueprint;
class UClass;
class UEdGraph;
class UEdGraphNode;
class USkeletalMeshComponent;
class SWidget;
class USkeleton;

namespace UE::StandIn
{
// One line or wire sphere as the viewport would draw it (world space, centimetres).
struct FRecordedLine
{
    FVector Start;
    FVector End;
    FLinearColor Color;
    uint8 DepthPriorityGroup = SDPG_World;
    float Thickness = 0.f;
    float DepthBias = 0.f;
};
struct FRecordedSphere
{
    FVector Center;
    FLinearColor Color;
    float Radius = 0.f;
    int32 NumSides = 0;
    uint8 DepthPriorityGroup = SDPG_World;
    float Thickness = 0.f;
    float DepthBias = 0.f;
};

// A viewport's draw interface that keeps what was drawn. The lines of a wire sphere's circles are
// kept with the sphere, not among the lines.
class ENGINE_API FRecordingDrawInterface : public FPrimitiveDrawInterface
{
public:
    void DrawLine(const FVector& Start, const FVector& End, const FLinearColor& Color, uint8 DepthPriorityGroup, float Thickness = 0.0f,
                  float DepthBias = 0.0f, bool bScreenSpace = false) override;
    void DrawPoint(const FVector& Position, const FLinearColor& Color, float PointSize, uint8 DepthPriorityGroup) override {}

    TArray<FRecordedLine> Lines;
    TArray<FRecordedSphere> Spheres;

private:
    friend void ::DrawWireSphere(FPrimitiveDrawInterface*, const FVector&, const FLinearColor&, float, int32, uint8, float, float, bool);
    int32 SphereDepth = 0;
};

// The drawing as the preview viewport's front view shows it (looking along -X at the Y-Z plane,
// Y to the right, Z up), as a self-contained SVG page: Component's bones as thin grey lines under
// the recorded spheres (circles of their radius) and lines, in their sRGB colours. Title names it.
ENGINE_API FString RenderFrontViewSvg(const FRecordingDrawInterface& PDI, const USkeletalMeshComponent* Component, const FString& Title);

// Makes the Animation Blueprint asset at AssetPath ("/Game/Characters/ABP_Hero") for Skeleton (may be
// null), with one empty AnimGraph, as the editor's "new Animation Blueprint" does.
ENGINE_API UAnimBlueprint* MakeAnimBlueprint(const FString& AssetPath, USkeleton* TargetSkeleton);
ENGINE_API UEdGraph* GetAnimGraph(UAnimBlueprint* Blueprint);
// Places a new node of NodeClass in the Blueprint's AnimGraph, as dragging it from the palette does:
// made inside the graph, pins allocated, PostPlacedNewNode called.
ENGINE_API UAnimGraphNode_Base* PlaceAnimGraphNode(UAnimBlueprint* Blueprint, UClass* NodeClass);
template <class T>
T* PlaceAnimGraphNode(UAnimBlueprint* Blueprint)
{
    return static_cast<T*>(PlaceAnimGraphNode(Blueprint, T::StaticClass()));
}

// The node as the graph editor draws it: its full title over its visible input pins (each by its
// property's display name), the output pose pin, and below, as the hover tooltip shows it, its tooltip.
ENGINE_API TSharedRef<SWidget> MakeGraphNodeWidget(const UEdGraphNode* Node);

// How many times the Blueprint was marked structurally modified.
ENGINE_API int32 GetStructuralModificationCount(const UBlueprint* Blueprint);
// How many times FKismetEditorUtilities::CompileBlueprint compiled the Blueprint.
ENGINE_API int32 GetCompileCount(const UBlueprint* Blueprint);

// The user sets one property of an object in its details panel: PreEditChange, the value read from
// text (the property's ImportText form), PostEditChangeProperty with that property. PropertyPath
// names a property of the object, or a member of a struct property ("Node.LeftUpperArmOffset"),
// in which case the event's property is the member and its member property the object's own. False,
// and nothing changes, when the path or the value does not fit.
ENGINE_API bool EditObjectProperty(UObject* Object, const FString& PropertyPath, const FString& Value);

// The Animation Blueprint editor's preview: a character built from Desc whose animation instance
// runs a copy of each anim graph node's runtime node (made when the preview opens, as a compile
// makes them). Its pose is the mesh's reference pose until ShowPose.
class ENGINE_API FAnimBlueprintPreview
{
public:
    FAnimBlueprintPreview(UAnimBlueprint* Blueprint, const FCharacterDesc& Desc);
    ~FAnimBlueprintPreview();
    FAnimBlueprintPreview(const FAnimBlueprintPreview&) = delete;
    FAnimBlueprintPreview& operator=(const FAnimBlueprintPreview&) = delete;

    FStandInCharacter& GetCharacter() { return *Character; }
    USkeletalMeshComponent* GetComponent() const { return Character->GetComponent(); }
    // The running copy of Node; null for a node placed after the preview opened.
    FAnimNode_Base* GetPreviewNode(const UAnimGraphNode_Base* Node) const;

    // As the editor does after a details panel edit of Node (EditObjectProperty): the node copies
    // its data into its running copy.
    bool EditNodeProperty(UAnimGraphNode_Base* Node, const FString& PropertyPath, const FString& Value);

    // The component's pose, in component space, one transform per mesh bone.
    void ShowPose(const TArray<FTransform>& ComponentSpacePose);
    // The viewport's frame: each selected node draws with the preview component.
    void DrawSelectedNodes(FPrimitiveDrawInterface* PDI, const TArray<UAnimGraphNode_Base*>& SelectedNodes) const;

private:
    struct FPreviewNode;
    UAnimBlueprint* Blueprint = nullptr;
    TUniquePtr<FStandInCharacter> Character;
    TArray<TUniquePtr<FPreviewNode>> Nodes;
};

// The component of the preview character is also the one FindDebugAnimNode searches.
ENGINE_API FAnimNode_Base* FindPreviewNode(const USkeletalMeshComponent* Component, const UAnimGraphNode_Base* Node);

// The package loader: Object (a class, usually) is marked as still waiting to be loaded from its
// package (RF_NeedLoad) until something preloads it; how often it was preloaded.
ENGINE_API void MarkAwaitingLoad(UObject* Object);
ENGINE_API int32 GetPreloadCount(const UObject* Object);
}
