// Stand-in for the engine's ToolMenus ToolMenuSection.h: a named section of a menu and its entries.
#pragma once

#include "CoreMinimal.h"
#include "ToolMenuEntry.h"

struct TOOLMENUS_API FToolMenuSection
{
    FToolMenuEntry& AddEntry(const FToolMenuEntry& Args);
    FToolMenuEntry& AddMenuEntryWithCommandList(const TSharedPtr<const FUICommandInfo>& InCommand,
                                                const TSharedPtr<const FUICommandList>& InCommandList,
                                                const TAttribute<FText>& InLabelOverride = TAttribute<FText>(),
                                                const TAttribute<FText>& InToolTipOverride = TAttribute<FText>(),
                                                const FSlateIcon& InIconOverride = FSlateIcon(), const FName InNameOverride = NAME_None);
    // Removes every entry Owner added; how many went.
    int32 RemoveEntriesByOwner(const FToolMenuOwner InOwner);

    FName Name;
    TAttribute<FText> Label;
    TArray<FToolMenuEntry> Blocks;
};
