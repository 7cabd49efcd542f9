// Stand-in for the engine's Slate Widgets/Docking/SDockTab.h: a dockable tab with its label and
// content. Closing it lets go of it and its content.
#pragma once

#include "CoreMinimal.h"
#include "Framework/Docking/TabManager.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/Layout/SBorder.h"

class SLATE_API SDockTab : public SBorder
{
public:
    DECLARE_DELEGATE_OneParam(FOnTabClosedCallback, TSharedRef<SDockTab>)

    SLATE_BEGIN_ARGS(SDockTab) : _Content(), _ContentPadding(FMargin(0.f, 2.f)), _TabRole(ETabRole::PanelTab), _Label() {}
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_ATTRIBUTE(FMargin, ContentPadding)
    SLATE_ARGUMENT(ETabRole, TabRole)
    SLATE_ATTRIBUTE(FText, Label)
    SLATE_EVENT(FOnTabClosedCallback, OnTabClosed)
    SLATE_END_ARGS()

    SDockTab();
    void Construct(const FArguments& InArgs);

    ETabRole GetTabRole() const { return TabRole; }
    FText GetTabLabel() const { return TabLabel.Get(); }
    void SetLabel(const TAttribute<FText>& InTabLabel) { TabLabel = InTabLabel; }
    const FTabId& GetLayoutIdentifier() const { return LayoutIdentifier; }
    void SetContent(TSharedRef<SWidget> InContent) { ChildSlot[InContent]; }
    // Closes the tab: its manager forgets it; true when it was open.
    bool RequestCloseTab();
    bool IsForeground() const { return bForeground; }

protected:
    void StandInDraw(UE::StandIn::FDrawnWidget& Out) const override;

private:
    friend class FTabManager;
    friend struct UE::StandIn::FSlateAccess;

    ETabRole TabRole = ETabRole::PanelTab;
    TAttribute<FText> TabLabel;
    FOnTabClosedCallback OnTabClosed;
    FTabId LayoutIdentifier;
    TWeakPtr<FTabManager> MyTabManager;
    bool bForeground = false;
};
