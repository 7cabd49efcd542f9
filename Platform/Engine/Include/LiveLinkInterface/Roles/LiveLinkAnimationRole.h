// Stand-in for the engine's LiveLinkInterface Roles/LiveLinkAnimationRole.h: skeleton subjects.
#pragma once

#include "CoreMinimal.h"
#include "Roles/LiveLinkBasicRole.h"

#include "LiveLinkAnimationRole.generated.h"

// Subclass of ULiveLinkBasicRole that overrides the same three virtuals to describe its own static
// data, frame data and display name.
UCLASS(BlueprintType, meta = (DisplayName = "Animation Role"))
class LIVELINKINTERFACE_API ULiveLinkAnimationRole : public ULiveLinkBasicRole
{
    GENERATED_BODY()

public:
    // The reflected struct type for data sent once per subject, as opposed to the per-frame struct
    // below.
    UScriptStruct* GetStaticDataStruct() const override;
    UScriptStruct* GetFrameDataStruct() const override;
    FText GetDisplayName() const override;
};
