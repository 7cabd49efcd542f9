/*
 * Builds and tears down the editor side of the plugin. StartupModule registers the style, the
 * OpenPluginWindow command, the menu and tool-bar entries and a hidden nomad tab spawner, holds a
 * handle on the SDK library when its file exists, and may start the UI driver. ShutdownModule
 * undoes these steps. The panel tab is a Slate tree whose texts, colours, visibility and check
 * states are lambdas bound to this module's const getters, so they are recomputed as the widgets
 * are drawn rather than stored. The getters and click handlers read and act on the shared
 * FKivamotSource instance, FKivamotProfiler and the runtime module, and the connect handler
 * creates and registers a source with Live Link when none exists. Every delegate binds raw this,
 * so the module must outlive the tab, menus and spawner it registers.
 */
#include "kivamot.h"

#include "kivamotCommands.h"
#include "kivamotStyle.h"
#include "kivamot_ui_driver.h"
#include "kivamot_profiler.h"
#include "kivamot_runtime.h"
#include "kivamot_source.h"

#include "EditorStyleSet.h"
#include "Features/IModularFeatures.h"
#include "Framework/Commands/UICommandList.h"
#include "Framework/Docking/TabManager.h"
#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "ILiveLinkClient.h"
#include "Interfaces/IPluginManager.h"
#include "Misc/App.h"
#include "Misc/CommandLine.h"
#include "Misc/Parse.h"
#include "Misc/Paths.h"
#include "Modules/ModuleManager.h"
#include "Styling/CoreStyle.h"
#include "ToolMenus.h"
#include "Widgets/Docking/SDockTab.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SCheckBox.h"
#include "Widgets/Input/SNumericEntryBox.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SSeparator.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

#define LOCTEXT_NAMESPACE "FkivamotModule"

namespace
{
// Used to register the spawner, to invoke the tab and to find it at shut-down, so all three uses
// share this one id.
const FName ControlPanelTabId(TEXT("kivamot"));
// Tab id of the engine's Live Link client window, opened by the Live Link button.
const FName LiveLinkTabId(TEXT("LiveLinkClient"));
// Name of the runtime module whose SDK handle decides whether the missing-runtime banner is shown.
const FName RuntimeModuleName(TEXT("kivamot_runtime"));
// Microsoft's permanent address of the current x64 runtime redistributable.
const TCHAR* const VcRedistDownloadUrl = TEXT("https://aka.ms/vs/17/release/vc_redist.x64.exe");
#if PLATFORM_WINDOWS
// Relative to the plugin's base directory; StartupModule loads the library only when the file
// exists there.
const TCHAR* const SdkLibraryRelativePath = TEXT("Binaries/ThirdParty/KivamotWsSdk/Win64/kivamot_ws_sdk.dll");
#else
const TCHAR* const SdkLibraryRelativePath = TEXT("Binaries/ThirdParty/KivamotWsSdk/Linux/libkivamot_ws_sdk.so");
#endif
// Passed to the profiler's StartRecording; the start button's label says 10s, so the two must
// change together.
constexpr float DiagnosticCaptureSeconds = 10.f;
// Rates at or above this draw RateGood; below it but above zero draw RateLow, e.g. 30 Hz is
// yellow, and exactly 0 Hz draws RateNone.
constexpr float GoodMocapRateHz = 50.f;

const FLinearColor LabelGrey(0.8f, 0.8f, 0.8f, 1.f);
const FLinearColor ConnectedGreen(0.1f, 0.9f, 0.2f, 1.f);
const FLinearColor DisconnectedOrange(0.8f, 0.4f, 0.1f, 1.f);
// Chosen by GetMocapRateColor; RateDisconnected replaces them whenever the port is closed,
// whatever rate was last measured.
const FLinearColor RateGood(0.1f, 0.95f, 0.2f, 1.f);
const FLinearColor RateLow(1.f, 0.85f, 0.1f, 1.f);
const FLinearColor RateNone(1.f, 0.5f, 0.1f, 1.f);
const FLinearColor RateDisconnected(0.6f, 0.6f, 0.6f, 1.f);
const FLinearColor RecordingRed(0.85f, 0.15f, 0.15f, 1.f);
const FLinearColor StartBlue(0.15f, 0.55f, 0.95f, 1.f);
}

