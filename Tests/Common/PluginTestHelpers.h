// Test helpers for plugin loading: the kind of process (the editor, or the editor binary started as
// a game), a project whose plugins the plugin manager sees, and the message boxes it showed.
#pragma once

#include "CoreGlobals.h"
#include "CoreMinimal.h"
#include "Interfaces/IPluginManager.h"
#include "StandIn/DialogHooks.h"
#include "StandIn/PathHooks.h"

#include <filesystem>
#include <string>
#include <vector>

// A game build (WITH_EDITOR 0) is never the editor, whatever the test asks.
class FEditorProcessGuard
{
public:
    explicit FEditorProcessGuard(bool bEditor)
    {
#if WITH_EDITOR
        bWasEditor = GIsEditor;
        GIsEditor = bEditor;
#endif
    }
    ~FEditorProcessGuard()
    {
#if WITH_EDITOR
        GIsEditor = bWasEditor;
#endif
    }
    FEditorProcessGuard(const FEditorProcessGuard&) = delete;
    FEditorProcessGuard& operator=(const FEditorProcessGuard&) = delete;

    // Whether a module of type Editor loads in a process started as asked.
    static constexpr bool EditorModulesLoad(bool bEditor) { return WITH_EDITOR && bEditor; }

private:
    bool bWasEditor = true;
};

// While it lives, the plugin manager sees the plugins of ProjectDir and no engine plugins, and the
// record of shown dialogs starts empty.
class FScopedPluginProject
{
public:
    explicit FScopedPluginProject(const std::filesystem::path& ProjectDir)
    {
        UE::StandIn::SetProjectDir(FString(UTF8_TO_TCHAR(ProjectDir.c_str())));
        UE::StandIn::SetEngineDir(FString(UTF8_TO_TCHAR((ProjectDir / "NoEngine").c_str())));
        IPluginManager::Get().RefreshPluginsList();
        UE::StandIn::ResetDialogs();
    }
    ~FScopedPluginProject()
    {
        UE::StandIn::SetProjectDir(FString());
        UE::StandIn::SetEngineDir(FString());
        IPluginManager::Get().RefreshPluginsList();
        UE::StandIn::ResetDialogs();
    }
    FScopedPluginProject(const FScopedPluginProject&) = delete;
    FScopedPluginProject& operator=(const FScopedPluginProject&) = delete;
};

// The texts of the message boxes shown since the last reset, oldest first.
inline std::vector<std::string> ShownMessageBoxes()
{
    std::vector<std::string> Out;
    for (const UE::StandIn::FShownDialog& Shown : UE::StandIn::GetShownDialogs())
    {
        if (Shown.Kind == UE::StandIn::EDialogKind::MessageBox)
        {
            Out.push_back(TCHAR_TO_UTF8(*Shown.Message.ToString()));
        }
    }
    return Out;
}
