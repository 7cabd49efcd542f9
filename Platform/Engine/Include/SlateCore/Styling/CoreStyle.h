// Stand-in for the engine's SlateCore Styling/CoreStyle.h: the core style set and its default font.
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"

class ISlateStyle;

class SLATECORE_API FCoreStyle
{
public:
    static const ISlateStyle& Get();
    // The engine's default font (Roboto) in the typeface "Regular", "Bold", "Italic", "Light" ...
    static FSlateFontInfo GetDefaultFontStyle(const FName InTypefaceName, const int32 InSize,
                                              const FFontOutlineSettings& InOutlineSettings = FFontOutlineSettings());
};
