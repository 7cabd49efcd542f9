// Stand-in for the engine's PropertyEditor PropertyEditorDelegates.h: the factories of custom layouts.
#pragma once

#include "CoreMinimal.h"
#include "Delegates/Delegate.h"

class IDetailCustomization;

DECLARE_DELEGATE_RetVal(TSharedRef<IDetailCustomization>, FOnGetDetailCustomizationInstance);
