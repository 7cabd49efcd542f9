// Stand-in for the engine's Slate Framework/Commands/Commands.h: TCommands, the singleton command
// context a module registers once, and UI_COMMAND, which makes one command of it with texts in the
// namespace "UICommands.<LOCTEXT_NAMESPACE>" under the keys "<Command>" and "<Command>_ToolTip".
#pragma once

#include "CoreMinimal.h"
#include "Framework/Commands/InputBindingManager.h"
#include "Framework/Commands/InputChord.h"
#include "Framework/Commands/UICommandInfo.h"

SLATE_API void MakeUICommand_InternalUseOnly(FBindingContext* This, TSharedPtr<FUICommandInfo>& OutCommand, const TCHAR* InSubNamespace,
                                             const TCHAR* InCommandName, const TCHAR* InCommandNameUnderscoreTooltip,
                                             const ANSICHAR* DotCommandName, const TCHAR* FriendlyName, const TCHAR* InDescription,
                                             const EUserInterfaceActionType CommandType, const FInputChord& InDefaultChord,
                                             const FInputChord& InAlternateDefaultChord = FInputChord());

#define UI_COMMAND(CommandId, FriendlyName, InDescription, CommandType, InDefaultChord, ...)                                     \
    MakeUICommand_InternalUseOnly(this, CommandId, TEXT(LOCTEXT_NAMESPACE), TEXT(#CommandId), TEXT(#CommandId "_ToolTip"), "." #CommandId, \
                                  TEXT(FriendlyName), TEXT(InDescription), CommandType, InDefaultChord, ##__VA_ARGS__);

// The input binding manager owns the context once its first command is made; Instance only watches.
template <typename CommandContextType>
class TCommands : public FBindingContext
{
public:
    static void Register()
    {
        if (Instance.IsValid())
        {
            return;
        }
        TSharedRef<CommandContextType> NewInstance = MakeShareable(new CommandContextType());
        TSharedPtr<FBindingContext> Existing = FInputBindingManager::Get().GetContextByName(NewInstance->GetContextName());
        if (Existing.IsValid())
        {
            // Another copy of this module already registered the same context: share it.
            Instance = StaticCastSharedPtr<CommandContextType>(Existing);
            return;
        }
        Instance = NewInstance;
        NewInstance->RegisterCommands();
    }

    static void Unregister()
    {
        if (TSharedPtr<CommandContextType> Pinned = Instance.Pin())
        {
            FInputBindingManager::Get().RemoveContextByName(Pinned->GetContextName());
        }
        Instance.Reset();
    }

    // Only between Register and Unregister: a failed check otherwise.
    static const CommandContextType& Get()
    {
        check(Instance.IsValid());
        return *Instance.Pin();
    }
    static bool IsRegistered() { return Instance.IsValid(); }

    virtual void RegisterCommands() = 0;

protected:
    TCommands(const FName InContextName, const FText& InContextDesc, const FName InContextParent, const FName InStyleSetName)
        : FBindingContext(InContextName, InContextDesc, InContextParent, InStyleSetName)
    {
    }

    static TWeakPtr<CommandContextType> Instance;
};

template <typename CommandContextType>
TWeakPtr<CommandContextType> TCommands<CommandContextType>::Instance;
