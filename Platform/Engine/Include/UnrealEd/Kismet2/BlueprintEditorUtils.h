// Stand-in for the engine's UnrealEd Kismet2/BlueprintEditorUtils.h: what editor code calls when it
// changes a Blueprint.
#pragma once

#include "CoreMinimal.h"
#include "UObject/UnrealType.h"

class UBlueprint;
class UEdGraphNode;

class UNREALED_API FBlueprintEditorUtils
{
public:
    // The Blueprint's graphs or nodes changed shape (pins added or removed): it needs a full
    // compile, and its package is dirty.
    static void MarkBlueprintAsStructurallyModified(UBlueprint* Blueprint);
    // A value in the Blueprint changed: it is dirty and needs compiling.
    static void MarkBlueprintAsModified(UBlueprint* Blueprint, FPropertyChangedEvent PropertyChangedEvent = FPropertyChangedEvent(nullptr));
    // The Blueprint that holds Node's graph, or null.
    static UBlueprint* FindBlueprintForNode(const UEdGraphNode* Node);
    static UBlueprint* FindBlueprintForNodeChecked(const UEdGraphNode* Node);
};
