// Stand-in for the engine's SlateCore Rendering/SlateRenderer.h: the renderer, as far as style sets
// ask it to load their images again.
#pragma once

#include "CoreMinimal.h"

class SLATECORE_API FSlateRenderer
{
public:
    virtual ~FSlateRenderer() = default;
    // Loads every registered style set's image files again; a file that cannot be found is a warning
    // on LogSlate and the brush draws as missing.
    virtual void ReloadTextureResources();
};
