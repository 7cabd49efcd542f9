// Stand-in for the engine's Slate Framework/Commands/UIAction.h: what a command does and whether it
// can be done now.
#pragma once

#include "CoreMinimal.h"

DECLARE_DELEGATE(FExecuteAction)
DECLARE_DELEGATE_RetVal(bool, FCanExecuteAction)
DECLARE_DELEGATE_RetVal(bool, FIsActionChecked)
DECLARE_DELEGATE_RetVal(bool, FIsActionButtonVisible)

enum class EUIActionRepeatMode
{
    RepeatDisabled,
    RepeatEnabled,
};

struct FUIAction
{
    FUIAction() = default;
    // Every constructor leaves the repeat mode disabled unless it is passed explicitly.
    FUIAction(FExecuteAction InitExecuteAction, EUIActionRepeatMode InitRepeatMode = EUIActionRepeatMode::RepeatDisabled)
        : ExecuteAction(InitExecuteAction), RepeatMode(InitRepeatMode)
    {
    }
    FUIAction(FExecuteAction InitExecuteAction, FCanExecuteAction InitCanExecuteAction,
              EUIActionRepeatMode InitRepeatMode = EUIActionRepeatMode::RepeatDisabled)
        : ExecuteAction(InitExecuteAction), CanExecuteAction(InitCanExecuteAction), RepeatMode(InitRepeatMode)
    {
    }

    // An action without a CanExecuteAction can always run.
    bool CanExecute() const { return !CanExecuteAction.IsBound() || CanExecuteAction.Execute(); }
    // Runs ExecuteAction only if it is bound and returns whether it ran; CanExecute is not
    // consulted here, so callers check it first.
    bool Execute() const
    {
        if (ExecuteAction.IsBound())
        {
            ExecuteAction.Execute();
            return true;
        }
        return false;
    }
    // Looks only at ExecuteAction, so an action with nothing bound but CanExecuteAction still
    // counts as unbound.
    bool IsBound() const { return ExecuteAction.IsBound(); }

    FExecuteAction ExecuteAction;
    FCanExecuteAction CanExecuteAction;
    // No constructor sets this or the visibility delegate; they are only assigned directly on the
    // struct.
    FIsActionChecked GetActionCheckState;
    FIsActionButtonVisible IsActionVisibleDelegate;
    EUIActionRepeatMode RepeatMode = EUIActionRepeatMode::RepeatDisabled;
};
