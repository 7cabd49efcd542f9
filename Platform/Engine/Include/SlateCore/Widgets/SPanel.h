// Stand-in for the engine's SlateCore Widgets/SPanel.h: the base of widgets with many slots.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Children.h"
#include "Widgets/SWidget.h"

class SLATECORE_API SPanel : public SWidget
{
};
