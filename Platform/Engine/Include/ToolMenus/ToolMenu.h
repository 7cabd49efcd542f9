// Stand-in for the engine's ToolMenus ToolMenu.h: one menu (or tool bar) of the editor, by name, with
// its sections.
#pragma once

#include "CoreMinimal.h"
#include "ToolMenuSection.h"

// A UObject in the engine; nothing here needs it to be one, so the stand-in keeps it plain.
class TOOLMENUS_API UToolMenu
{
public:
    FToolMenuSection& FindOrAddSection(const FName SectionName);
    FToolMenuSection* FindSection(const FName SectionName);
    void RemoveSection(const FName SectionName);

    FName GetMenuName() const { return MenuName; }
    const TArray<FToolMenuSection>& GetSections() const { return Sections; }

    FName MenuName;
    TArray<FToolMenuSection> Sections;
};
