// Stand-in for the engine's SlateCore Widgets/SWidget.h: the base of every widget. Widgets are made
// with SNew or SAssignNew, owned by shared pointers (the engine's default, not thread-safe, mode) and
// used on the game thread only. Their attributes are read each time the widget is drawn.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Visibility.h"
#include "Misc/Attribute.h"

class FChildren;
struct FSlateBaseNamedArgs;

namespace UE::StandIn
{
struct FDrawnWidget;
struct FSlateAccess;
}

class SLATECORE_API SWidget : public TSharedFromThis<SWidget>
{
public:
    virtual ~SWidget();
    SWidget(const SWidget&) = delete;
    SWidget& operator=(const SWidget&) = delete;

    // Called by SNew and SAssignNew before the widget's own Construct.
    void SWidgetConstruct(const FSlateBaseNamedArgs& Args);

    EVisibility GetVisibility() const { return Visibility.Get(); }
    virtual void SetVisibility(TAttribute<EVisibility> InVisibility) { Visibility = InVisibility; }
    bool IsEnabled() const { return EnabledState.Get(); }
    void SetEnabled(const TAttribute<bool>& InEnabledState) { EnabledState = InEnabledState; }
    void SetToolTipText(const TAttribute<FText>& InToolTipText) { ToolTipText = InToolTipText; }

    virtual FChildren* GetChildren() = 0;

    // The widget class as SNew named it ("SButton", "SNumericEntryBox<uint16>").
    FName GetType() const { return TypeOfWidget; }
    FString GetTypeAsString() const { return TypeOfWidget.ToString(); }
    FName GetTag() const { return Tag; }

    // Internal: SNew records the type it made.
    void SetDebugInfo(const ANSICHAR* InType, const ANSICHAR* InFile, int32 OnLine);

protected:
    SWidget();

    friend struct UE::StandIn::FSlateAccess;
    // Stand-in drawing: records what this widget shows, with every attribute read now, and draws its
    // children. Only called for a widget that is visible.
    virtual void StandInDraw(UE::StandIn::FDrawnWidget& Out) const;
    // Draws Child as a child of Parent and returns the child's record (to which a panel adds how its
    // slot places it).
    static UE::StandIn::FDrawnWidget& StandInDrawChild(const SWidget& Child, UE::StandIn::FDrawnWidget& Parent);

    TAttribute<bool> EnabledState;
    TAttribute<EVisibility> Visibility;
    TAttribute<FText> ToolTipText;
    FName Tag;
    FName TypeOfWidget;
};