void FkivamotModule::StartupModule()
{
    FkivamotStyle::Initialize();
    FkivamotStyle::ReloadTextures();

    // Register must come before the MapAction below, which reads FkivamotCommands::Get().
    FkivamotCommands::Register();

    // One list maps the OpenPluginWindow command to OpenControlPanel, and both the menu entry and
    // the tool-bar button use it; the empty FCanExecuteAction leaves the command always
    // executable.
    CommandList = MakeShareable(new FUICommandList);
    CommandList->MapAction(FkivamotCommands::Get().OpenPluginWindow, FExecuteAction::CreateRaw(this, &FkivamotModule::OpenControlPanel),
                           FCanExecuteAction());

    // The menus may not exist yet at start-up, so entries are added from this callback;
    // ShutdownModule removes both the callback and the entries by owner this.
    UToolMenus::RegisterStartupCallback(FSimpleMulticastDelegate::FDelegate::CreateRaw(this, &FkivamotModule::RegisterMenuEntries));

    // The hidden menu type keeps the tab out of the generic tab lists; it is reached only through
    // the command, which invokes the same id.
    FGlobalTabmanager::Get()
        ->RegisterNomadTabSpawner(ControlPanelTabId, FOnSpawnTab::CreateRaw(this, &FkivamotModule::SpawnControlPanelTab))
        .SetDisplayName(LOCTEXT("FkivamotTabTitle", "Kivamot Control Panel"))
        .SetMenuType(ETabSpawnerMenuType::Hidden);

    // If the plugin or the library file is missing, SdkLibraryHandle stays null; only
    // ShutdownModule reads it again, to free it.
    if (const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(TEXT("kivamot")))
    {
        const FString LibraryPath = FPaths::Combine(Plugin->GetBaseDir(), SdkLibraryRelativePath);
        if (FPaths::FileExists(LibraryPath))
        {
            // GetDllHandle returns null when loading fails, which ShutdownModule's null check
            // allows for.
            SdkLibraryHandle = FPlatformProcess::GetDllHandle(*LibraryPath);
        }
    }

    // -1 until the command line was asked; a restarted module does not ask again.
    static int32 UiDriverRequested = -1;
    if (UiDriverRequested < 0)
    {
        // FParse::Param looks for the switch -KivamotTest on the editor command line; 1 records
        // that it was present.
        UiDriverRequested = FParse::Param(FCommandLine::Get(), TEXT("KivamotTest")) ? 1 : 0;
    }
    if (UiDriverRequested == 1)
    {
        // Because the cached answer stays 1, the driver is started again on every StartupModule of
        // this process, including after a restart.
        StartKivamotUiDriver();
    }
}

void FkivamotModule::ShutdownModule()
{
    // Removing the callback covers a shut-down before the menus were ever built; UnregisterOwner
    // removes every entry RegisterMenuEntries added under this owner.
    UToolMenus::UnRegisterStartupCallback(this);
    UToolMenus::UnregisterOwner(this);

    FkivamotStyle::Shutdown();
    FkivamotCommands::Unregister();

    // An open panel reads this module on every draw: it goes with the module.
    if (const TSharedPtr<SDockTab> OpenPanel = FGlobalTabmanager::Get()->FindExistingLiveTab(FTabId(ControlPanelTabId)))
    {
        OpenPanel->RequestCloseTab();
    }
    // The spawner holds a raw this delegate, so it has to go before the module does, or a later
    // open would call into a destroyed module.
    FGlobalTabmanager::Get()->UnregisterNomadTabSpawner(ControlPanelTabId);

    // Reset to null so the handle is freed once, even if shut-down runs again.
    if (SdkLibraryHandle)
    {
        FPlatformProcess::FreeDllHandle(SdkLibraryHandle);
        SdkLibraryHandle = nullptr;
    }
}

// Bound to the OpenPluginWindow command; TryInvokeTab spawns through SpawnControlPanelTab the
// first time and brings the existing tab forward afterwards.
void FkivamotModule::OpenControlPanel() { FGlobalTabmanager::Get()->TryInvokeTab(FTabId(ControlPanelTabId)); }

