// The module's style set "kivamotStyle": the tool-bar and menu icon of the control panel command.
// Created and registered once at module start-up, unregistered and destroyed at shut-down. Game thread.
#pragma once

#include "CoreMinimal.h"
#include "Styling/SlateStyle.h"

class FkivamotStyle
{
public:
    static void Initialize();
    static void Shutdown();
    // Asks the renderer to load the set's images again (after the set changed).
    static void ReloadTextures();
    static const ISlateStyle& Get();
    static FName GetStyleSetName();

private:
    static TSharedRef<FSlateStyleSet> Create();
    static TSharedPtr<FSlateStyleSet> StyleInstance;
};
