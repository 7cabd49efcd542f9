// Stand-in for the engine's LiveLink LiveLinkRemapAsset.h: a retarget asset that only renames bones.
#pragma once

#include "CoreMinimal.h"
#include "LiveLinkRetargetAsset.h"
#include "UObject/ObjectMacros.h"

#include "LiveLinkRemapAsset.generated.h"

// Subclassed in C++ or in Blueprints to state which character bone stands for each Live Link bone.
// Its callers may be animation worker threads.
UCLASS(Blueprintable)
class LIVELINK_API ULiveLinkRemapAsset : public ULiveLinkRetargetAsset
{
    GENERATED_UCLASS_BODY()

public:
    // The character bone for a Live Link bone name.
    UFUNCTION(BlueprintNativeEvent)
    FName GetRemappedBoneName(FName BoneName) const;
    // The engine's own mapping keeps every name as it is.
    virtual FName GetRemappedBoneName_Implementation(FName BoneName) const;
};
