// Stand-in for the engine's Slate Widgets/Input/SButton.h: a clickable border. Its content is given or
// made from Text. A click runs OnClicked only while the button is enabled and can be hit.
#pragma once

#include "CoreMinimal.h"
#include "Input/Reply.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SBorder.h"

class SLATE_API SButton : public SBorder
{
public:
    SLATE_BEGIN_ARGS(SButton)
        : _Content(), _ButtonStyle(&FButtonStyle::GetDefault()), _TextStyle(&FTextBlockStyle::GetDefault()), _HAlign(HAlign_Fill),
          _VAlign(VAlign_Fill), _ContentPadding(FMargin(4.f, 2.f)), _Text(), _ButtonColorAndOpacity(FLinearColor(1.f, 1.f, 1.f, 1.f)),
          _ForegroundColor(FSlateColor::UseForeground())
    {
    }
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_STYLE_ARGUMENT(FButtonStyle, ButtonStyle)
    SLATE_STYLE_ARGUMENT(FTextBlockStyle, TextStyle)
    SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
    SLATE_ARGUMENT(EVerticalAlignment, VAlign)
    SLATE_ATTRIBUTE(FMargin, ContentPadding)
    SLATE_ATTRIBUTE(FText, Text)
    SLATE_EVENT(FOnClicked, OnClicked)
    SLATE_ATTRIBUTE(FSlateColor, ButtonColorAndOpacity)
    SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
    SLATE_END_ARGS()

    SButton();
    void Construct(const FArguments& InArgs);

    void SetOnClicked(FOnClicked InOnClicked) { OnClicked = InOnClicked; }

protected:
    void StandInDraw(UE::StandIn::FDrawnWidget& Out) const override;

private:
    friend struct UE::StandIn::FSlateAccess;
    // What a click does once it lands on an enabled, hit-testable button.
    FReply ExecuteOnClick();

    FOnClicked OnClicked;
    const FButtonStyle* Style = nullptr;
    TAttribute<FMargin> ContentPadding;
};
