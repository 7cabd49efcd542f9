// Stand-in for the engine's LiveLink LiveLinkRetargetAsset.h: the base of the objects that turn Live
// Link animation data into a character's pose.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "LiveLinkRetargetAsset.generated.h"

// Used by class: whoever drives a character with it creates its own object of the class and calls
// Initialize() on it before the first pose. Game thread.
UCLASS(Abstract)
class LIVELINK_API ULiveLinkRetargetAsset : public UObject
{
    GENERATED_UCLASS_BODY()

public:
    // Called once on a newly created object, before it is asked for anything.
    virtual void Initialize() {}
};
