/*
 * Draws wire circles and spheres as line segments through a primitive draw interface. DrawCircle
 * walks a polygon around a centre, and DrawWireSphere draws three such circles in the world's axis
 * planes. When the interface is the recording draw interface, a sphere is recorded once as a
 * whole, and its SphereDepth counter makes that recorder's DrawLine drop the segments the circles
 * then emit, so the sphere is not also stored as loose lines.
 */
#include "SceneManagement.h"

#include "StandIn/AnimGraphHooks.h"

void DrawCircle(FPrimitiveDrawInterface* PDI, const FVector& Base, const FVector& X, const FVector& Y, const FLinearColor& Color, float Radius,
                int32 NumSides, uint8 DepthPriority, float Thickness, float DepthBias, bool bScreenSpace)
{
    // With NumSides 4, AngleDelta is pi/2 and the loop visits 90, 180, 270 and 360 degrees; the
    // last vertex lands back on Base + X * Radius, closing the shape with exactly NumSides lines.
    const float AngleDelta = 2.0f * UE_PI / NumSides;
    FVector LastVertex = Base + X * Radius;
    for (int32 SideIndex = 0; SideIndex < NumSides; ++SideIndex)
    {
        const float Angle = AngleDelta * (SideIndex + 1);
        // X and Y span the circle's plane; they are used as given, so non-unit or
        // non-perpendicular axes give an ellipse.
        const FVector Vertex = Base + (X * FMath::Cos(Angle) + Y * FMath::Sin(Angle)) * Radius;
        PDI->DrawLine(LastVertex, Vertex, Color, DepthPriority, Thickness, DepthBias, bScreenSpace);
        LastVertex = Vertex;
    }
}

// The sphere is recorded before any line is drawn and the depth raised for the span of the three
// circles, so a recorder's DrawLine skips all 3 * NumSides segments; a counter rather than a flag
// keeps this correct if sphere drawing ever nests.
void DrawWireSphere(FPrimitiveDrawInterface* PDI, const FVector& Base, const FLinearColor& Color, float Radius, int32 NumSides,
                    uint8 DepthPriority, float Thickness, float DepthBias, bool bScreenSpace)
{
    UE::StandIn::FRecordingDrawInterface* Recorder = dynamic_cast<UE::StandIn::FRecordingDrawInterface*>(PDI);
    if (Recorder)
    {
        Recorder->Spheres.Add({Base, Color, Radius, NumSides, DepthPriority, Thickness, DepthBias});
        ++Recorder->SphereDepth;
    }
    // The three calls draw circles in the XY, XZ and YZ planes around Base.
    DrawCircle(PDI, Base, FVector(1, 0, 0), FVector(0, 1, 0), Color, Radius, NumSides, DepthPriority, Thickness, DepthBias, bScreenSpace);
    DrawCircle(PDI, Base, FVector(1, 0, 0), FVector(0, 0, 1), Color, Radius, NumSides, DepthPriority, Thickness, DepthBias, bScreenSpace);
    DrawCircle(PDI, Base, FVector(0, 1, 0), FVector(0, 0, 1), Color, Radius, NumSides, DepthPriority, Thickness, DepthBias, bScreenSpace);
    if (Recorder)
    {
        --Recorder->SphereDepth;
    }
}

// Only the location and the largest absolute axis scale are used: a scale of (1, -3, 2) with
// Radius 10 draws a sphere of radius 30, and the rotation does not turn the circles.
void DrawWireSphere(FPrimitiveDrawInterface* PDI, const FTransform& Transform, const FLinearColor& Color, float Radius, int32 NumSides,
                    uint8 DepthPriority, float Thickness, float DepthBias, bool bScreenSpace)
{
    DrawWireSphere(PDI, Transform.GetLocation(), Color, Radius * FMath::Max(FMath::Abs(Transform.GetScale3D().X), FMath::Max(FMath::Abs(Transform.GetScale3D().Y), FMath::Abs(Transform.GetScale3D().Z))), NumSides, DepthPriority, Thickness,
                   DepthBias, bScreenSpace);
}

namespace UE::StandIn
{
void FRecordingDrawInterface::DrawLine(const FVector& Start, const FVector& End, const FLinearColor& Color, uint8 DepthPriorityGroup,
                                       float Thickness, float DepthBias, bool bScreenSpace)
{
    // Lines arriving while a sphere is being drawn belong to that recorded sphere and are not
    // stored again.
    if (SphereDepth == 0)
    {
        Lines.Add({Start, End, Color, DepthPriorityGroup, Thickness, DepthBias});
    }
}
}
