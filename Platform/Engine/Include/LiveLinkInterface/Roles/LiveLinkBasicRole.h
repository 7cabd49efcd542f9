// Stand-in for the engine's LiveLinkInterface Roles/LiveLinkBasicRole.h: named float properties.
#pragma once

#include "CoreMinimal.h"
#include "LiveLinkRole.h"

#include "LiveLinkBasicRole.generated.h"

// Subclass of ULiveLinkRole; the animation role builds on it by overriding these same three
// virtuals.
UCLASS(BlueprintType, meta = (DisplayName = "Basic Role"))
class LIVELINKINTERFACE_API ULiveLinkBasicRole : public ULiveLinkRole
{
    GENERATED_BODY()

public:
    // Returns the reflected struct types that describe this role's static and per-frame data.
    UScriptStruct* GetStaticDataStruct() const override;
    UScriptStruct* GetFrameDataStruct() const override;
    FText GetDisplayName() const override;
};
