/*
 * Holds named menus made of named sections of entries, plus the startup handshake that tells
 * callers when menus may be built. Each added entry is stamped with the owner on top of an owner
 * stack, which FToolMenuOwnerScoped pushes and pops, so UnregisterOwner can later remove
 * everything one owner added. Startup callbacks live in one process-wide state.
 * RunStartupCallbacks marks the menus ready and broadcasts once, and callbacks registered after
 * that run at once. ResetToNotReady clears both flags and deletes every menu so the cycle can
 * start again.
 */
#include "ToolMenus.h"

namespace
{
// IsToolMenuUIEnabled reports bReady. bRanStartupCallbacks limits the broadcast to once per ready
// cycle.
struct FToolMenusState
{
    bool bReady = false;
    bool bRanStartupCallbacks = false;
    FSimpleMulticastDelegate StartupCallbacks;
};

FToolMenusState& MenusState()
{
    static FToolMenusState State;
    return State;
}
}

// Scopes must nest: the destructor pops, and PopOwner checks that its owner is still on top.
FToolMenuOwnerScoped::FToolMenuOwnerScoped(const FToolMenuOwner InOwner) : Owner(InOwner) { UToolMenus::Get()->PushOwner(Owner); }
FToolMenuOwnerScoped::~FToolMenuOwnerScoped() { UToolMenus::Get()->PopOwner(Owner); }

FToolMenuEntry FToolMenuEntry::InitMenuEntry(const TSharedPtr<const FUICommandInfo>& InCommand, const TAttribute<FText>& InLabelOverride,
                                             const TAttribute<FText>& InToolTipOverride, const FSlateIcon& InIconOverride, const FName InNameOverride)
{
    check(InCommand.IsValid());
    FToolMenuEntry Entry;
    Entry.Type = EMultiBlockType::MenuEntry;
    // The command must be valid. Overrides win when set: a None name falls back to the command
    // name, and an unset label, tooltip or icon comes from the command.
    Entry.Name = InNameOverride.IsNone() ? InCommand->GetCommandName() : InNameOverride;
    Entry.Command = InCommand;
    Entry.Label = InLabelOverride.IsSet() ? InLabelOverride : TAttribute<FText>(InCommand->GetLabel());
    Entry.ToolTip = InToolTipOverride.IsSet() ? InToolTipOverride : TAttribute<FText>(InCommand->GetDescription());
    Entry.Icon = InIconOverride.IsSet() ? InIconOverride : InCommand->GetIcon();
    return Entry;
}

FToolMenuEntry FToolMenuEntry::InitToolBarButton(const TSharedPtr<const FUICommandInfo>& InCommand, const TAttribute<FText>& InLabelOverride,
                                                 const TAttribute<FText>& InToolTipOverride, const TAttribute<FSlateIcon>& InIconOverride,
                                                 const FName InTutorialHighlightName, FName InNameOverride)
{
    // An empty icon goes in here because the toolbar icon is an attribute, set just below.
    FToolMenuEntry Entry = InitMenuEntry(InCommand, InLabelOverride, InToolTipOverride, FSlateIcon(), InNameOverride);
    Entry.Type = EMultiBlockType::ToolBarButton;
    Entry.Icon = InIconOverride.IsSet() ? InIconOverride : TAttribute<FSlateIcon>(InCommand->GetIcon());
    return Entry;
}

FToolMenuEntry& FToolMenuSection::AddEntry(const FToolMenuEntry& Args)
{
    // The entry is copied and its owner replaced by the current one, so any owner in Args is
    // ignored. The returned reference points into Blocks and may not survive a later add to this
    // section.
    FToolMenuEntry& Added = Blocks.Add_GetRef(Args);
    Added.Owner = UToolMenus::Get()->CurrentOwner();
    return Added;
}

FToolMenuEntry& FToolMenuSection::AddMenuEntryWithCommandList(const TSharedPtr<const FUICommandInfo>& InCommand,
                                                              const TSharedPtr<const FUICommandList>& InCommandList,
                                                              const TAttribute<FText>& InLabelOverride, const TAttribute<FText>& InToolTipOverride,
                                                              const FSlateIcon& InIconOverride, const FName InNameOverride)
{
    FToolMenuEntry Entry = FToolMenuEntry::InitMenuEntry(InCommand, InLabelOverride, InToolTipOverride, InIconOverride, InNameOverride);
    Entry.SetCommandList(InCommandList);
    return AddEntry(Entry);
}

