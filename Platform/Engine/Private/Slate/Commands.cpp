/*
 * Registers UI commands and binds them to actions. MakeUICommand_InternalUseOnly builds a
 * localized label, a localized description and an icon name. MakeCommandInfo then creates the
 * FUICommandInfo and files it in the FInputBindingManager singleton under its context's name. An
 * FUICommandList maps command objects to FUIAction delegates and runs an action only when its
 * can-execute check passes.
 */
#include "Framework/Commands/Commands.h"
#include "Framework/Commands/InputBindingManager.h"
#include "Framework/Commands/UICommandInfo.h"
#include "Framework/Commands/UICommandList.h"

FInputBindingManager& FInputBindingManager::Get()
{
    // Function-local static, created on first use.
    static FInputBindingManager Manager;
    return Manager;
}

TSharedPtr<FBindingContext> FInputBindingManager::GetContextByName(const FName& InContextName)
{
    // Null until CreateInputCommand has added a command for this context, since that is the only
    // place entries are made.
    const FContextEntry* Entry = ContextMap.Find(InContextName);
    return Entry ? Entry->BindingContext : nullptr;
}

// Drops the context and all its commands from the lookup. Command objects still referenced
// elsewhere stay alive through their shared pointers.
void FInputBindingManager::RemoveContextByName(const FName& InContextName) { ContextMap.Remove(InContextName); }

// Returns null for an unknown context, or for a command name that is unknown within a known
// context.
TSharedPtr<FUICommandInfo> FInputBindingManager::FindCommandInContext(FName InBindingContext, FName CommandName) const
{
    const FContextEntry* Entry = ContextMap.Find(InBindingContext);
    if (!Entry)
    {
        return nullptr;
    }
    const TSharedPtr<FUICommandInfo>* Found = Entry->CommandInfoMap.Find(CommandName);
    return Found ? *Found : nullptr;
}

// Creates the context's entry on first use. That first BindingContext is kept even if a later call
// passes another object with the same context name.
void FInputBindingManager::CreateInputCommand(const TSharedRef<FBindingContext>& InBindingContext, TSharedRef<FUICommandInfo> InCommandInfo)
{
    FContextEntry* Entry = ContextMap.Find(InBindingContext->GetContextName());
    if (!Entry)
    {
        FContextEntry NewEntry;
        NewEntry.BindingContext = InBindingContext;
        ContextMap.Add(InBindingContext->GetContextName(), NewEntry);
        // Looked up again because Add stores a copy of NewEntry, and Entry must point at the
        // stored copy.
        Entry = ContextMap.Find(InBindingContext->GetContextName());
    }
    check(!Entry->CommandInfoMap.Contains(InCommandInfo->GetCommandName())); // one command of a name per context
    Entry->CommandInfoMap.Add(InCommandInfo->GetCommandName(), InCommandInfo);
}

void FUICommandInfo::MakeCommandInfo(const TSharedRef<FBindingContext>& InContext, TSharedPtr<FUICommandInfo>& OutCommand,
                                     const FName InCommandName, const FText& InCommandLabel, const FText& InCommandDesc, const FSlateIcon& InIcon,
                                     const EUserInterfaceActionType InUserInterfaceType, const FInputChord& InDefaultChord,
                                     const FInputChord& InAlternateDefaultChord)
{
    // Asserts a non-None name. The command is handed back through OutCommand before it is
    // registered, and a duplicate name in the same context trips the check in CreateInputCommand.
    check(!InCommandName.IsNone());
    TSharedRef<FUICommandInfo> Command = MakeShareable(new FUICommandInfo(InContext->GetContextName()));
    Command->CommandName = InCommandName;
    Command->Label = InCommandLabel;
    Command->Description = InCommandDesc;
    Command->Icon = InIcon;
    Command->UserInterfaceType = InUserInterfaceType;
    Command->DefaultChord = InDefaultChord;
    OutCommand = Command;
    FInputBindingManager::Get().CreateInputCommand(InContext, Command);
}