void FkivamotModule::RegisterMenuEntries()
{
    // Everything added here belongs to this module, so that shut-down can take it all away.
    FToolMenuOwnerScoped OwnerScoped(this);
    {
        // Adds the command under the Window menu's WindowLayout section; FindOrAddSection reuses
        // the section if it is already there.
        UToolMenu* Menu = UToolMenus::Get()->ExtendMenu(TEXT("LevelEditor.MainMenu.Window"));
        FToolMenuSection& Section = Menu->FindOrAddSection(TEXT("WindowLayout"));
        Section.AddMenuEntryWithCommandList(FkivamotCommands::Get().OpenPluginWindow, CommandList);
    }
    {
        UToolMenu* ToolbarMenu = UToolMenus::Get()->ExtendMenu(TEXT("LevelEditor.LevelEditorToolBar"));
        FToolMenuSection& Section = ToolbarMenu->FindOrAddSection(TEXT("Settings"));
        // InitToolBarButton takes only the command, so the shared list is attached afterwards, as
        // the menu entry received it in its own call.
        FToolMenuEntry& Entry = Section.AddEntry(FToolMenuEntry::InitToolBarButton(FkivamotCommands::Get().OpenPluginWindow));
        Entry.SetCommandList(CommandList);
    }
}

// A source that exists but whose port is closed counts as disconnected; the connect button, the
// status text, its colour and both rate getters all use this one test.
bool FkivamotModule::IsConnected() const
{
    const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    return Source.IsValid() && Source->IsPortOpen();
}

FText FkivamotModule::GetVersionText() const
{
    // Falls back to V3 when the plugin cannot be found or its descriptor has an empty VersionName.
    const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(TEXT("kivamot"));
    if (Plugin.IsValid() && !Plugin->GetDescriptor().VersionName.IsEmpty())
    {
        return FText::FromString(Plugin->GetDescriptor().VersionName);
    }
    return FText::FromString(TEXT("V3"));
}

// Tests the runtime module's sdk_dll_handle_, not this module's SdkLibraryHandle: the banner stays
// visible while kivamot_runtime is unloaded, not found or holding a null handle.
EVisibility FkivamotModule::GetRuntimeBannerVisibility() const
{
    // IsModuleLoaded first, so GetModulePtr is asked only for a module that is already loaded.
    if (FModuleManager::Get().IsModuleLoaded(RuntimeModuleName))
    {
        const FKivamotRuntimeModule* Runtime = FModuleManager::GetModulePtr<FKivamotRuntimeModule>(RuntimeModuleName);
        if (Runtime && Runtime->sdk_dll_handle_)
        {
            return EVisibility::Collapsed;
        }
    }
    return EVisibility::Visible;
}

FText FkivamotModule::GetMocapRateText() const
{
    if (!IsConnected())
    {
        return LOCTEXT("HzDisconnected", "0.0 Hz (disconnected)");
    }
    // One decimal place, e.g. a GetMocapHz of 59.94 reads 59.9 Hz.
    return FText::FromString(FString::Printf(TEXT("%.1f Hz"), FKivamotSource::GetInstance()->GetMocapHz()));
}

FSlateColor FkivamotModule::GetMocapRateColor() const
{
    if (!IsConnected())
    {
        return RateDisconnected;
    }
    const float Hz = FKivamotSource::GetInstance()->GetMocapHz();
    if (Hz >= GoodMocapRateHz)
    {
        return RateGood;
    }
    // Strictly above zero is a slow stream; zero or below means connected but no rate measured.
    return Hz > 0.f ? RateLow : RateNone;
}

FText FkivamotModule::GetViewportFpsText() const
{
    // From the engine's last frame time, e.g. 0.016 s gives 62.5 FPS; a zero or negative delta
    // shows 0.0 rather than dividing by it.
    const float DeltaSeconds = static_cast<float>(FApp::GetDeltaTime());
    const float Fps = DeltaSeconds > 0.f ? 1.f / DeltaSeconds : 0.f;
    return FText::FromString(FString::Printf(TEXT("%.1f FPS"), Fps));
}

