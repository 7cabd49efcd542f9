// Stand-in for the engine's Slate Framework/Commands/UICommandInfo.h: a command context (binding
// context) and one command in it, with its label, tooltip, icon and default chord.
#pragma once

#include "CoreMinimal.h"
#include "Framework/Commands/InputChord.h"
#include "Textures/SlateIcon.h"

enum class EUserInterfaceActionType : uint8
{
    None,
    Button,
    ToggleButton,
    RadioButton,
    Check,
    CollapsedButton,
};

class SLATE_API FBindingContext : public TSharedFromThis<FBindingContext>
{
public:
    FBindingContext(const FName InContextName, const FText& InContextDesc, const FName InContextParent, const FName InStyleSetName)
        : ContextName(InContextName), ContextParent(InContextParent), ContextDesc(InContextDesc), StyleSetName(InStyleSetName)
    {
        check(!InContextName.IsNone());
    }
    virtual ~FBindingContext() = default;

    FName GetContextName() const { return ContextName; }
    FName GetContextParent() const { return ContextParent; }
    const FText& GetContextDesc() const { return ContextDesc; }
    FName GetStyleSetName() const { return StyleSetName; }

private:
    FName ContextName;
    FName ContextParent;
    FText ContextDesc;
    FName StyleSetName;
};

class SLATE_API FUICommandInfo
{
public:
    FUICommandInfo(const FName InBindingContext) : BindingContext(InBindingContext) {}

    // Makes the command and registers it, with its context, with the input binding manager (which
    // then holds the context). A second command of the same name in one context is a failed check.
    static void MakeCommandInfo(const TSharedRef<FBindingContext>& InContext, TSharedPtr<FUICommandInfo>& OutCommand,
                                const FName InCommandName, const FText& InCommandLabel, const FText& InCommandDesc,
                                const FSlateIcon& InIcon, const EUserInterfaceActionType InUserInterfaceType,
                                const FInputChord& InDefaultChord, const FInputChord& InAlternateDefaultChord = FInputChord());

    const FText& GetLabel() const { return Label; }
    const FText& GetDescription() const { return Description; }
    FName GetCommandName() const { return CommandName; }
    FName GetBindingContext() const { return BindingContext; }
    const FSlateIcon& GetIcon() const { return Icon; }
    EUserInterfaceActionType GetUserInterfaceType() const { return UserInterfaceType; }
    const FInputChord& GetDefaultChord() const { return DefaultChord; }

private:
    FText Label;
    FText Description;
    FSlateIcon Icon;
    FName CommandName;
    FName BindingContext;
    EUserInterfaceActionType UserInterfaceType = EUserInterfaceActionType::Button;
    FInputChord DefaultChord;
};
