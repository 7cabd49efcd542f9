// Stand-in for the engine's LiveLinkInterface LiveLinkRole.h: what kind of data a subject carries.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "LiveLinkRole.generated.h"

class UScriptStruct;

UCLASS(Abstract)
class LIVELINKINTERFACE_API ULiveLinkRole : public UObject
{
    GENERATED_BODY()

public:
    // The static and frame data structs a subject of this role carries.
    virtual UScriptStruct* GetStaticDataStruct() const;
    virtual UScriptStruct* GetFrameDataStruct() const;
    virtual FText GetDisplayName() const;
};
