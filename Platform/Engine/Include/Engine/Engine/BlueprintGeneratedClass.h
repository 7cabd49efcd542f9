// Stand-in for the engine's Engine/BlueprintGeneratedClass.h: the class a Blueprint asset compiles to.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Class.h"
#include "UObject/ObjectMacros.h"

#include "BlueprintGeneratedClass.generated.h"

// A class made in the editor rather than in C++: a subclass of a native class (or of another
// Blueprint class) whose class default object holds the values the user edited. It adds no
// properties of its own. Its objects are built by the nearest native class's constructor and then
// take their archetype's values (see StaticConstructObject_Internal). The stand-in makes one from
// data with UE::StandIn::MakeBlueprintClass (StandIn/BlueprintHooks.h).
UCLASS()
class ENGINE_API UBlueprintGeneratedClass : public UClass
{
    GENERATED_BODY()

public:
    // Takes Parent as super class, with its layout, constructor and inherited flags. Called once,
    // before the class default object or any object of the class exists.
    void LinkToParent(UClass* Parent);
};
