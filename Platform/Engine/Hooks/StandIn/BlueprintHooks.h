// Stand-in only: Blueprint classes as a user would have made them in the editor, so that tests and
// the headless host can make one from data. Plugin code never includes this.
#pragma once

#include "CoreTypes.h"
#include "Containers/Array.h"
#include "Containers/UnrealString.h"
#include "UObject/NameTypes.h"

class UBlueprintGeneratedClass;
class UClass;

namespace UE::StandIn
{
// One change the user made in the Blueprint's class defaults: the property and its new value, in
// the text form the property's ImportText reads ("Mixamo_Prefix", "mixamorig:Hips", "(1,2,3)").
struct FBlueprintDefaultEdit
{
    FName Property;
    FString Value;
};

// Makes the class of the Blueprint asset at AssetPath ("/Game/Characters/BP_Robot_Map"): the class
// "BP_Robot_Map_C" in that package ("/Game/Characters/BP_Robot_Map.BP_Robot_Map_C"), a subclass of
// ParentClass. Its class default object starts from ParentClass's defaults and then takes Edits in
// order, each as the details panel makes it: PreEditChange, the new value, PostEditChangeProperty
// (ValueSet). Returns null and makes nothing, with an error logged, when ParentClass is not a
// Blueprint base (IsBlueprintBase), AssetPath is not a package path, its class exists already, or
// an edit names no property of the class or a value that property cannot read. Game thread.
ENGINE_API UBlueprintGeneratedClass* MakeBlueprintClass(UClass* ParentClass, const FString& AssetPath,
                                                        const TArray<FBlueprintDefaultEdit>& Edits = {});
}
