// The action buttons at the top of the A2T node's details panel: export and import of the
// calibration file and filling the 20 bone names from the retarget asset. One instance per panel;
// it keeps nothing between panels.
#pragma once

#include "CoreMinimal.h"
#include "IDetailCustomization.h"

class FKivamotA2TDetails : public IDetailCustomization
{
public:
    static TSharedRef<IDetailCustomization> MakeInstance();

    // IDetailCustomization interface
    void CustomizeDetails(IDetailLayoutBuilder& DetailBuilder) override;
};
