// Stand-in for the engine's Slate Framework/Commands/UICommandList.h: which action each command runs
// in one place of the UI. Mapping a command twice is a failed check.
#pragma once

#include "CoreMinimal.h"
#include "Framework/Commands/UIAction.h"
#include "Framework/Commands/UICommandInfo.h"

class SLATE_API FUICommandList : public TSharedFromThis<FUICommandList>
{
public:
    void MapAction(const TSharedPtr<const FUICommandInfo> InUICommandInfo, FExecuteAction ExecuteAction,
                   EUIActionRepeatMode RepeatMode = EUIActionRepeatMode::RepeatDisabled);
    void MapAction(const TSharedPtr<const FUICommandInfo> InUICommandInfo, FExecuteAction ExecuteAction, FCanExecuteAction CanExecuteAction,
                   EUIActionRepeatMode RepeatMode = EUIActionRepeatMode::RepeatDisabled);
    void MapAction(const TSharedPtr<const FUICommandInfo> InUICommandInfo, const FUIAction& InUIAction);
    void UnmapAction(const TSharedPtr<const FUICommandInfo> InUICommandInfo);

    bool IsActionMapped(const TSharedPtr<const FUICommandInfo> Command) const;
    const FUIAction* GetActionForCommand(TSharedPtr<const FUICommandInfo> Command) const;
    // Runs the command's action when it is mapped and can run now; true when it ran.
    bool ExecuteAction(const TSharedRef<const FUICommandInfo> InUICommandInfo) const;
    bool CanExecuteAction(const TSharedRef<const FUICommandInfo> InUICommandInfo) const;
    bool TryExecuteAction(const TSharedRef<const FUICommandInfo> InUICommandInfo) const;

private:
    TMap<const FUICommandInfo*, FUIAction> UICommandBindingMap;
};
