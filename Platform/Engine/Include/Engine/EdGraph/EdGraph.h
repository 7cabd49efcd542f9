// Stand-in for the engine's EdGraph/EdGraph.h: a graph of editor nodes inside a Blueprint.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "EdGraph.generated.h"

class UEdGraphNode;

// Its outer is the Blueprint that owns it; it owns its nodes (their outer). Editor game thread.
UCLASS()
class ENGINE_API UEdGraph : public UObject
{
    GENERATED_BODY()

public:
    TArray<UEdGraphNode*> Nodes;

    // Adds a node whose outer is this graph; a node of another graph is refused.
    void AddNode(UEdGraphNode* NodeToAdd, bool bUserAction = false, bool bSelectNewNode = true);
    bool RemoveNode(UEdGraphNode* NodeToRemove);
};
