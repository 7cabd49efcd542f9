// The person at the keyboard, for tests and the headless host: finds what was drawn and uses it the
// way Slate's input routing would let a user.
#include "../Slate/SlateAccess.h"

#include "ILiveLinkClient.h"
#include "ILiveLinkSource.h"
#include "LiveLinkSourceFactory.h"
#include "ToolMenus.h"
#include "UObject/Class.h"
#include "UObject/UObjectIterator.h"
#include "Widgets/Docking/SDockTab.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

#include <functional>

namespace UE::StandIn
{
namespace
{
bool IsControl(const FDrawnWidget& W) { return W.Role == TEXT("button") || W.Role == TEXT("checkbox") || W.Role == TEXT("radio"); }
bool IsNumber(const FDrawnWidget& W) { return W.Role == TEXT("number"); }

const FDrawnWidget* FindFirst(const FDrawnWidget& Tree, const std::function<bool(const FDrawnWidget&)>& Pred)
{
    if (Pred(Tree))
    {
        return &Tree;
    }
    for (const FDrawnWidget& Child : Tree.Children)
    {
        if (const FDrawnWidget* Found = FindFirst(Child, Pred))
        {
            return Found;
        }
    }
    return nullptr;
}

// The path from Tree down to Target, both included; empty when Target is not in Tree.
bool PathTo(const FDrawnWidget& Tree, const FDrawnWidget& Target, TArray<const FDrawnWidget*>& OutPath)
{
    OutPath.Add(&Tree);
    if (&Tree == &Target)
    {
        return true;
    }
    for (const FDrawnWidget& Child : Tree.Children)
    {
        if (PathTo(Child, Target, OutPath))
        {
            return true;
        }
    }
    OutPath.Pop();
    return false;
}

// What a drawn widget needs to take a click or typing: drawn visible and enabled.
bool CanUse(const FDrawnWidget& W) { return W.Widget && W.Visibility == TEXT("Visible") && W.bEnabled; }
}

const FDrawnWidget* FindByText(const FDrawnWidget& Tree, const FString& Text)
{
    return FindFirst(Tree, [&Text](const FDrawnWidget& W) { return W.Role == TEXT("text") && W.Text.Equals(Text, ESearchCase::CaseSensitive); });
}

const FDrawnWidget* FindByTextPrefix(const FDrawnWidget& Tree, const FString& Prefix)
{
    return FindFirst(Tree, [&Prefix](const FDrawnWidget& W) { return W.Role == TEXT("text") && W.Text.StartsWith(Prefix, ESearchCase::CaseSensitive); });
}

TArray<const FDrawnWidget*> FindAllByRole(const FDrawnWidget& Tree, const FString& Role)
{
    TArray<const FDrawnWidget*> Found;
    std::function<void(const FDrawnWidget&)> Visit = [&](const FDrawnWidget& W) {
        if (W.Role == Role)
        {
            Found.Add(&W);
        }
        for (const FDrawnWidget& Child : W.Children)
        {
            Visit(Child);
        }
    };
    Visit(Tree);
    return Found;
}

const FDrawnWidget* FindClickableHolding(const FDrawnWidget& Tree, const FDrawnWidget& Target)
{
    TArray<const FDrawnWidget*> Path;
    if (!PathTo(Tree, Target, Path))
    {
        return nullptr;
    }
    for (int32 i = Path.Num() - 1; i >= 0; --i)
    {
        if (IsControl(*Path[i]))
        {
            return Path[i];
        }
    }
    return nullptr;
}

bool ClickControl(const FDrawnWidget& Control)
{
    if (!IsControl(Control) || !CanUse(Control))
    {
        return false;
    }
    return FSlateAccess::Click(*Control.Widget).IsEventHandled();
}

bool Click(const FDrawnWidget& Tree, const FString& Text)
{
    const FDrawnWidget* Label = FindByText(Tree, Text);
    const FDrawnWidget* Control = Label ? FindClickableHolding(Tree, *Label) : nullptr;
    return Control && ClickControl(*Control);
}

bool TypeInto(const FDrawnWidget& Box, const FString& Text)
{
    return IsNumber(Box) && CanUse(Box) && FSlateAccess::TypeInto(*Box.Widget, Text);
}

bool DragNumber(const FDrawnWidget& Box, float Pixels)
{
    return IsNumber(Box) && CanUse(Box) && FSlateAccess::Drag(*Box.Widget, Pixels);
}

// ---- Tabs

TSharedPtr<SDockTab> FindOpenTab(FName TabId) { return FGlobalTabmanager::Get()->FindExistingLiveTab(FTabId(TabId)); }

bool CloseTab(FName TabId)
{
    const TSharedPtr<SDockTab> Tab = FindOpenTab(TabId);
    return Tab.IsValid() && FSlateAccess::CloseTab(*Tab);
}

bool HasNomadTabSpawner(FName TabId) { return FGlobalTabmanager::Get()->HasTabSpawner(TabId); }

bool GetNomadTabSpawnerInfo(FName TabId, FText& OutDisplayName, ETabSpawnerMenuType::Type& OutMenuType)
{
    const TSharedPtr<FTabSpawnerEntry> Found = FSlateAccess::FindNomadSpawner(TabId);
    if (!Found.IsValid())
    {
        return false;
    }
    OutDisplayName = Found->GetDisplayName();
    OutMenuType = Found->GetMenuType();
    return true;
}

// ---- Menus

void SetToolMenusReady(bool bReady)
{
    if (bReady)
    {
        UToolMenus::Get()->RunStartupCallbacks();
    }
    else
    {
        UToolMenus::Get()->ResetToNotReady();
    }
}

namespace
{
FToolMenuSection* FindSection(FName Menu, FName Section)
{
    UToolMenu* Found = UToolMenus::Get()->FindMenu(Menu);
    return Found ? Found->FindSection(Section) : nullptr;
}
}

TArray<FString> GetMenuEntryLabels(FName Menu, FName Section)
{
    TArray<FString> Labels;
    if (FToolMenuSection* Found = FindSection(Menu, Section))
    {
        for (const FToolMenuEntry& Entry : Found->Blocks)
        {
            Labels.Add(Entry.Label.Get().ToString());
        }
    }
    return Labels;
}

bool ClickMenuEntry(FName Menu, FName Section, const FString& Label)
{
    FToolMenuSection* Found = FindSection(Menu, Section);
    if (!Found)
    {
        return false;
    }
    for (const FToolMenuEntry& Entry : Found->Blocks)
    {
        if (Entry.Label.Get().ToString().Equals(Label, ESearchCase::CaseSensitive))
        {
            // The editor runs an entry's command through the entry's own command list.
            return Entry.GetCommand().IsValid() && Entry.GetCommandList().IsValid() &&
                   Entry.GetCommandList()->TryExecuteAction(Entry.GetCommand().ToSharedRef());
        }
    }
    return false;
}

// ---- The Live Link window

namespace
{
const FName LiveLinkTabId(TEXT("LiveLinkClient"));

struct FLiveLinkWindowState
{
    ILiveLinkClient* Client = nullptr;
    TArray<FString> ConnectionStrings;
    // The window keeps its factory objects alive while it is registered, as the engine's panel does.
    TArray<ULiveLinkSourceFactory*> Factories;
};

FLiveLinkWindowState& LiveLinkWindow()
{
    static FLiveLinkWindowState State;
    return State;
}

void OnSourceCreated(TSharedPtr<ILiveLinkSource> Source, FString ConnectionString)
{
    FLiveLinkWindowState& State = LiveLinkWindow();
    if (Source.IsValid() && State.Client)
    {
        State.Client->AddSource(Source);
        State.ConnectionStrings.Add(ConnectionString);
    }
}

TSharedRef<SDockTab> SpawnLiveLinkWindow(const FSpawnTabArgs&)
{
    TSharedRef<SVerticalBox> List = SNew(SVerticalBox);
    FLiveLinkWindowState& State = LiveLinkWindow();
    State.Factories.Empty();
    for (TObjectIterator<UClass> It; It; ++It)
    {
        UClass* Class = *It;
        if (Class->IsChildOf(ULiveLinkSourceFactory::StaticClass()) && !Class->HasAnyClassFlags(CLASS_Abstract))
        {
            State.Factories.Add(NewObject<ULiveLinkSourceFactory>(GetTransientPackage(), Class));
        }
    }
    for (ULiveLinkSourceFactory* Factory : State.Factories)
    {
        List->AddSlot().AutoHeight().Padding(4.f)[SNew(STextBlock).Text(Factory->GetSourceDisplayName())];
        if (Factory->GetMenuType() == ULiveLinkSourceFactory::EMenuType::SubPanel)
        {
            const TSharedPtr<SWidget> Panel =
                Factory->BuildCreationPanel(ULiveLinkSourceFactory::FOnLiveLinkSourceCreated::CreateStatic(&OnSourceCreated));
            if (Panel.IsValid())
            {
                List->AddSlot().AutoHeight().Padding(4.f)[Panel.ToSharedRef()];
            }
        }
    }
    return SNew(SDockTab).TabRole(ETabRole::NomadTab).Label(FText::FromString(TEXT("Live Link")))[List];
}
}

void RegisterLiveLinkWindow(ILiveLinkClient* Client)
{
    LiveLinkWindow().Client = Client;
    LiveLinkWindow().ConnectionStrings.Empty();
    FGlobalTabmanager::Get()->RegisterNomadTabSpawner(LiveLinkTabId, FOnSpawnTab::CreateStatic(&SpawnLiveLinkWindow));
}

void UnregisterLiveLinkWindow()
{
    CloseTab(LiveLinkTabId);
    FGlobalTabmanager::Get()->UnregisterNomadTabSpawner(LiveLinkTabId);
    LiveLinkWindow().Client = nullptr;
    LiveLinkWindow().Factories.Empty();
}

TArray<FString> GetLiveLinkWindowConnectionStrings() { return LiveLinkWindow().ConnectionStrings; }
}
