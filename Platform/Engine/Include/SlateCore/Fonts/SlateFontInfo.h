// Stand-in for the engine's SlateCore Fonts/SlateFontInfo.h: a font by typeface ("Regular", "Bold")
// and size in points.
#pragma once

#include "CoreMinimal.h"

struct FFontOutlineSettings
{
    int32 OutlineSize = 0;
};

struct SLATECORE_API FSlateFontInfo
{
    // The engine's default font family; only its name matters to this stand-in.
    FName FontFamily;
    FName TypefaceFontName;
    int32 Size = 24;
    FFontOutlineSettings OutlineSettings;

    FSlateFontInfo() = default;
    FSlateFontInfo(FName InFontFamily, int32 InSize, FName InTypefaceFontName = NAME_None)
        : FontFamily(InFontFamily), TypefaceFontName(InTypefaceFontName), Size(InSize)
    {
    }

    bool HasValidFont() const { return !FontFamily.IsNone(); }
    bool operator==(const FSlateFontInfo& Other) const
    {
        return FontFamily == Other.FontFamily && TypefaceFontName == Other.TypefaceFontName && Size == Other.Size;
    }
    bool operator!=(const FSlateFontInfo& Other) const { return !(*this == Other); }
};
