// Stand-in for the engine's ToolMenus ToolMenuEntry.h: one entry of a menu or tool bar. An entry made
// from a command runs it through its command list (none: the entry does nothing when clicked).
#pragma once

#include "CoreMinimal.h"
#include "Framework/Commands/UICommandInfo.h"
#include "Misc/Attribute.h"
#include "Framework/Commands/UICommandList.h"
#include "Textures/SlateIcon.h"
#include "ToolMenuOwner.h"

// The kind of block an entry becomes; a default-made entry holds None until an Init function or
// the caller picks a kind.
enum class EMultiBlockType : uint8
{
    None = 0,
    ButtonRow,
    EditableText,
    Heading,
    MenuEntry,
    Separator,
    ToolBarButton,
    ToolBarComboButton,
    Widget,
};

// Command and CommandList are private, so callers set them through the Init functions and
// SetCommandList and read them through the getters.
struct TOOLMENUS_API FToolMenuEntry
{
    FToolMenuEntry() = default;

    static FToolMenuEntry InitMenuEntry(const TSharedPtr<const FUICommandInfo>& InCommand, const TAttribute<FText>& InLabelOverride = TAttribute<FText>(),
                                        const TAttribute<FText>& InToolTipOverride = TAttribute<FText>(),
                                        const FSlateIcon& InIconOverride = FSlateIcon(), const FName InNameOverride = NAME_None);
    // Unlike InitMenuEntry's plain FSlateIcon, the icon override here is an attribute, so a bound
    // tool-bar icon is read again each time it is used.
    static FToolMenuEntry InitToolBarButton(const TSharedPtr<const FUICommandInfo>& InCommand, const TAttribute<FText>& InLabelOverride = TAttribute<FText>(),
                                            const TAttribute<FText>& InToolTipOverride = TAttribute<FText>(),
                                            const TAttribute<FSlateIcon>& InIconOverride = TAttribute<FSlateIcon>(),
                                            const FName InTutorialHighlightName = NAME_None, FName InNameOverride = NAME_None);

    // Replaces any list set earlier; passing a null pointer leaves the entry without one.
    void SetCommandList(const TSharedPtr<const FUICommandList>& InCommandList) { CommandList = InCommandList; }
    const TSharedPtr<const FUICommandInfo>& GetCommand() const { return Command; }
    const TSharedPtr<const FUICommandList>& GetCommandList() const { return CommandList; }

    FName Name;
    // Matched through FToolMenuOwner's operator==, which compares kind, value and name, so an
    // unset owner equals only another unset owner.
    FToolMenuOwner Owner;
    EMultiBlockType Type = EMultiBlockType::None;
    TAttribute<FText> Label;
    TAttribute<FText> ToolTip;
    TAttribute<FSlateIcon> Icon;

private:
    TSharedPtr<const FUICommandInfo> Command;
    TSharedPtr<const FUICommandList> CommandList;
};
