// The action buttons at the top of a bone mapping asset's details panel: export and import of the
// mapping file. One instance per panel; it keeps nothing between panels.
#pragma once

#include "CoreMinimal.h"
#include "IDetailCustomization.h"

class FKivamotMapDataDetails : public IDetailCustomization
{
public:
    static TSharedRef<IDetailCustomization> MakeInstance();

    // IDetailCustomization interface
    void CustomizeDetails(IDetailLayoutBuilder& DetailBuilder) override;
};
