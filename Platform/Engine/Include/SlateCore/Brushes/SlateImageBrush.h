// Stand-in for the engine's SlateCore Brushes/SlateImageBrush.h: a brush that draws an image file.
#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateBrush.h"

// Adds no fields of its own: its constructors only fill the inherited FSlateBrush fields so the
// brush draws an image.
struct FSlateImageBrush : public FSlateBrush
{
    // The FName overload does the work, and the FString and TCHAR overloads convert the name and
    // delegate to it. By default the tint is opaque white (no tint), there is no tiling, and the
    // image is full colour.
    FSlateImageBrush(const FName InImageName, const FVector2D& InImageSize, const FLinearColor& InTint = FLinearColor(1.f, 1.f, 1.f, 1.f),
                     ESlateBrushTileType::Type InTiling = ESlateBrushTileType::NoTile,
                     ESlateBrushImageType::Type InImageType = ESlateBrushImageType::FullColor)
    {
        ResourceName = InImageName;
        ImageSize = InImageSize;
        // The tint is wrapped as a fixed FSlateColor.
        TintColor = FSlateColor(InTint);
        Tiling = InTiling;
        ImageType = InImageType;
        // DrawAs is always Image, whatever the other arguments are.
        DrawAs = ESlateBrushDrawType::Image;
    }
    // Converts the string to an FName through its character data.
    FSlateImageBrush(const FString& InImageName, const FVector2D& InImageSize, const FLinearColor& InTint = FLinearColor(1.f, 1.f, 1.f, 1.f),
                     ESlateBrushTileType::Type InTiling = ESlateBrushTileType::NoTile,
                     ESlateBrushImageType::Type InImageType = ESlateBrushImageType::FullColor)
        : FSlateImageBrush(FName(*InImageName), InImageSize, InTint, InTiling, InImageType)
    {
    }
    FSlateImageBrush(const TCHAR* InImageName, const FVector2D& InImageSize, const FLinearColor& InTint = FLinearColor(1.f, 1.f, 1.f, 1.f),
                     ESlateBrushTileType::Type InTiling = ESlateBrushTileType::NoTile,
                     ESlateBrushImageType::Type InImageType = ESlateBrushImageType::FullColor)
        : FSlateImageBrush(FName(InImageName), InImageSize, InTint, InTiling, InImageType)
    {
    }
};