int32 FToolMenuSection::RemoveEntriesByOwner(const FToolMenuOwner InOwner)
{
    // Returns how many entries were removed, 0 if the owner added none.
    return Blocks.RemoveAll([&InOwner](const FToolMenuEntry& Entry) { return Entry.Owner == InOwner; });
}

FToolMenuSection& UToolMenu::FindOrAddSection(const FName SectionName)
{
    if (FToolMenuSection* Found = FindSection(SectionName))
    {
        return *Found;
    }
    // New sections go at the end. A reference returned here, like a pointer from FindSection, may
    // not survive a later add.
    FToolMenuSection& Added = Sections.AddDefaulted_GetRef();
    Added.Name = SectionName;
    return Added;
}

FToolMenuSection* UToolMenu::FindSection(const FName SectionName)
{
    // The first section with that name, or null.
    return Sections.FindByPredicate([SectionName](const FToolMenuSection& Section) { return Section.Name == SectionName; });
}

void UToolMenu::RemoveSection(const FName SectionName)
{
    Sections.RemoveAll([SectionName](const FToolMenuSection& Section) { return Section.Name == SectionName; });
}

UToolMenus* UToolMenus::Get()
{
    // Allocated once on first use and never freed.
    static UToolMenus* const Instance = new UToolMenus();
    return Instance;
}

bool UToolMenus::IsToolMenuUIEnabled() { return MenusState().bReady; }

FDelegateHandle UToolMenus::RegisterStartupCallback(const FSimpleMulticastDelegate::FDelegate& InDelegate)
{
    if (MenusState().bRanStartupCallbacks)
    {
        // The menus are up already: the callback runs now, and is kept like the others.
        InDelegate.ExecuteIfBound();
    }
    // Kept, so a later broadcast after ResetToNotReady and RunStartupCallbacks runs it again with
    // the rest.
    return MenusState().StartupCallbacks.Add(InDelegate);
}

void UToolMenus::UnRegisterStartupCallback(FDelegateHandle InHandle) { MenusState().StartupCallbacks.Remove(InHandle); }

void UToolMenus::UnRegisterStartupCallback(const void* UserPointer) { MenusState().StartupCallbacks.RemoveAll(UserPointer); }

void UToolMenus::UnregisterOwner(FToolMenuOwner InOwner)
{
    // Sections left empty by the removal stay in their menus.
    for (auto& Pair : Get()->Menus)
    {
        for (FToolMenuSection& Section : Pair.Value->Sections)
        {
            Section.RemoveEntriesByOwner(InOwner);
        }
    }
}

UToolMenu* UToolMenus::ExtendMenu(const FName Name)
{
    if (UToolMenu* const* Found = Menus.Find(Name))
    {
        return *Found;
    }
    // An unknown name gets an empty menu, held by the map until ResetToNotReady deletes it.
    // FindMenu never creates one.
    UToolMenu* Menu = new UToolMenu();
    Menu->MenuName = Name;
    Menus.Add(Name, Menu);
    return Menu;
}

UToolMenu* UToolMenus::FindMenu(const FName Name)
{
    UToolMenu* const* Found = Menus.Find(Name);
    return Found ? *Found : nullptr;
}

bool UToolMenus::IsMenuRegistered(const FName Name) const { return Menus.Contains(Name); }

// With no scope open, entries get a default-constructed owner.
FToolMenuOwner UToolMenus::CurrentOwner() const { return OwnerStack.Num() > 0 ? OwnerStack.Last() : FToolMenuOwner(); }
void UToolMenus::PushOwner(const FToolMenuOwner InOwner) { OwnerStack.Add(InOwner); }
void UToolMenus::PopOwner(const FToolMenuOwner InOwner)
{
    check(OwnerStack.Num() > 0 && OwnerStack.Last() == InOwner);
    OwnerStack.Pop();
}

void UToolMenus::RunStartupCallbacks()
{
    MenusState().bReady = true;
    // bReady is set on every call, but the broadcast happens only the first time since start or
    // the last reset.
    if (!MenusState().bRanStartupCallbacks)
    {
        MenusState().bRanStartupCallbacks = true;
        MenusState().StartupCallbacks.Broadcast();
    }
}

// Registered startup callbacks are kept, so the next RunStartupCallbacks runs them all again. Menu
// pointers handed out before this call are deleted here and must not be used afterwards.
void UToolMenus::ResetToNotReady()
{
    MenusState().bReady = false;
    MenusState().bRanStartupCallbacks = false;
    for (auto& Pair : Menus)
    {
        delete Pair.Value;
    }
    Menus.Empty();
}
