// Stand-in for the engine's Slate Framework/Commands/InputBindingManager.h: the registry of command
// contexts and their commands. It holds each context from its first command until it is removed.
#pragma once

#include "CoreMinimal.h"
#include "Framework/Commands/UICommandInfo.h"

class SLATE_API FInputBindingManager
{
public:
    static FInputBindingManager& Get();

    TSharedPtr<FBindingContext> GetContextByName(const FName& InContextName);
    void RemoveContextByName(const FName& InContextName);
    TSharedPtr<FUICommandInfo> FindCommandInContext(FName InBindingContext, FName CommandName) const;
    void CreateInputCommand(const TSharedRef<FBindingContext>& InBindingContext, TSharedRef<FUICommandInfo> InCommandInfo);

private:
    FInputBindingManager() = default;
    struct FContextEntry
    {
        TSharedPtr<FBindingContext> BindingContext;
        TMap<FName, TSharedPtr<FUICommandInfo>> CommandInfoMap;
    };
    TMap<FName, FContextEntry> ContextMap;
};
