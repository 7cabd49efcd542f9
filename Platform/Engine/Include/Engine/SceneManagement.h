// Stand-in for the engine's SceneManagement.h: FPrimitiveDrawInterface, through which editor code
// draws lines and wire shapes into a viewport, and the wire-shape helpers built on it.
#pragma once

#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"

// One viewport's drawing of this frame; the render side owns it. Game thread.
class FPrimitiveDrawInterface
{
public:
    FPrimitiveDrawInterface() = default;
    virtual ~FPrimitiveDrawInterface() = default;
    FPrimitiveDrawInterface(const FPrimitiveDrawInterface&) = delete;
    FPrimitiveDrawInterface& operator=(const FPrimitiveDrawInterface&) = delete;

    // World-space line (centimetres). Thickness 0 is a one-pixel line.
    virtual void DrawLine(const FVector& Start, const FVector& End, const FLinearColor& Color, uint8 DepthPriorityGroup,
                          float Thickness = 0.0f, float DepthBias = 0.0f, bool bScreenSpace = false) = 0;
    virtual void DrawPoint(const FVector& Position, const FLinearColor& Color, float PointSize, uint8 DepthPriorityGroup) = 0;
};

// Three great circles of NumSides segments each around Base (world space, centimetres).
ENGINE_API void DrawWireSphere(FPrimitiveDrawInterface* PDI, const FVector& Base, const FLinearColor& Color, float Radius, int32 NumSides,
                               uint8 DepthPriority, float Thickness = 0.0f, float DepthBias = 0.0f, bool bScreenSpace = false);
ENGINE_API void DrawWireSphere(FPrimitiveDrawInterface* PDI, const FTransform& Transform, const FLinearColor& Color, float Radius,
                               int32 NumSides, uint8 DepthPriority, float Thickness = 0.0f, float DepthBias = 0.0f, bool bScreenSpace = false);
ENGINE_API void DrawCircle(FPrimitiveDrawInterface* PDI, const FVector& Base, const FVector& X, const FVector& Y, const FLinearColor& Color,
                           float Radius, int32 NumSides, uint8 DepthPriority, float Thickness = 0.0f, float DepthBias = 0.0f,
                           bool bScreenSpace = false);
