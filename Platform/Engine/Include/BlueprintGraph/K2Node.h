// Stand-in for the engine's BlueprintGraph K2Node.h: the base of the nodes of Blueprint graphs.
#pragma once

#include "CoreMinimal.h"
#include "EdGraph/EdGraphNode.h"
#include "UObject/ObjectMacros.h"

#include "K2Node.generated.h"

class UBlueprint;

UCLASS(abstract)
class BLUEPRINTGRAPH_API UK2Node : public UEdGraphNode
{
    GENERATED_BODY()

public:
    // The Blueprint whose graph holds this node (null for a node outside any Blueprint).
    UBlueprint* GetBlueprint() const;

    // The category of the node's entry in the graph's context menu.
    virtual FText GetMenuCategory() const;
    // Called by the compiler before it reads the node: load what the node refers to and is still
    // waiting to be loaded.
    virtual void PreloadRequiredAssets() {}
    // Loads Object now when its package loader has not yet.
    void PreloadObject(UObject* ObjectToLoad);
};
