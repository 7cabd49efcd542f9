// Stand-in for the engine's Slate Widgets/Layout/SBorder.h: one child drawn on a brush, tinted by the
// background colour, with padding around it.
#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Types/SlateEnums.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

class SLATE_API SBorder : public SCompoundWidget
{
public:
    // Defaults: padding of 2 on every side, both alignments Fill, the core "Border" brush, and
    // white background and colour, so nothing is tinted unless a caller sets a colour.
    SLATE_BEGIN_ARGS(SBorder)
        : _Content(), _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _Padding(FMargin(2.f)), _BorderImage(DefaultBorderImage()),
          _BorderBackgroundColor(FLinearColor(1.f, 1.f, 1.f, 1.f)), _ForegroundColor(FSlateColor::UseForeground()),
          _ColorAndOpacity(FLinearColor(1.f, 1.f, 1.f, 1.f))
    {
    }
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
    SLATE_ARGUMENT(EVerticalAlignment, VAlign)
    SLATE_ATTRIBUTE(FMargin, Padding)
    SLATE_ATTRIBUTE(const FSlateBrush*, BorderImage)
    SLATE_ATTRIBUTE(FSlateColor, BorderBackgroundColor)
    SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
    SLATE_ATTRIBUTE(FLinearColor, ColorAndOpacity)
    SLATE_END_ARGS()

    SBorder();
    void Construct(const FArguments& InArgs);

    // Replaces the single child held in ChildSlot; GetContent hands back a reference to that same
    // slot's widget.
    void SetContent(TSharedRef<SWidget> InContent) { ChildSlot[InContent]; }
    const TSharedRef<SWidget>& GetContent() const { return ChildSlot.GetWidget(); }
    // The setters take a TAttribute, so the caller can pass either a fixed value or a binding that
    // is read again on each Get.
    void SetBorderBackgroundColor(const TAttribute<FSlateColor>& InColorAndOpacity) { BorderBackgroundColor = InColorAndOpacity; }
    void SetBorderImage(const TAttribute<const FSlateBrush*>& InBorderImage) { BorderImage = InBorderImage; }
    // Padding is stored on ChildSlot, not on the border, so SetPadding and the Padding argument
    // both end up in the slot's SlotPadding.
    void SetPadding(const TAttribute<FMargin>& InPadding) { ChildSlot.Padding(InPadding); }

    // The core style's "Border" brush.
    static const FSlateBrush* DefaultBorderImage();

protected:
    void StandInDraw(UE::StandIn::FDrawnWidget& Out) const override;

    // Kept as attributes so a bound brush or colour can change without calling a setter again.
    TAttribute<const FSlateBrush*> BorderImage;
    TAttribute<FSlateColor> BorderBackgroundColor;
};