void MakeUICommand_InternalUseOnly(FBindingContext* This, TSharedPtr<FUICommandInfo>& OutCommand, const TCHAR* InSubNamespace,
                                   const TCHAR* InCommandName, const TCHAR* InCommandNameUnderscoreTooltip, const ANSICHAR* DotCommandName,
                                   const TCHAR* FriendlyName, const TCHAR* InDescription, const EUserInterfaceActionType CommandType,
                                   const FInputChord& InDefaultChord, const FInputChord& InAlternateDefaultChord)
{
    // For example, the sub-namespace Level gives the namespace UICommands.Level, while a null or
    // empty one gives UICommands. The label is keyed by the command name and the description by
    // the tooltip key.
    const FString Namespace = InSubNamespace && *InSubNamespace ? FString(TEXT("UICommands.")) + InSubNamespace : FString(TEXT("UICommands"));
    const FText Label = FText::AsLocalizable(Namespace, InCommandName, FriendlyName);
    const FText Description = FText::AsLocalizable(Namespace, InCommandNameUnderscoreTooltip, InDescription);
    // The icon is the style set's brush "<Context>.<Command>".
    const FName IconName(*(This->GetContextName().ToString() + UTF8_TO_TCHAR(DotCommandName)));
    // AsShared requires the context to be owned by a shared pointer already.
    FUICommandInfo::MakeCommandInfo(This->AsShared(), OutCommand, InCommandName, Label, Description,
                                    FSlateIcon(This->GetStyleSetName(), IconName), CommandType, InDefaultChord, InAlternateDefaultChord);
}

// Wraps the delegate in an FUIAction and forwards to the FUIAction overload, as the next overload
// also does.
void FUICommandList::MapAction(const TSharedPtr<const FUICommandInfo> InUICommandInfo, FExecuteAction ExecuteAction, EUIActionRepeatMode RepeatMode)
{
    MapAction(InUICommandInfo, FUIAction(ExecuteAction, RepeatMode));
}

void FUICommandList::MapAction(const TSharedPtr<const FUICommandInfo> InUICommandInfo, FExecuteAction ExecuteAction,
                               FCanExecuteAction CanExecuteAction, EUIActionRepeatMode RepeatMode)
{
    MapAction(InUICommandInfo, FUIAction(ExecuteAction, CanExecuteAction, RepeatMode));
}

// Keyed by the raw command pointer, so what maps is the same FUICommandInfo object, not a command
// with an equal name. Mapping that object twice in one list asserts.
void FUICommandList::MapAction(const TSharedPtr<const FUICommandInfo> InUICommandInfo, const FUIAction& InUIAction)
{
    check(InUICommandInfo.IsValid());
    check(!UICommandBindingMap.Contains(InUICommandInfo.Get())); // already mapped in this list
    UICommandBindingMap.Add(InUICommandInfo.Get(), InUIAction);
}

// Removing a command that is not mapped does nothing.
void FUICommandList::UnmapAction(const TSharedPtr<const FUICommandInfo> InUICommandInfo) { UICommandBindingMap.Remove(InUICommandInfo.Get()); }

bool FUICommandList::IsActionMapped(const TSharedPtr<const FUICommandInfo> Command) const { return UICommandBindingMap.Contains(Command.Get()); }

// Returns a pointer into the map. Later MapAction or UnmapAction calls may invalidate it.
const FUIAction* FUICommandList::GetActionForCommand(TSharedPtr<const FUICommandInfo> Command) const
{
    return UICommandBindingMap.Find(Command.Get());
}

// Returns false when the command is not mapped, when CanExecute refuses, or when Execute itself
// returns false.
bool FUICommandList::ExecuteAction(const TSharedRef<const FUICommandInfo> InUICommandInfo) const
{
    const FUIAction* Action = UICommandBindingMap.Find(&InUICommandInfo.Get());
    if (Action && Action->CanExecute())
    {
        return Action->Execute();
    }
    return false;
}

bool FUICommandList::CanExecuteAction(const TSharedRef<const FUICommandInfo> InUICommandInfo) const
{
    const FUIAction* Action = UICommandBindingMap.Find(&InUICommandInfo.Get());
    return Action && Action->CanExecute();
}

bool FUICommandList::TryExecuteAction(const TSharedRef<const FUICommandInfo> InUICommandInfo) const
{
    // The short-circuit keeps ExecuteAction from running when the first check fails. ExecuteAction
    // then repeats that check itself.
    return CanExecuteAction(InUICommandInfo) && ExecuteAction(InUICommandInfo);
}
