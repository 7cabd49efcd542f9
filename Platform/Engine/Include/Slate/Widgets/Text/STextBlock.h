// Stand-in for the engine's Slate Widgets/Text/STextBlock.h: a line (or wrapped lines) of text.
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Styling/SlateColor.h"
#include "Styling/SlateTypes.h"
#include "Types/SlateEnums.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SLeafWidget.h"

class SLATE_API STextBlock : public SLeafWidget
{
public:
    // Defaults: the default text block style, left justification and no wrapping; Font and
    // ColorAndOpacity start as unset attributes.
    SLATE_BEGIN_ARGS(STextBlock)
        : _Text(), _TextStyle(&FTextBlockStyle::GetDefault()), _Font(), _ColorAndOpacity(), _AutoWrapText(false),
          _Justification(ETextJustify::Left)
    {
    }
    SLATE_ATTRIBUTE(FText, Text)
    SLATE_STYLE_ARGUMENT(FTextBlockStyle, TextStyle)
    SLATE_ATTRIBUTE(FSlateFontInfo, Font)
    SLATE_ATTRIBUTE(FSlateColor, ColorAndOpacity)
    SLATE_ATTRIBUTE(bool, AutoWrapText)
    SLATE_ATTRIBUTE(ETextJustify, Justification)
    SLATE_END_ARGS()

    STextBlock();
    void Construct(const FArguments& InArgs);

    // Reads the attribute when called, so with a bound getter the result is the text at the moment
    // of the call.
    const FText& GetText() const { return BoundText.Get(); }
    // Replaces the previous text or binding completely; SetFont and SetColorAndOpacity work the
    // same way for their attributes.
    void SetText(const TAttribute<FText>& InText) { BoundText = InText; }
    void SetFont(const TAttribute<FSlateFontInfo>& InFont) { Font = InFont; }
    void SetColorAndOpacity(const TAttribute<FSlateColor>& InColorAndOpacity) { ColorAndOpacity = InColorAndOpacity; }

protected:
    void StandInDraw(UE::StandIn::FDrawnWidget& Out) const override;

private:
    TAttribute<FText> BoundText;
    // Held by value, so later edits to the style object it was taken from do not reach this block.
    FTextBlockStyle TextStyle;
    TAttribute<FSlateFontInfo> Font;
    TAttribute<FSlateColor> ColorAndOpacity;
    TAttribute<bool> AutoWrapText;
    TAttribute<ETextJustify> Justification;
};
