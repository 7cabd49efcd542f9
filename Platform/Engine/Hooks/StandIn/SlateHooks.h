// Stand-in only: drawing the widget tree and using it as a person would (find a widget by its text or
// role, click, check, type, drag), the editor's tabs and menus, the Live Link window, and the page
// that shows a drawn tree in a browser. Tests and the headless host use it; plugin code never
// includes this. Game thread only, like the UI itself.
#pragma once

#include "CoreMinimal.h"
#include "Framework/Docking/TabManager.h"
#include "Widgets/SWidget.h"

class SDockTab;
class ILiveLinkClient;

namespace UE::StandIn
{
// One widget as it was drawn, every bound attribute read at that moment. Only visible widgets are
// drawn with their content: a collapsed or hidden one has no children here (it cannot be clicked).
struct FDrawnWidget
{
    SWidget* Widget = nullptr; // not owned; valid while the tree that was drawn lives
    FString Type;              // "SButton", "SNumericEntryBox<uint16>", ...
    // What a person would call it: "tab", "border", "box", "column", "row", "text", "button", "checkbox",
    // "radio", "separator", "number", "widget" (anything else).
    FString Role;
    FString Text;          // text: the text; number: the value shown; tab: the label
    FString Visibility;    // "Visible", "Collapsed", ...
    bool bEnabled = true;  // it and every parent enabled
    bool bChecked = false; // check boxes and radio buttons
    // Facts for the page, in order ("background" "0.8 0.2 0.2 1" linear, "padding" "8 8 8 8", "font"
    // "Bold 14", "color" ..., "min-width" "70").
    TArray<TPair<FString, FString>> Style;
    // How the parent's slot places it ("padding", "size" "auto" or "fill 0.3", "halign", "valign").
    TArray<TPair<FString, FString>> Slot;
    TArray<FDrawnWidget> Children;

    ENGINE_API FString GetStyle(const FString& Key) const;
    ENGINE_API FString GetSlot(const FString& Key) const;
    // Every text below this widget (itself included), depth first, joined by " | ".
    ENGINE_API FString AllText() const;
};

// Draws Root now.
ENGINE_API FDrawnWidget DrawWidget(const TSharedRef<SWidget>& Root);

// The first drawn widget (depth first) whose text is Text exactly; null when none.
ENGINE_API const FDrawnWidget* FindByText(const FDrawnWidget& Tree, const FString& Text);
// The first drawn widget whose text starts with Prefix.
ENGINE_API const FDrawnWidget* FindByTextPrefix(const FDrawnWidget& Tree, const FString& Prefix);
ENGINE_API TArray<const FDrawnWidget*> FindAllByRole(const FDrawnWidget& Tree, const FString& Role);
// The innermost button, check box or radio button that holds Target (Target itself included).
ENGINE_API const FDrawnWidget* FindClickableHolding(const FDrawnWidget& Tree, const FDrawnWidget& Target);

// A click on what the person sees: the button, check box or radio button whose label (or a text
// inside it) is Text, in the tree as drawn. False, and nothing happens, when no such visible control
// was drawn or it is disabled; otherwise the control's own handling runs and this says whether it
// reported the click handled.
ENGINE_API bool Click(const FDrawnWidget& Tree, const FString& Text);
// The same for a control already found.
ENGINE_API bool ClickControl(const FDrawnWidget& Control);
// Types Text into a number box and presses Enter. False when Box is not a visible, enabled number box.
ENGINE_API bool TypeInto(const FDrawnWidget& Box, const FString& Text);
// Presses on a number box's value, drags by Pixels (negative: left) and lets go.
ENGINE_API bool DragNumber(const FDrawnWidget& Box, float Pixels);

// Tabs of the global tab manager.
ENGINE_API TSharedPtr<SDockTab> FindOpenTab(FName TabId);
// The user closes the tab: false when it was not open.
ENGINE_API bool CloseTab(FName TabId);
ENGINE_API bool HasNomadTabSpawner(FName TabId);
// Display name and menu type of a registered spawner; false when none has that id.
ENGINE_API bool GetNomadTabSpawnerInfo(FName TabId, FText& OutDisplayName, ETabSpawnerMenuType::Type& OutMenuType);

// The editor's menus become ready: start-up callbacks registered so far run (later ones run at once).
// False puts them back to "not yet" and forgets every menu, as a fresh editor would have them.
ENGINE_API void SetToolMenusReady(bool bReady);
// The labels of the entries of a menu section, in order (empty when there is no such menu or section).
ENGINE_API TArray<FString> GetMenuEntryLabels(FName Menu, FName Section);
// Clicks the entry labelled Label in that menu section: false when there is none; otherwise whether
// its command ran (an entry without a command list, or whose command cannot run now, does nothing).
ENGINE_API bool ClickMenuEntry(FName Menu, FName Section, const FString& Label);

// The Live Link window ("LiveLinkClient" tab), as the engine's Live Link editor module registers it:
// an add-source list with one row per source factory class (a sub-panel factory shows its creation
// panel). A source a creation panel hands over is added to Client, and its connection string kept.
ENGINE_API void RegisterLiveLinkWindow(ILiveLinkClient* Client);
ENGINE_API void UnregisterLiveLinkWindow();
// The connection strings the window was handed, oldest first.
ENGINE_API TArray<FString> GetLiveLinkWindowConnectionStrings();

// The drawn tree as a self-contained HTML page: boxes as flex rows and columns with the drawn
// paddings, colours (linear, shown as sRGB), fonts and separators; check boxes drawn with radio styles
// as radio buttons. Title names the page.
ENGINE_API FString RenderHtmlPage(const FDrawnWidget& Tree, const FString& Title);
// Draws Root and writes its page to Path (folders made as needed); false when it cannot be written.
ENGINE_API bool WriteHtmlPage(const TSharedRef<SWidget>& Root, const FString& Title, const FString& Path);
}
