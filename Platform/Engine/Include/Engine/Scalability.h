// Stand-in for the engine's Scalability.h: the scalability groups, kept in the "sg." console variables.
#pragma once

#include "CoreMinimal.h"

namespace Scalability
{
// One level per group: 0 Low, 1 Medium, 2 High, 3 Epic, 4 Cinematic; the console may set any other
// number. ResolutionQuality is a screen percentage.
struct ENGINE_API FQualityLevels
{
    float ResolutionQuality = 100.f;
    int32 ViewDistanceQuality = 3;
    int32 AntiAliasingQuality = 3;
    int32 ShadowQuality = 3;
    int32 PostProcessQuality = 3;
    int32 TextureQuality = 3;
    int32 EffectsQuality = 3;
    int32 FoliageQuality = 3;
    int32 ShadingQuality = 3;

    bool operator==(const FQualityLevels& Other) const;
    bool operator!=(const FQualityLevels& Other) const { return !(*this == Other); }
};

// Writes the levels into their console variables as scalability settings; a variable set with a
// higher priority (the console, code) keeps its value.
ENGINE_API void SetQualityLevels(const FQualityLevels& QualityLevels, bool bForce = false);
// Reads the levels from their console variables. Game thread, as every console variable read.
ENGINE_API FQualityLevels GetQualityLevels();
}
