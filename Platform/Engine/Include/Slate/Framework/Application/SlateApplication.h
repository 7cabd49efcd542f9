// Stand-in for the engine's Framework/Application/SlateApplication.h: the UI framework's
// application object, as far as dialogs need it: which window should parent them.
#pragma once

#include "CoreTypes.h"
#include "Templates/SharedPointer.h"

class FSlateRenderer;

class SWidget;

class ENGINE_API FSlateApplication
{
public:
    // False in a process without a UI framework; the stand-in says true unless a test says otherwise
    // (StandIn/DialogHooks.h).
    static bool IsInitialized();
    // Only when IsInitialized(); otherwise a check() fails, as in the engine.
    static FSlateApplication& Get();

    // The native handle of the window that should own a modal dialog opened for InWidget (null: the
    // active top-level window). The stand-in's one window is UE::StandIn::GetMainWindowHandle().
    const void* FindBestParentWindowHandleForDialogs(const TSharedPtr<SWidget>& InWidget);

    // The renderer that draws the UI; style sets ask it to load their images again.
    FSlateRenderer* GetRenderer() const;
};
