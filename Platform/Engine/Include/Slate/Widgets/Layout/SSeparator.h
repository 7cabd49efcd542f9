// Stand-in for the engine's Slate Widgets/Layout/SSeparator.h: a thin horizontal or vertical line.
#pragma once

#include "CoreMinimal.h"
#include "Types/SlateEnums.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SBorder.h"

class SLATE_API SSeparator : public SBorder
{
public:
    // Defaults to a horizontal line with a thickness of 3.
    SLATE_BEGIN_ARGS(SSeparator) : _Orientation(Orient_Horizontal), _Thickness(3.f) {}
    SLATE_ARGUMENT(EOrientation, Orientation)
    SLATE_ARGUMENT(float, Thickness)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);

protected:
    void StandInDraw(UE::StandIn::FDrawnWidget& Out) const override;

private:
    // The field defaults match the argument defaults, so both start out as a horizontal line of
    // thickness 3.
    EOrientation Orientation = Orient_Horizontal;
    float Thickness = 3.f;
};
