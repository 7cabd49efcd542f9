// Stand-in for the engine's SlateCore Layout/Margin.h: space around a widget, in slate units.
#pragma once

#include "CoreMinimal.h"

struct FMargin
{
    float Left = 0.f;
    float Top = 0.f;
    float Right = 0.f;
    float Bottom = 0.f;

    FMargin() = default;
    // Implicit from a float, so a padding attribute accepts 2.f as the same margin on every side.
    FMargin(float UniformMargin) : Left(UniformMargin), Top(UniformMargin), Right(UniformMargin), Bottom(UniformMargin) {}
    // Horizontal goes to Left and Right, and Vertical to Top and Bottom: FMargin(4, 2) is (4, 2,
    // 4, 2).
    FMargin(float Horizontal, float Vertical) : Left(Horizontal), Top(Vertical), Right(Horizontal), Bottom(Vertical) {}
    // X is taken as the horizontal margin and Y as the vertical one.
    FMargin(const FVector2D& InVector) : FMargin(InVector.X, InVector.Y) {}
    FMargin(float InLeft, float InTop, float InRight, float InBottom) : Left(InLeft), Top(InTop), Right(InRight), Bottom(InBottom) {}

    bool operator==(const FMargin& Other) const
    {
        // Compares each edge as an exact float.
        return Left == Other.Left && Top == Other.Top && Right == Other.Right && Bottom == Other.Bottom;
    }
    bool operator!=(const FMargin& Other) const { return !(*this == Other); }
    FMargin operator+(const FMargin& Other) const
    {
        // Adds the margins edge by edge.
        return FMargin(Left + Other.Left, Top + Other.Top, Right + Other.Right, Bottom + Other.Bottom);
    }
    // The space the margin takes up: (4, 2, 4, 2) gives a width of 8 and a height of 4.
    FVector2D GetDesiredSize() const { return FVector2D(Left + Right, Top + Bottom); }
};
