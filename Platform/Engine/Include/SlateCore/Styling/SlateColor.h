// Stand-in for the engine's SlateCore Styling/SlateColor.h: a colour that is either given (linear) or
// taken from the widget's foreground.
#pragma once

#include "CoreMinimal.h"

namespace ESlateColorStylingMode
{
enum Type
{
    UseColor_Specified,
    UseColor_Foreground,
    UseColor_Foreground_Subdued,
};
}

struct FSlateColor
{
    FSlateColor() : SpecifiedColor(FLinearColor(1.f, 0.f, 1.f, 1.f)), ColorUseRule(ESlateColorStylingMode::UseColor_Foreground) {}
    FSlateColor(const FLinearColor& InColor) : SpecifiedColor(InColor), ColorUseRule(ESlateColorStylingMode::UseColor_Specified) {}

    static FSlateColor UseForeground() { return FSlateColor(ESlateColorStylingMode::UseColor_Foreground); }
    static FSlateColor UseSubduedForeground() { return FSlateColor(ESlateColorStylingMode::UseColor_Foreground_Subdued); }

    // The colour to draw with: the given one, or InForeground (subdued: at 60 % of its alpha).
    FLinearColor GetColor(const FLinearColor& InForeground) const
    {
        switch (ColorUseRule)
        {
        case ESlateColorStylingMode::UseColor_Specified:
            return SpecifiedColor;
        case ESlateColorStylingMode::UseColor_Foreground_Subdued:
            return FLinearColor(InForeground.R, InForeground.G, InForeground.B, InForeground.A * 0.6f);
        case ESlateColorStylingMode::UseColor_Foreground:
            break;
        }
        return InForeground;
    }
    // Only for a colour that was given: a failed check otherwise, as in the engine.
    const FLinearColor& GetSpecifiedColor() const
    {
        check(IsColorSpecified());
        return SpecifiedColor;
    }
    bool IsColorSpecified() const { return ColorUseRule == ESlateColorStylingMode::UseColor_Specified; }

    bool operator==(const FSlateColor& Other) const
    {
        return ColorUseRule == Other.ColorUseRule && (!IsColorSpecified() || SpecifiedColor == Other.SpecifiedColor);
    }
    bool operator!=(const FSlateColor& Other) const { return !(*this == Other); }

private:
    explicit FSlateColor(ESlateColorStylingMode::Type InRule) : SpecifiedColor(FLinearColor(1.f, 0.f, 1.f, 1.f)), ColorUseRule(InRule) {}

    FLinearColor SpecifiedColor;
    ESlateColorStylingMode::Type ColorUseRule;
};
