// Stand-in for the engine's Slate Widgets/Input/SCheckBox.h: a check box (or, by style, a radio
// button or toggle). A click moves a checked box to unchecked and anything else to checked; with
// IsChecked bound, the box only reports the new state through OnCheckStateChanged.
#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateTypes.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

DECLARE_DELEGATE_OneParam(FOnCheckStateChanged, ECheckBoxState)

class SLATE_API SCheckBox : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SCheckBox)
        : _Content(), _Style(&FCheckBoxStyle::GetDefault()), _IsChecked(ECheckBoxState::Unchecked), _HAlign(HAlign_Fill),
          _Padding(), _ForegroundColor()
    {
    }
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_STYLE_ARGUMENT(FCheckBoxStyle, Style)
    SLATE_EVENT(FOnCheckStateChanged, OnCheckStateChanged)
    SLATE_ATTRIBUTE(ECheckBoxState, IsChecked)
    SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
    SLATE_ATTRIBUTE(FMargin, Padding)
    SLATE_ATTRIBUTE(FSlateColor, ForegroundColor)
    SLATE_END_ARGS()

    SCheckBox();
    void Construct(const FArguments& InArgs);

    bool IsChecked() const { return IsCheckboxChecked.Get() == ECheckBoxState::Checked; }
    ECheckBoxState GetCheckedState() const { return IsCheckboxChecked.Get(); }
    void ToggleCheckedState();
    void SetIsChecked(TAttribute<ECheckBoxState> InIsChecked) { IsCheckboxChecked = InIsChecked; }

protected:
    void StandInDraw(UE::StandIn::FDrawnWidget& Out) const override;

private:
    FOnCheckStateChanged OnCheckStateChanged;
    TAttribute<ECheckBoxState> IsCheckboxChecked;
    const FCheckBoxStyle* Style = nullptr;
};
