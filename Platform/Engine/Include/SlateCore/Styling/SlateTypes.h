// Stand-in for the engine's SlateCore Styling/SlateTypes.h: check box states and the widget styles
// of check boxes, buttons and text.
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Layout/Margin.h"
#include "Styling/SlateBrush.h"
#include "Styling/SlateColor.h"
#include "Styling/SlateWidgetStyle.h"

enum class ECheckBoxState : uint8
{
    Unchecked,
    Checked,
    Undetermined,
};

namespace ESlateCheckBoxType
{
enum Type
{
    CheckBox,
    ToggleButton,
};
}

// Only what this stand-in draws: a radio button is a check box style whose images are round.
struct SLATECORE_API FCheckBoxStyle : public FSlateWidgetStyle
{
    static const FName TypeName;
    const FName GetTypeName() const override { return TypeName; }
    static const FCheckBoxStyle& GetDefault();

    ESlateCheckBoxType::Type CheckBoxType = ESlateCheckBoxType::CheckBox;
    bool bIsRadioButton = false; // stand-in: which kind of image the style's brushes are
    FMargin Padding = FMargin(2.f, 0.f, 0.f, 0.f);
    FSlateColor ForegroundColor = FSlateColor::UseForeground();
};

struct SLATECORE_API FButtonStyle : public FSlateWidgetStyle
{
    static const FName TypeName;
    const FName GetTypeName() const override { return TypeName; }
    static const FButtonStyle& GetDefault();

    FLinearColor NormalColor = FLinearColor(0.25f, 0.25f, 0.25f, 1.f); // stand-in: the normal image's colour
    FMargin NormalPadding = FMargin(2.f, 2.f, 2.f, 2.f);
    FMargin PressedPadding = FMargin(2.f, 3.f, 2.f, 1.f);
};

struct SLATECORE_API FTextBlockStyle : public FSlateWidgetStyle
{
    static const FName TypeName;
    const FName GetTypeName() const override { return TypeName; }
    static const FTextBlockStyle& GetDefault();

    FSlateFontInfo Font;
    FSlateColor ColorAndOpacity = FSlateColor::UseForeground();
};
