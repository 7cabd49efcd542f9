// The stand-in's way into widgets for drawing and for the person the tests play: what Slate's own
// input routing and painting would do, reached through one friend.
#pragma once

#include "StandIn/SlateHooks.h"
#include "Input/Reply.h"
#include "Layout/Margin.h"
#include "Widgets/SWidget.h"

class SButton;
class SCheckBox;
class SDockTab;

namespace UE::StandIn
{
struct FSlateAccess
{
    // Records W (visibility, enabled state) and, when it is visible, what it draws.
    static void DrawInto(const SWidget& W, bool bParentEnabled, FDrawnWidget& Out);
    // The click of a button or check box that can be hit; Unhandled for anything else.
    static FReply Click(SWidget& W);
    static bool TypeInto(SWidget& W, const FString& Text);
    static bool Drag(SWidget& W, float Pixels);
    static bool CloseTab(SDockTab& Tab);
    static TSharedPtr<FTabSpawnerEntry> FindNomadSpawner(FName TabId);
};

ENGINE_API FString LinearColorText(const FLinearColor& Color);
ENGINE_API FString MarginText(const FMargin& Margin);
}
