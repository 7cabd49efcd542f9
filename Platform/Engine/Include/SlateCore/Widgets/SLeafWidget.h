// Stand-in for the engine's SlateCore Widgets/SLeafWidget.h: a widget without children (text, images).
#pragma once

#include "CoreMinimal.h"
#include "Layout/Children.h"
#include "Widgets/SWidget.h"

class SLATECORE_API SLeafWidget : public SWidget
{
public:
    FChildren* GetChildren() override;
};
