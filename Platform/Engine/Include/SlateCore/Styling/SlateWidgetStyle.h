// Stand-in for the engine's SlateCore Styling/SlateWidgetStyle.h: the base of the named widget
// styles a style set holds (button, check box, text).
#pragma once

#include "CoreMinimal.h"

struct SLATECORE_API FSlateWidgetStyle
{
    virtual ~FSlateWidgetStyle() = default;
    virtual const FName GetTypeName() const = 0;
};
