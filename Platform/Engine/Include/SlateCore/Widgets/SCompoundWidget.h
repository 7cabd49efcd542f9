// Stand-in for the engine's SlateCore Widgets/SCompoundWidget.h: a widget made of one child slot
// (ChildSlot) that its Construct fills.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Children.h"
#include "Styling/SlateColor.h"
#include "Widgets/SWidget.h"

// A widget whose whole content is ChildSlot; GetChildren returns that slot, so walking the widget
// tree from here reaches that one slot's content.
class SLATECORE_API SCompoundWidget : public SWidget
{
public:
    FChildren* GetChildren() override { return &ChildSlot; }

    // Each getter calls the attribute's Get at that moment, so a bound attribute gives its current
    // value rather than a value fixed when it was set.
    FLinearColor GetColorAndOpacity() const { return ColorAndOpacityAttribute.Get(); }
    void SetColorAndOpacity(const TAttribute<FLinearColor>& InColorAndOpacity) { ColorAndOpacityAttribute = InColorAndOpacity; }
    FSlateColor GetForegroundColor() const { return ForegroundColorAttribute.Get(); }
    void SetForegroundColor(const TAttribute<FSlateColor>& InForegroundColor) { ForegroundColorAttribute = InForegroundColor; }

protected:
    SCompoundWidget();

    // Overrides SWidget's drawing hook, which SWidget calls only for a visible widget.
    void StandInDraw(UE::StandIn::FDrawnWidget& Out) const override;

    FSimpleSlot ChildSlot;
    TAttribute<FLinearColor> ColorAndOpacityAttribute;
    TAttribute<FSlateColor> ForegroundColorAttribute;
};
