// Stand-in for the engine's SlateCore Styling/SlateBrush.h: how a box or an image is drawn.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "Styling/SlateColor.h"

namespace ESlateBrushDrawType
{
enum Type
{
    NoDrawType,
    Box,
    Border,
    Image,
    RoundedBox,
};
}

namespace ESlateBrushTileType
{
enum Type
{
    NoTile,
    Horizontal,
    Vertical,
    Both,
};
}

namespace ESlateBrushImageType
{
enum Type
{
    NoImage,
    FullColor,
    Linear,
};
}

struct SLATECORE_API FSlateBrush
{
    FSlateBrush() = default;
    virtual ~FSlateBrush() = default;

    // The image file (full path) for an image brush; none for a plain colour.
    const FName GetResourceName() const { return ResourceName; }

    FVector2D ImageSize = FVector2D(32.f, 32.f);
    FMargin Margin;
    FSlateColor TintColor = FSlateColor(FLinearColor(1.f, 1.f, 1.f, 1.f));
    ESlateBrushDrawType::Type DrawAs = ESlateBrushDrawType::Image;
    ESlateBrushTileType::Type Tiling = ESlateBrushTileType::NoTile;
    ESlateBrushImageType::Type ImageType = ESlateBrushImageType::NoImage;

protected:
    FName ResourceName;
};
