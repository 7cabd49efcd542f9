// The recorded viewport drawing as an SVG page, front view.
#include "Components/SkeletalMeshComponent.h"
#include "StandIn/AnimGraphHooks.h"

namespace UE::StandIn
{
namespace
{
FString SvgColor(const FLinearColor& Linear)
{
    // Converts to 8-bit sRGB; for example, white (1,1,1) gives rgb(255,255,255).
    const FColor S = Linear.ToFColor(true);
    return FString::Printf(TEXT("rgb(%d,%d,%d)"), int32(S.R), int32(S.G), int32(S.B));
}
}

FString RenderFrontViewSvg(const FRecordingDrawInterface& PDI, const USkeletalMeshComponent* Component, const FString& Title)
{
    // Front view: the viewer stands on +X looking back, so the character's right (+Y) is on the
    // viewer's left; screen x = -Y, screen y = -Z.
    TArray<FVector> Points;
    // The bounds gather line ends, each sphere's extent in Y and Z, and every bone, so nothing
    // drawn falls outside the view.
    for (const FRecordedLine& Line : PDI.Lines)
    {
        Points.Add(Line.Start);
        Points.Add(Line.End);
    }
    for (const FRecordedSphere& Sphere : PDI.Spheres)
    {
        Points.Add(Sphere.Center + FVector(0.f, Sphere.Radius, Sphere.Radius));
        Points.Add(Sphere.Center - FVector(0.f, Sphere.Radius, Sphere.Radius));
    }
    const int32 NumBones = Component ? Component->GetNumBones() : 0;
    for (int32 Bone = 0; Bone < NumBones; ++Bone)
    {
        Points.Add(Component->GetBoneTransform(Bone).GetLocation());
    }
    // With no points the bounds stay at 0 to 1, which gives a 21 by 21 centimetre view.
    float MinX = 0.f, MaxX = 1.f, MinY = 0.f, MaxY = 1.f;
    for (int32 Index = 0; Index < Points.Num(); ++Index)
    {
        const float X = -Points[Index].Y;
        const float Y = -Points[Index].Z;
        MinX = Index == 0 ? X : FMath::Min(MinX, X);
        MaxX = Index == 0 ? X : FMath::Max(MaxX, X);
        MinY = Index == 0 ? Y : FMath::Min(MinY, Y);
        MaxY = Index == 0 ? Y : FMath::Max(MaxY, Y);
    }
    const float Margin = 10.f;
    // 600 pixels tall, whatever the character's size.
    const float PixelsPerCentimetre = 600.f / (MaxY - MinY + 2 * Margin);
    // The viewBox is in centimetres, so all shapes below use world units, and the width and height
    // attributes do the scaling.
    FString Svg = FString::Printf(TEXT("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"%.2f %.2f %.2f %.2f\" width=\"%d\" height=\"%d\">\n"),
                                  MinX - Margin, MinY - Margin, MaxX - MinX + 2 * Margin, MaxY - MinY + 2 * Margin,
                                  FMath::RoundToInt((MaxX - MinX + 2 * Margin) * PixelsPerCentimetre), 600);
    Svg += FString::Printf(TEXT("<title>%s</title>\n"), *Title);
    Svg += FString::Printf(TEXT("<rect x=\"%.2f\" y=\"%.2f\" width=\"%.2f\" height=\"%.2f\" fill=\"rgb(38,38,38)\"/>\n"), MinX - Margin, MinY - Margin,
                           MaxX - MinX + 2 * Margin, MaxY - MinY + 2 * Margin);
    Svg += TEXT("<g class=\"skeleton\" stroke=\"rgb(120,120,120)\" stroke-width=\"0.4\">\n");
    for (int32 Bone = 0; Bone < NumBones; ++Bone)
    {
        // Each bone with a parent is drawn as a line from the parent's position; the root has no
        // parent and draws nothing.
        const FName Parent = Component->GetParentBone(Component->GetBoneName(Bone));
        if (Parent == NAME_None)
        {
            continue;
        }
        const FVector A = Component->GetBoneTransform(Component->GetBoneIndex(Parent)).GetLocation();
        const FVector B = Component->GetBoneTransform(Bone).GetLocation();
        Svg += FString::Printf(TEXT("<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\"/>\n"), -A.Y, -A.Z, -B.Y, -B.Z);
    }
    Svg += TEXT("</g>\n<g class=\"links\" stroke-linecap=\"round\">\n");
    for (const FRecordedLine& Line : PDI.Lines)
    {
        // The stroke width is half the recorded thickness, with a floor of 0.25 for any thickness
        // below 0.5.
        Svg += FString::Printf(TEXT("<line x1=\"%.2f\" y1=\"%.2f\" x2=\"%.2f\" y2=\"%.2f\" stroke=\"%s\" stroke-width=\"%.2f\"/>\n"), -Line.Start.Y,
                               -Line.Start.Z, -Line.End.Y, -Line.End.Z, *SvgColor(Line.Color), FMath::Max(Line.Thickness, 0.5f) * 0.5f);
    }
    Svg += TEXT("</g>\n<g class=\"joints\" fill=\"none\">\n");
    for (const FRecordedSphere& Sphere : PDI.Spheres)
    {
        // The radius stays in centimetres, and the rings are outlines only because their group has
        // no fill.
        Svg += FString::Printf(TEXT("<circle cx=\"%.2f\" cy=\"%.2f\" r=\"%.2f\" stroke=\"%s\" stroke-width=\"%.2f\"/>\n"), -Sphere.Center.Y,
                               -Sphere.Center.Z, Sphere.Radius, *SvgColor(Sphere.Color), FMath::Max(Sphere.Thickness, 0.5f) * 0.4f);
    }
    Svg += TEXT("</g>\n</svg>\n");
    return Svg;
}
}
