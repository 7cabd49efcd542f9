// Stand-in for the engine's Slate Framework/Docking/TabManager.h: tab spawners by id and the global
// tab manager that opens ("invokes") their tabs. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "Misc/Attribute.h"

class SDockTab;
class SWindow;

namespace UE::StandIn
{
struct FSlateAccess;
}

enum ETabRole : uint8
{
    MajorTab,
    PanelTab,
    NomadTab,
    DocumentTab,
    NumRoles,
};

namespace ETabSpawnerMenuType
{
enum Type
{
    Enabled,
    Disabled,
    Hidden,
};
}

struct FTabId
{
    FTabId() = default;
    FTabId(const FName InTabType) : TabType(InTabType) {}

    bool operator==(const FTabId& Other) const { return TabType == Other.TabType; }
    FName TabType;
};

class FSpawnTabArgs
{
public:
    FSpawnTabArgs(const TSharedPtr<SWindow>& InOwnerWindow, const FTabId& InTabBeingSpawenedId)
        : OwnerWindow(InOwnerWindow), TabIdBeingSpawned(InTabBeingSpawenedId)
    {
    }
    const TSharedPtr<SWindow>& GetOwnerWindow() const { return OwnerWindow; }
    const FTabId& GetTabId() const { return TabIdBeingSpawned; }

private:
    TSharedPtr<SWindow> OwnerWindow;
    FTabId TabIdBeingSpawned;
};

DECLARE_DELEGATE_RetVal_OneParam(TSharedRef<SDockTab>, FOnSpawnTab, const FSpawnTabArgs&)
DECLARE_DELEGATE_RetVal_OneParam(bool, FCanSpawnTab, const FSpawnTabArgs&)

class SLATE_API FTabSpawnerEntry
{
public:
    FTabSpawnerEntry(const FName& InTabType, const FOnSpawnTab& InSpawnTabMethod, const FCanSpawnTab& InCanSpawnTab);

    FTabSpawnerEntry& SetDisplayName(const FText& InLegibleName)
    {
        DisplayName = InLegibleName;
        return *this;
    }
    FTabSpawnerEntry& SetTooltipText(const FText& InTooltipText)
    {
        TooltipText = InTooltipText;
        return *this;
    }
    FTabSpawnerEntry& SetMenuType(const TAttribute<ETabSpawnerMenuType::Type>& InMenuType)
    {
        MenuType = InMenuType;
        return *this;
    }

    const FText& GetDisplayName() const { return DisplayName; }
    const FText& GetTooltipText() const { return TooltipText; }
    ETabSpawnerMenuType::Type GetMenuType() const { return MenuType.Get(); }
    const FName& GetTabType() const { return TabType; }

private:
    friend class FTabManager;
    friend class FGlobalTabmanager;
    FName TabType;
    FOnSpawnTab OnSpawnTab;
    FCanSpawnTab CanSpawnTab;
    FText DisplayName;
    FText TooltipText;
    TAttribute<ETabSpawnerMenuType::Type> MenuType;
};

class SLATE_API FTabManager : public TSharedFromThis<FTabManager>
{
public:
    virtual ~FTabManager() = default;

    // Brings the open tab of that id to the front, or spawns it; null (and a warning on LogSlate)
    // when no spawner has that id or the spawner refuses.
    virtual TSharedPtr<SDockTab> TryInvokeTab(const FTabId& TabId, bool bInvokeAsInactive = false);
    TSharedPtr<SDockTab> FindExistingLiveTab(const FTabId& TabId) const;

protected:
    FTabManager() = default;
    TSharedPtr<SDockTab> SpawnTab(const FTabId& TabId);
    virtual TSharedPtr<FTabSpawnerEntry> FindTabSpawnerFor(FName TabId) const = 0;

    // Open tabs: the editor's windows hold them until they are closed.
    TArray<TSharedRef<SDockTab>> LiveTabs;
    friend class SDockTab;
};

class SLATE_API FGlobalTabmanager : public FTabManager
{
public:
    static const TSharedRef<FGlobalTabmanager>& Get();

    // A second spawner under an id already registered replaces the first (after a failed ensure in
    // the engine, an error in the log here).
    FTabSpawnerEntry& RegisterNomadTabSpawner(const FName TabId, const FOnSpawnTab& OnSpawnTab,
                                              const FCanSpawnTab& CanSpawnTab = FCanSpawnTab());
    bool UnregisterNomadTabSpawner(const FName TabId);
    bool HasTabSpawner(FName TabId) const { return NomadTabSpawners.Contains(TabId); }

protected:
    TSharedPtr<FTabSpawnerEntry> FindTabSpawnerFor(FName TabId) const override;

private:
    friend struct UE::StandIn::FSlateAccess;
    FGlobalTabmanager() = default;

    TMap<FName, TSharedPtr<FTabSpawnerEntry>> NomadTabSpawners;
};
