// Stand-in for the engine's SlateCore Styling/SlateStyleRegistry.h: the process-wide registry of
// style sets by name. Registering a second set under a name already registered is a failed check.
#pragma once

#include "CoreMinimal.h"

class ISlateStyle;

class SLATECORE_API FSlateStyleRegistry
{
public:
    static void RegisterSlateStyle(const ISlateStyle& InSlateStyle);
    // False when no set of that name was registered.
    static bool UnRegisterSlateStyle(const ISlateStyle& InSlateStyle);
    static bool UnRegisterSlateStyle(const FName StyleSetName);
    static const ISlateStyle* FindSlateStyle(const FName& InSlateStyleName);
    static void GetAllResources(TArray<const struct FSlateBrush*>& OutResources);
};
