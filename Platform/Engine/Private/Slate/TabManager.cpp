/*
 * Keeps nomad tab spawners in one global manager keyed by tab id, and turns an invoke request into
 * a live tab. TryInvokeTab reuses a live tab with the same layout id. Otherwise SpawnTab looks up
 * the spawner, asks CanSpawnTab, builds the tab, links it back to this manager and appends it to
 * LiveTabs. A tab leaves LiveTabs only through its own close request, which also clears that link.
 */
#include "SlateAccess.h"

#include "Framework/Application/SlateApplication.h"
#include "Framework/Docking/TabManager.h"
#include "Rendering/SlateRenderer.h"
#include "Widgets/Docking/SDockTab.h"

DEFINE_LOG_CATEGORY_STATIC(LogTabManager, Log, All);

FTabSpawnerEntry::FTabSpawnerEntry(const FName& InTabType, const FOnSpawnTab& InSpawnTabMethod, const FCanSpawnTab& InCanSpawnTab)
    : TabType(InTabType), OnSpawnTab(InSpawnTabMethod), CanSpawnTab(InCanSpawnTab), MenuType(ETabSpawnerMenuType::Enabled)
{
}

// Linear search: the first live tab whose layout id equals TabId wins, and no match gives null.
TSharedPtr<SDockTab> FTabManager::FindExistingLiveTab(const FTabId& TabId) const
{
    for (const TSharedRef<SDockTab>& Tab : LiveTabs)
    {
        if (Tab->GetLayoutIdentifier() == TabId)
        {
            return Tab;
        }
    }
    return nullptr;
}

TSharedPtr<SDockTab> FTabManager::TryInvokeTab(const FTabId& TabId, bool bInvokeAsInactive)
{
    if (TSharedPtr<SDockTab> Existing = FindExistingLiveTab(TabId))
    {
        // Invoking a tab that already exists only changes its foreground flag; its content and
        // label stay as they are.
        Existing->bForeground = !bInvokeAsInactive;
        return Existing;
    }
    return SpawnTab(TabId);
}

TSharedPtr<SDockTab> FTabManager::SpawnTab(const FTabId& TabId)
{
    const TSharedPtr<FTabSpawnerEntry> Spawner = FindTabSpawnerFor(TabId.TabType);
    if (!Spawner.IsValid())
    {
        UE_LOG(LogTabManager, Warning, TEXT("Cannot spawn tab for '%s': no spawner is registered with that id."), *TabId.TabType.ToString());
        return nullptr;
    }
    // The spawner gets no owner and the requested id. A bound CanSpawnTab that returns false stops
    // the spawn without a log, and an unbound one allows it.
    const FSpawnTabArgs Args(nullptr, TabId);
    if (Spawner->CanSpawnTab.IsBound() && !Spawner->CanSpawnTab.Execute(Args))
    {
        return nullptr;
    }
    check(Spawner->OnSpawnTab.IsBound());
    TSharedRef<SDockTab> Tab = Spawner->OnSpawnTab.Execute(Args);
    // The manager sets the layout id, not the spawner, so FindExistingLiveTab finds this tab by
    // TabId on later invokes. A new tab is always foreground, whatever the caller asked.
    Tab->LayoutIdentifier = TabId;
    Tab->MyTabManager = AsShared();
    Tab->bForeground = true;
    // A tab that names no label takes its spawner's display name.
    if (!Tab->TabLabel.IsSet() || Tab->TabLabel.Get().IsEmpty())
    {
        Tab->SetLabel(Spawner->GetDisplayName());
    }
    LiveTabs.Add(Tab);
    return Tab;
}

const TSharedRef<FGlobalTabmanager>& FGlobalTabmanager::Get()
{
    // Created on the first call and kept for the life of the process.
    static const TSharedRef<FGlobalTabmanager> Instance = MakeShareable(new FGlobalTabmanager());
    return Instance;
}

FTabSpawnerEntry& FGlobalTabmanager::RegisterNomadTabSpawner(const FName TabId, const FOnSpawnTab& OnSpawnTab, const FCanSpawnTab& CanSpawnTab)
{
    // A duplicate id is logged but not refused: the new entry replaces the old one in the map.
    if (NomadTabSpawners.Contains(TabId))
    {
        UE_LOG(LogTabManager, Error, TEXT("Ensure condition failed: a nomad tab spawner with the id '%s' is already registered."), *TabId.ToString());
    }
    TSharedPtr<FTabSpawnerEntry> Entry = MakeShareable(new FTabSpawnerEntry(TabId, OnSpawnTab, CanSpawnTab));
    NomadTabSpawners.Add(TabId, Entry);
    // The entry lives on the heap behind the map's shared pointer. The reference stays usable only
    // until this id is unregistered or registered again.
    return *Entry;
}

bool FGlobalTabmanager::UnregisterNomadTabSpawner(const FName TabId) { return NomadTabSpawners.Remove(TabId) > 0; }

TSharedPtr<FTabSpawnerEntry> FGlobalTabmanager::FindTabSpawnerFor(FName TabId) const
{
    const TSharedPtr<FTabSpawnerEntry>* Found = NomadTabSpawners.Find(TabId);
    return Found ? *Found : nullptr;
}

FSlateRenderer* FSlateApplication::GetRenderer() const
{
    // One renderer, built on first use and shared by every caller.
    static FSlateRenderer Renderer;
    return &Renderer;
}

// Looks only in the global manager's nomad spawners.
TSharedPtr<FTabSpawnerEntry> UE::StandIn::FSlateAccess::FindNomadSpawner(FName TabId) { return FGlobalTabmanager::Get()->FindTabSpawnerFor(TabId); }
