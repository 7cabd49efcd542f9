// Stand-in for the engine's ToolMenus ToolMenus.h: the editor's registry of menus and tool bars.
// Modules extend menus by name from a start-up callback, which runs once the menus are ready (at
// once when they already are), and take their entries away again by owner. Game thread only.
#pragma once

#include "CoreMinimal.h"
#include "ToolMenu.h"
#include "ToolMenuEntry.h"
#include "ToolMenuOwner.h"
#include "ToolMenuSection.h"

// A UObject in the engine; nothing here needs it to be one, so the stand-in keeps it plain.
class TOOLMENUS_API UToolMenus
{
public:
    static UToolMenus* Get();
    // True once the editor has built its menus (the stand-in's editor does when a test or the host
    // says so; see StandIn/SlateHooks.h).
    static bool IsToolMenuUIEnabled();

    static FDelegateHandle RegisterStartupCallback(const FSimpleMulticastDelegate::FDelegate& InDelegate);
    static void UnRegisterStartupCallback(FDelegateHandle InHandle);
    static void UnRegisterStartupCallback(const void* UserPointer);
    // Removes every entry added while InOwner was the scoped owner.
    static void UnregisterOwner(FToolMenuOwner InOwner);

    // The menu of that name, made (empty) if nobody registered it yet.
    UToolMenu* ExtendMenu(const FName Name);
    UToolMenu* FindMenu(const FName Name);
    bool IsMenuRegistered(const FName Name) const;

    // Internal: the owner that FToolMenuOwnerScoped set, or none.
    FToolMenuOwner CurrentOwner() const;
    void PushOwner(const FToolMenuOwner InOwner);
    void PopOwner(const FToolMenuOwner InOwner);
    // Internal: runs the start-up callbacks once (the editor's menus are ready).
    void RunStartupCallbacks();
    // Internal: back to before the menus were ready, with no menus (a fresh editor).
    void ResetToNotReady();

private:
    TMap<FName, UToolMenu*> Menus;
    TArray<FToolMenuOwner> OwnerStack;
};
