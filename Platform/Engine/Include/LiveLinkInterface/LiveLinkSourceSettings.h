// Stand-in for the engine's LiveLinkInterface LiveLinkSourceSettings.h: the base class of a Live Link
// source's settings object.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "LiveLinkSourceSettings.generated.h"

// Settings of one Live Link source; a source type may name a subclass of its own.
UCLASS()
class LIVELINKINTERFACE_API ULiveLinkSourceSettings : public UObject
{
    GENERATED_BODY()
};
