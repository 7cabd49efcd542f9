// Stand-in for the engine's PropertyEditor IDetailCustomization.h: what a class's custom details
// layout implements.
#pragma once

#include "CoreMinimal.h"

class IDetailLayoutBuilder;

// Made anew for each details panel that shows the class (see
// FPropertyEditorModule::RegisterCustomClassLayout); the panel holds it by shared reference.
class IDetailCustomization : public TSharedFromThis<IDetailCustomization>
{
public:
    virtual ~IDetailCustomization() = default;
    // Called when the panel builds (and rebuilds) its rows.
    virtual void CustomizeDetails(IDetailLayoutBuilder& DetailBuilder) = 0;
};