ECheckBoxState FkivamotModule::GetPriorityState(EThreadPriority Priority) const
{
    const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    // Without a source the source's default, Highest, is shown.
    const EThreadPriority Current = Source.IsValid() ? Source->GetThreadPriority() : TPri_Highest;
    // Each radio button calls this with its own level, so at most one of the three shows checked.
    return Current == Priority ? ECheckBoxState::Checked : ECheckBoxState::Unchecked;
}

FText FkivamotModule::GetDiagnosticLabel() const
{
    const FKivamotProfiler& Profiler = FKivamotProfiler::Get();
    // While recording, the label counts down with the remaining time rounded, e.g. 7.6 s shows as
    // 8.
    if (Profiler.IsRecording())
    {
        return FText::Format(LOCTEXT("StopProfilerBtnFormat", "■ Stop and generate report ({0} s remaining)"),
                             FText::AsNumber(FMath::RoundToInt(Profiler.GetRemainingTime())));
    }
    return LOCTEXT("StartProfilerBtn", "● Start 10s Diagnostic Capture");
}

FSlateColor FkivamotModule::GetDiagnosticColor() const
{
    return FKivamotProfiler::Get().IsRecording() ? RecordingRed : StartBlue;
}

// One button for both directions: with an open port it stops the source; otherwise it starts one,
// reusing the current source or creating a new one.
FReply FkivamotModule::OnConnectClicked()
{
    const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    if (Source.IsValid() && Source->IsPortOpen())
    {
        Source->ManualStop(true);
        return FReply::Handled();
    }

    IModularFeatures& Features = IModularFeatures::Get();
    // Without the Live Link client feature there is nowhere to register a source, so the click
    // does nothing; index 0 is the first registered implementation.
    if (Features.GetModularFeatureImplementationCount(ILiveLinkClient::ModularFeatureName) == 0)
    {
        return FReply::Handled();
    }
    ILiveLinkClient* Client = static_cast<ILiveLinkClient*>(Features.GetModularFeatureImplementation(ILiveLinkClient::ModularFeatureName, 0));
    if (!Client)
    {
        return FReply::Handled();
    }

    // An existing but stopped source is restarted on the port now in the box; SetConfiguredPort is
    // a static setter called before ManualStart, so both receive PanelPort.
    if (Source.IsValid())
    {
        FKivamotSource::SetConfiguredPort(PanelPort);
        Source->ManualStart(PanelPort);
        return FReply::Handled();
    }

    // The new source becomes the shared instance before Live Link receives it, so the panel's
    // getters find it from then on; its port is the one in the box at click time.
    const FKivamotSourcePtr NewSource = MakeShared<FKivamotSource, ESPMode::ThreadSafe>(PanelPort, FString());
    FKivamotSource::SetInstance(NewSource);
    Client->AddSource(FKivamotSource::MakeLiveLinkHandle(NewSource));
    return FReply::Handled();
}

void FkivamotModule::OnPriorityChanged(ECheckBoxState NewState, EThreadPriority Priority)
{
    // Only a change to Checked has an effect; with no source the choice is dropped and the row
    // keeps showing Highest.
    if (NewState != ECheckBoxState::Checked)
    {
        return;
    }
    if (const FKivamotSourcePtr Source = FKivamotSource::GetInstance())
    {
        Source->SetThreadPriority(Priority);
    }
}

FReply FkivamotModule::OnDiagnosticClicked()
{
    // The same button starts a capture of DiagnosticCaptureSeconds or, while one runs, ends it
    // early and produces the report.
    FKivamotProfiler& Profiler = FKivamotProfiler::Get();
    if (Profiler.IsRecording())
    {
        Profiler.StopRecordingAndGenerateReport();
    }
    else
    {
        Profiler.StartRecording(DiagnosticCaptureSeconds);
    }
    return FReply::Handled();
}

FReply FkivamotModule::OnOpenLogsFolderClicked()
{
    // The project's Saved/Logs folder; MakeDirectory with its tree flag creates missing parents,
    // so the folder exists before it is opened.
    const FString LogsFolder = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Logs"));
    IFileManager::Get().MakeDirectory(*LogsFolder, true);
    FPlatformProcess::ExploreFolder(*LogsFolder);
    return FReply::Handled();
}

