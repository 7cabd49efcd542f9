// Stand-in only: a details panel as the editor opens it for a selection, built by the custom layout
// registered for the first selected object's class, drawn as a widget tree that SlateHooks can click
// and render. Plugin code never includes this. Game thread.
#pragma once

#include "CoreMinimal.h"
#include "DetailLayoutBuilder.h"
#include "StandIn/SlateHooks.h"
#include "Templates/UniquePtr.h"

class IDetailCustomization;
class UObject;

namespace UE::StandIn
{
// One category as built: its name, display name, priority and the filter texts of its custom rows.
struct FBuiltDetailCategory
{
    FName Name;
    FText DisplayName;
    ECategoryPriority::Type Priority = ECategoryPriority::Default;
    TArray<FText> RowFilterTexts;
};

class ENGINE_API FDetailsPanel
{
public:
    // Builds the panel for Objects (selection order). Without a registered layout for the first
    // object's class or a super class, the panel has no custom categories.
    explicit FDetailsPanel(const TArray<UObject*>& Objects);
    ~FDetailsPanel();
    FDetailsPanel(const FDetailsPanel&) = delete;
    FDetailsPanel& operator=(const FDetailsPanel&) = delete;

    // The panel's widgets: categories in priority order, each a header and its rows.
    TSharedRef<SWidget> GetWidget() const;
    FDrawnWidget Draw() const { return DrawWidget(GetWidget()); }
    // A click on the button labelled Label, as SlateHooks' Click; a refresh asked for during the
    // click happens after it, as the engine defers it to the next tick.
    bool Click(const FString& Label);

    const TArray<FBuiltDetailCategory>& GetCategories() const;
    // Times the panel was rebuilt because its customization asked (ForceRefreshDetails).
    int32 GetRefreshCount() const { return RefreshCount; }
    // Whether a custom layout built the panel.
    bool HasCustomLayout() const;

private:
    struct FImpl;
    void Build();
    void RefreshIfAsked();
    TUniquePtr<FImpl> Impl;
    int32 RefreshCount = 0;
};
}
