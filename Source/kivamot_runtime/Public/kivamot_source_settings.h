#pragma once

#include "CoreMinimal.h"
#include "LiveLinkSourceSettings.h"

#include "kivamot_source_settings.generated.h"

// The settings class the Kivamot Live Link source names; it adds nothing to its base.
UCLASS()
class KIVAMOT_RUNTIME_API UKivamotSourceSettings : public ULiveLinkSourceSettings
{
    GENERATED_BODY()
};
