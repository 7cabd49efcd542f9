// The main editor module: the "Kivamot Control Panel" tab with its menu entry and tool-bar button,
// the style set and command behind them, and a reference of its own to the vendor SDK library. The
// panel holds no capture state: every value it shows is read from the runtime module's current
// source and recorder each time the panel is drawn. Everything here runs on the editor's main thread.
#pragma once

#include "CoreMinimal.h"
#include "GenericPlatform/GenericPlatformAffinity.h"
#include "Input/Reply.h"
#include "Layout/Visibility.h"
#include "Styling/SlateColor.h"
#include "Modules/ModuleInterface.h"
#include "Styling/SlateTypes.h"

class FSpawnTabArgs;
class FUICommandList;
class SDockTab;

class FkivamotModule : public IModuleInterface
{
public:
    void StartupModule() override;
    void ShutdownModule() override;

    // The command OpenPluginWindow: opens the panel's tab or brings it to the front.
    void OpenControlPanel();

private:
    // Run by the tool-menu system once its menus exist.
    void RegisterMenuEntries();
    TSharedRef<SDockTab> SpawnControlPanelTab(const FSpawnTabArgs& SpawnTabArgs);

    bool IsConnected() const;
    FText GetVersionText() const;
    EVisibility GetRuntimeBannerVisibility() const;
    FText GetMocapRateText() const;
    FSlateColor GetMocapRateColor() const;
    FText GetViewportFpsText() const;
    ECheckBoxState GetPriorityState(EThreadPriority Priority) const;
    FText GetDiagnosticLabel() const;
    FSlateColor GetDiagnosticColor() const;

    FReply OnConnectClicked();
    void OnPriorityChanged(ECheckBoxState NewState, EThreadPriority Priority);
    FReply OnDiagnosticClicked();
    FReply OnOpenLogsFolderClicked();
    FReply OnOpenLiveLinkClicked();
    FReply OnDownloadRuntimeClicked();

    TSharedPtr<FUICommandList> CommandList;
    // Shown and edited in the port box; kept while the editor runs, never saved.
    uint16 PanelPort = 7690;
    // Our own reference to the SDK library, from start-up to shut-down; null when it is not there.
    void* SdkLibraryHandle = nullptr;
};