FReply FkivamotModule::OnOpenLiveLinkClicked()
{
    FGlobalTabmanager::Get()->TryInvokeTab(FTabId(LiveLinkTabId));
    return FReply::Handled();
}

FReply FkivamotModule::OnDownloadRuntimeClicked()
{
    // Opens the address with the system's default handler; the button sits in the banner that
    // GetRuntimeBannerVisibility shows or hides.
    FPlatformProcess::LaunchURL(VcRedistDownloadUrl, nullptr, nullptr);
    return FReply::Handled();
}

TSharedRef<SDockTab> FkivamotModule::SpawnControlPanelTab(const FSpawnTabArgs& SpawnTabArgs)
{
    // Looked up once per spawn and shared by several borders below.
    const FSlateBrush* GroupBorder = FEditorStyle::GetBrush(TEXT("ToolPanel.GroupBorder"));
    const FSlateBrush* DarkGroupBorder = FEditorStyle::GetBrush(TEXT("ToolPanel.DarkGroupBorder"));

    // One radio button of the thread priority row, followed by a gap of 4.
    const auto PriorityRadio = [this](EThreadPriority Priority, const FText& Label) -> TSharedRef<SWidget> {
        // IsChecked and OnCheckStateChanged capture Priority by value, so each radio button reads
        // and sets its own level.
        return SNew(SCheckBox)
            .Style(FEditorStyle::Get(), "RadioButton")
            .IsChecked_Lambda([this, Priority] { return GetPriorityState(Priority); })
            .OnCheckStateChanged_Lambda([this, Priority](ECheckBoxState NewState) { OnPriorityChanged(NewState, Priority); })
            [SNew(STextBlock).Text(Label)];
    };

    // Parts built with _Lambda attributes capture this and are recomputed from the getters
    // whenever Slate evaluates them; the rest is fixed when the tab spawns. The port box writes
    // PanelPort on each change, and the connect handler reads it only when clicked.
    return SNew(SDockTab)
        .TabRole(ETabRole::NomadTab)
        [
            SNew(SBorder)
            .BorderImage(GroupBorder)
            .Padding(12.f)
            [
                SNew(SVerticalBox)

                // 1. Title and version badge
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 0.f, 0.f, 10.f)
                [
                    SNew(SHorizontalBox)
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                    [
                        SNew(STextBlock)
                        .Text(LOCTEXT("KivamotTitle", "Kivamot Mocap Control Center"))
                        .Font(FCoreStyle::GetDefaultFontStyle("Bold", 14))
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(8.f, 0.f, 0.f, 0.f)
                    [
                        SNew(SBorder)
                        .BorderImage(DarkGroupBorder)
                        .BorderBackgroundColor(FLinearColor(0.08f, 0.25f, 0.45f, 1.f))
                        .Padding(FMargin(6.f, 2.f, 6.f, 2.f))
                        [
                            SNew(STextBlock)
                            .Text_Lambda([this] { return GetVersionText(); })
                            .Font(FCoreStyle::GetDefaultFontStyle("Bold", 9))
                            .ColorAndOpacity(FLinearColor(0.35f, 0.9f, 1.f, 1.f))
                        ]
                    ]
                ]

                // 2. Banner when the mocap backend could not be loaded
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 0.f, 0.f, 8.f)
                [
                    SNew(SBorder)
                    .BorderBackgroundColor(FLinearColor(0.8f, 0.2f, 0.2f, 1.f))
                    .Padding(8.f)
                    .Visibility_Lambda([this] { return GetRuntimeBannerVisibility(); })
                    [
                        SNew(SHorizontalBox)
                        + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
                        [
                            SNew(STextBlock)
                            .Text(LOCTEXT("MissingVcRedist", "⚠️ Microsoft VC++ Runtime is missing - the mocap backend cannot be loaded!"))
                            .ColorAndOpacity(FLinearColor(1.f, 1.f, 0.f, 1.f))
                            .AutoWrapText(true)
                        ]
                        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(8.f, 0.f, 0.f, 0.f)
                        [
                            SNew(SButton)
                            .Text(LOCTEXT("DownloadVcRedist", "Download Microsoft VC++ Runtime (vc_redist.x64)"))
                            .OnClicked_Raw(this, &FkivamotModule::OnDownloadRuntimeClicked)
                        ]
                    ]
                ]

                // 3.
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 0.f, 0.f, 8.f)
                [
                    SNew(SSeparator).Orientation(Orient_Horizontal)
                ]

                // 4. Port, connect button, status
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 4.f, 0.f, 4.f)
                [
                    SNew(SHorizontalBox)
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 6.f, 0.f)
                    [
                        SNew(STextBlock).Text(LOCTEXT("PortLabel", "Port:"))
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 12.f, 0.f)
                    [
                        // Dragging stays at 1000 and above; a typed port only within 16 bits.
                        SNew(SNumericEntryBox<uint16>)
                        .AllowSpin(true)
                        .MinValue(0)
                        .MaxValue(65535)
                        .MinSliderValue(1000)
                        .MaxSliderValue(65535)
                        .MinDesiredValueWidth(70.f)
                        .Value_Lambda([this] { return TOptional<uint16>(PanelPort); })
                        .OnValueChanged_Lambda([this](uint16 NewPort) { PanelPort = NewPort; })
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 8.f, 0.f)
                    [
                        SNew(SButton)
                        .ContentPadding(FMargin(12.f, 4.f, 12.f, 4.f))
                        .OnClicked_Raw(this, &FkivamotModule::OnConnectClicked)
                        [
                            SNew(STextBlock)
                            .Text_Lambda([this] { return IsConnected() ? LOCTEXT("DisconnectBtn", "Disconnect") : LOCTEXT("ConnectBtn", "Connect"); })
                        ]
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                    [
                        SNew(STextBlock)
                        .Text_Lambda([this] {
                            // Uses the same IsConnected test as the button label beside it, so the
                            // status and the button text agree.
                            return IsConnected() ? LOCTEXT("StatusConnected", "● Connected") : LOCTEXT("StatusDisconnected", "○ Disconnected");
                        })
                        .ColorAndOpacity_Lambda([this] { return FSlateColor(IsConnected() ? ConnectedGreen : DisconnectedOrange); })
                    ]
                ]

                // 5. Rates and the stutter tip
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 6.f, 0.f, 6.f)
                [
                    SNew(SBorder)
                    .BorderImage(DarkGroupBorder)
                    .Padding(FMargin(10.f, 6.f, 10.f, 6.f))
                    [
                        SNew(SVerticalBox)
                        + SVerticalBox::Slot().AutoHeight()
                        [
                            SNew(SHorizontalBox)
                            + SHorizontalBox::Slot().AutoWidth()
                            [
                                SNew(STextBlock).Text(LOCTEXT("MocapHzLabel", "Mocap rate: ")).ColorAndOpacity(LabelGrey)
                            ]
                            + SHorizontalBox::Slot().AutoWidth()
                            [
                                SNew(STextBlock)
                                .Text_Lambda([this] { return GetMocapRateText(); })
                                .ColorAndOpacity_Lambda([this] { return GetMocapRateColor(); })
                            ]
                            + SHorizontalBox::Slot().AutoWidth().Padding(16.f, 0.f, 0.f, 0.f)
                            [
                                SNew(STextBlock).Text(LOCTEXT("RenderFPSLabel", "Viewport FPS: ")).ColorAndOpacity(LabelGrey)
                            ]
                            + SHorizontalBox::Slot().AutoWidth()
                            [
                                SNew(STextBlock)
                                .Text_Lambda([this] { return GetViewportFpsText(); })
                                .ColorAndOpacity(FLinearColor(0.4f, 0.85f, 1.f, 1.f))
                            ]
                        ]
                        + SVerticalBox::Slot().AutoHeight().Padding(0.f, 4.f, 0.f, 0.f)
                        [
                            SNew(STextBlock)
                            .Text(LOCTEXT("StutterTip", "Tip: if the viewport stutters, make sure Realtime mode is enabled (Ctrl+R). If the motion looks slightly choppy on a high-refresh display, enable Frame Interpolation on the anim graph node."))
                            .Font(FEditorStyle::GetFontStyle("NormalFont"))
                            .ColorAndOpacity(FLinearColor(0.65f, 0.65f, 0.65f, 1.f))
                            .AutoWrapText(true)
                        ]
                    ]
                ]

                // 6. Thread priority
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 4.f, 0.f, 4.f)
                [
                    SNew(SHorizontalBox)
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 8.f, 0.f)
                    [
                        SNew(STextBlock).Text(LOCTEXT("ThreadPriorityLabel", "Thread priority:"))
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 4.f, 0.f)
                    [
                        PriorityRadio(TPri_Normal, LOCTEXT("PriNormal", "Normal"))
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 4.f, 0.f)
                    [
                        PriorityRadio(TPri_AboveNormal, LOCTEXT("PriAboveNormal", "Above Normal"))
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 4.f, 0.f)
                    [
                        PriorityRadio(TPri_Highest, LOCTEXT("PriHighest", "Highest"))
                    ]
                ]

                // 7. Diagnostics
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 6.f, 0.f, 4.f)
                [
                    SNew(SBorder)
                    .BorderImage(GroupBorder)
                    .Padding(FMargin(10.f, 6.f, 10.f, 6.f))
                    [
                        SNew(SHorizontalBox)
                        + SHorizontalBox::Slot().AutoWidth()
                        [
                            SNew(SButton)
                            .ContentPadding(FMargin(12.f, 4.f, 12.f, 4.f))
                            .ButtonColorAndOpacity_Lambda([this] { return GetDiagnosticColor(); })
                            .OnClicked_Raw(this, &FkivamotModule::OnDiagnosticClicked)
                            [
                                SNew(STextBlock)
                                .Text_Lambda([this] { return GetDiagnosticLabel(); })
                                .Font(FEditorStyle::GetFontStyle("NormalFontBold"))
                            ]
                        ]
                        + SHorizontalBox::Slot().AutoWidth().Padding(8.f, 0.f, 0.f, 0.f)
                        [
                            SNew(SButton)
                            .ContentPadding(FMargin(8.f, 4.f, 8.f, 4.f))
                            .Text(LOCTEXT("OpenLogDirBtn", "Open Logs Folder"))
                            .OnClicked_Raw(this, &FkivamotModule::OnOpenLogsFolderClicked)
                        ]
                    ]
                ]

                // 8.
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 8.f, 0.f, 8.f)
                [
                    SNew(SSeparator).Orientation(Orient_Horizontal)
                ]

                // 9. The engine's Live Link window
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 4.f, 0.f, 4.f).HAlign(HAlign_Left)
                [
                    SNew(SButton)
                    .ContentPadding(FMargin(8.f, 4.f, 8.f, 4.f))
                    .Text(LOCTEXT("OpenLiveLinkBtn", "📡 Open Live Link Window"))
                    .OnClicked_Raw(this, &FkivamotModule::OnOpenLiveLinkClicked)
                ]

                // 10. Tips
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 10.f, 0.f, 0.f)
                [
                    SNew(SBorder)
                    .BorderImage(DarkGroupBorder)
                    .Padding(8.f)
                    [
                        SNew(SVerticalBox)
                        + SVerticalBox::Slot().AutoHeight()
                        [
                            SNew(STextBlock)
                            .Text(LOCTEXT("Tip1", "💡 Quick start: add a [Kivamot Pose Node] and a [Kivamot A2T Node] to your Anim Blueprint to drive full-body mocap."))
                            .ColorAndOpacity(FLinearColor(0.7f, 0.7f, 0.7f, 1.f))
                            .AutoWrapText(true)
                        ]
                        + SVerticalBox::Slot().AutoHeight().Padding(0.f, 4.f, 0.f, 0.f)
                        [
                            SNew(STextBlock)
                            .Text(LOCTEXT("Tip2", "💡 Smoothing: if the motion looks slightly choppy on a high-refresh display, enable [Enable Frame Interpolation] on the Pose node."))
                            .ColorAndOpacity(FLinearColor(0.7f, 0.7f, 0.7f, 1.f))
                            .AutoWrapText(true)
                        ]
                    ]
                ]
            ]
        ];
}

#undef LOCTEXT_NAMESPACE

// Binds this class to the module name kivamot; the name must match the module's entry in the
// plugin descriptor for the engine to load it.
IMPLEMENT_MODULE(FkivamotModule, kivamot)
