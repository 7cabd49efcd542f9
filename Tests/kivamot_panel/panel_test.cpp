// The control panel driven as a user would, against the capture application on real sockets.
#include "PanelFixture.h"

#include "kivamot_profiler.h"
#include "kivamot_source.h"

#include "Framework/Commands/InputBindingManager.h"
#include "HAL/PlatformTime.h"
#include "Misc/App.h"
#include "Misc/Paths.h"
#include "PoseRecordFixture.h"
#include "Styling/SlateStyleRegistry.h"
#include "ToolMenus.h"

#include <gmock/gmock.h>

using UE::StandIn::FDrawnWidget;

namespace
{
const FName PanelTabId(TEXT("kivamot"));
const FName WindowMenu(TEXT("LevelEditor.MainMenu.Window"));
const FName ToolBar(TEXT("LevelEditor.LevelEditorToolBar"));

// RGBA colours of the connected and disconnected status texts.
const std::string Green = "0.1 0.9 0.2 1";
const std::string Orange = "0.8 0.4 0.1 1";
}

class FPanelTest : public FPanelFixture
{
};

TEST_F(FPanelTest, StartUpRegistersWhatShutDownTakesAway)
{
    const ISlateStyle* Style = FSlateStyleRegistry::FindSlateStyle(TEXT("kivamotStyle"));
    ASSERT_NE(Style, nullptr);
    const FSlateBrush* Icon = Style->GetBrush(TEXT("kivamot.OpenPluginWindow"));
    const FSlateBrush* Small = Style->GetBrush(TEXT("kivamot.OpenPluginWindow.Small"));
    // The style holds a 40×40 icon and a 20×20 small icon.
    EXPECT_EQ(Icon->ImageSize, FVector2D(40.f, 40.f));
    EXPECT_EQ(Small->ImageSize, FVector2D(20.f, 20.f));
    // The icon resolves to the plugin's Resources folder, where the fixture copied it.
    EXPECT_EQ(Utf8(Icon->GetResourceName().ToString()), (Root / "Project/Plugins/kivamot/Resources/Icon128.png").string());

    const TSharedPtr<FUICommandInfo> Command = FInputBindingManager::Get().FindCommandInContext(TEXT("kivamot"), TEXT("OpenPluginWindow"));
    ASSERT_TRUE(Command.IsValid());
    EXPECT_EQ(Utf8(Command->GetLabel().ToString()), "kivamot");
    EXPECT_EQ(Utf8(*Command->GetLabel().GetKey()), "OpenPluginWindow");
    EXPECT_EQ(Utf8(*Command->GetDescription().GetKey()), "OpenPluginWindow_ToolTip");
    EXPECT_EQ(Utf8(Command->GetDescription().ToString()), "Bring up kivamot window");
    EXPECT_EQ(Utf8(Command->GetIcon().GetStyleName().ToString()), "kivamot.OpenPluginWindow");
    EXPECT_EQ(Utf8(FInputBindingManager::Get().GetContextByName(TEXT("kivamot"))->GetContextDesc().ToString()), "kivamot Plugin");

    FText TabName;
    ETabSpawnerMenuType::Type MenuType = ETabSpawnerMenuType::Enabled;
    // The tab spawner is hidden from the tab menus, so only the two menu entries checked next open
    // the panel.
    ASSERT_TRUE(UE::StandIn::GetNomadTabSpawnerInfo(PanelTabId, TabName, MenuType));
    EXPECT_EQ(Utf8(TabName.ToString()), "Kivamot Control Panel");
    EXPECT_EQ(Utf8(*TabName.GetNamespace()), "FkivamotModule");
    EXPECT_EQ(MenuType, ETabSpawnerMenuType::Hidden);
    EXPECT_TRUE(UE::StandIn::GetMenuEntryLabels(WindowMenu, TEXT("WindowLayout")).Contains(FString(TEXT("kivamot"))));
    EXPECT_TRUE(UE::StandIn::GetMenuEntryLabels(ToolBar, TEXT("Settings")).Contains(FString(TEXT("kivamot"))));
    OpenPanel();

    // Unloading removes the style, the command context, the tab spawner and both menu entries, and
    // closes the open tab.
    FModuleManager::Get().UnloadModule(FName(TEXT("kivamot")));
    EXPECT_EQ(FSlateStyleRegistry::FindSlateStyle(TEXT("kivamotStyle")), nullptr);
    EXPECT_FALSE(FInputBindingManager::Get().GetContextByName(TEXT("kivamot")).IsValid());
    EXPECT_FALSE(UE::StandIn::HasNomadTabSpawner(PanelTabId));
    EXPECT_FALSE(UE::StandIn::FindOpenTab(PanelTabId).IsValid()) << "an open panel would read the unloaded module";
    EXPECT_TRUE(UE::StandIn::GetMenuEntryLabels(WindowMenu, TEXT("WindowLayout")).IsEmpty());
    EXPECT_TRUE(UE::StandIn::GetMenuEntryLabels(ToolBar, TEXT("Settings")).IsEmpty());

    // Menus that become ready after start-up still get the entries; once unloaded, they do not.
    UE::StandIn::SetToolMenusReady(false);
    ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("kivamot"))), nullptr);
    // While the menus are not ready, loading adds no entry; the entry appears once they become
    // ready.
    EXPECT_TRUE(UE::StandIn::GetMenuEntryLabels(ToolBar, TEXT("Settings")).IsEmpty());
    UE::StandIn::SetToolMenusReady(true);
    EXPECT_EQ(UE::StandIn::GetMenuEntryLabels(ToolBar, TEXT("Settings")).Num(), 1);
    FModuleManager::Get().UnloadModule(FName(TEXT("kivamot")));
    // Toggling readiness after the unload adds nothing back.
    UE::StandIn::SetToolMenusReady(false);
    UE::StandIn::SetToolMenusReady(true);
    EXPECT_TRUE(UE::StandIn::GetMenuEntryLabels(ToolBar, TEXT("Settings")).IsEmpty());
}

TEST_F(FPanelTest, BothMenuEntriesOpenOneTabWithTheTenRows)
{
    ASSERT_TRUE(UE::StandIn::ClickMenuEntry(WindowMenu, TEXT("WindowLayout"), TEXT("kivamot")));
    const TSharedPtr<SDockTab> Tab = UE::StandIn::FindOpenTab(PanelTabId);
    ASSERT_TRUE(Tab.IsValid());
    EXPECT_EQ(Tab->GetTabRole(), ETabRole::NomadTab);
    ASSERT_TRUE(UE::StandIn::ClickMenuEntry(ToolBar, TEXT("Settings"), TEXT("kivamot")));
    // A second open, from the other menu, returns the same tab object rather than a new one.
    EXPECT_EQ(UE::StandIn::FindOpenTab(PanelTabId), Tab) << "the second click brings the same tab to the front";

    const FDrawnWidget Panel = DrawPanel();
    EXPECT_EQ(Utf8(Panel.Text), "Kivamot Control Panel");
    ASSERT_EQ(Panel.Children.Num(), 1);
    const FDrawnWidget& Border = Panel.Children[0];
    EXPECT_EQ(Utf8(Border.GetStyle(TEXT("padding"))), "12 12 12 12");
    ASSERT_EQ(Border.Children.Num(), 1);
    const FDrawnWidget& Rows = Border.Children[0];
    // Ten rows, each sized "auto", with separators at indices 2 and 7; each padding is read from
    // the row's slot as drawn.
    ASSERT_EQ(Rows.Children.Num(), 10);
    const char* Paddings[] = {"0 0 0 10", "0 0 0 8", "0 0 0 8", "0 4 0 4", "0 6 0 6", "0 4 0 4", "0 6 0 4", "0 8 0 8", "0 4 0 4", "0 10 0 0"};
    for (int32 i = 0; i < 10; ++i)
    {
        EXPECT_EQ(Utf8(Rows.Children[i].GetSlot(TEXT("padding"))), Paddings[i]) << "row " << i + 1;
        EXPECT_EQ(Utf8(Rows.Children[i].GetSlot(TEXT("size"))), "auto") << "row " << i + 1;
    }
    EXPECT_EQ(Rows.Children[2].Role, FString(TEXT("separator")));
    EXPECT_EQ(Rows.Children[7].Role, FString(TEXT("separator")));
    const FDrawnWidget* Title = UE::StandIn::FindByText(Panel, TEXT("Kivamot Mocap Control Center"));
    ASSERT_NE(Title, nullptr);
    EXPECT_EQ(Utf8(Title->GetStyle(TEXT("font"))), "Bold 14");
    const FDrawnWidget* Version = UE::StandIn::FindByText(Panel, TEXT("1.0.0"));
    ASSERT_NE(Version, nullptr) << Utf8(Panel.AllText());
    EXPECT_EQ(Utf8(Version->GetStyle(TEXT("color"))), "0.35 0.9 1 1");
    for (const TCHAR* Text : {TEXT("Port:"), TEXT("Thread priority:"), TEXT("Open Logs Folder"), TEXT("📡 Open Live Link Window"),
                              TEXT("● Start 10s Diagnostic Capture"), TEXT("Mocap rate: "), TEXT("Viewport FPS: ")})
    {
        EXPECT_NE(UE::StandIn::FindByText(Panel, Text), nullptr) << Utf8(Text);
    }
    EXPECT_NE(UE::StandIn::FindByTextPrefix(Panel, TEXT("💡 Quick start:")), nullptr);
    EXPECT_NE(UE::StandIn::FindByTextPrefix(Panel, TEXT("💡 Smoothing:")), nullptr);
    // Without any typed value, the port box shows 7690.
    EXPECT_EQ(ShownPort(), "7690");
}

TEST_F(FPanelTest, ThreeConnectClicksCreateStopAndRestartOnTheTypedPort)
{
    uint16 FirstPort = 0, SecondPort = 0;
    // Two capture applications on separate ports let the third click prove that a restart moves
    // the source to the new port.
    auto First = StartApp(FirstPort);
    auto Second = StartApp(SecondPort);
    OpenPanel();
    EXPECT_TRUE(PanelShows(TEXT("○ Disconnected")));
    EXPECT_EQ(TextColor(DrawPanel(), TEXT("○ Disconnected")), Orange);

    TypePort(FString::FromInt(FirstPort));
    ASSERT_TRUE(ClickInPanel(TEXT("Connect")));
    const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    ASSERT_TRUE(Source.IsValid());
    EXPECT_EQ(Source->GetPort(), FirstPort);
    EXPECT_EQ(Client->GetSources().Num(), 1);
    // The first Connect creates a source on the typed port but does not write that port into the
    // configured setting.
    EXPECT_NE(FKivamotSource::GetConfiguredPort(), FirstPort) << "a new source leaves the configured port alone";
    ASSERT_TRUE(WaitUntil([&] { return PanelShows(TEXT("● Connected")); }));
    EXPECT_EQ(TextColor(DrawPanel(), TEXT("● Connected")), Green);

    ASSERT_TRUE(ClickInPanel(TEXT("Disconnect")));
    EXPECT_TRUE(Source->IsUserStopped());
    EXPECT_TRUE(PanelShows(TEXT("○ Disconnected")));
    EXPECT_TRUE(PanelShows(TEXT("Connect")));

    TypePort(FString::FromInt(SecondPort));
    ASSERT_TRUE(ClickInPanel(TEXT("Connect")));
    // A Connect after Disconnect reuses the stopped source instead of adding a second one, and
    // this time the typed port also becomes the configured port.
    EXPECT_EQ(FKivamotSource::GetInstance(), Source) << "the third click restarts the same source";
    EXPECT_EQ(Client->GetSources().Num(), 1);
    EXPECT_EQ(FKivamotSource::GetConfiguredPort(), SecondPort);
    EXPECT_EQ(Source->GetPort(), SecondPort);
    // Waits for the second application to report the connection, so the panel's status reflects
    // the new port.
    ASSERT_TRUE(Second->WaitForLine("connected: app").has_value()) << Second->Output();
    ASSERT_TRUE(WaitUntil([&] { return PanelShows(TEXT("● Connected")); }));
    // Put back so the port does not leak into later tests.
    FKivamotSource::SetConfiguredPort(7690);
}

TEST_F(FPanelTest, RateTextAndColourFollowTheMeasuredRate)
{
    uint16 Port = 0;
    // Connected but silent, so that only the packets below count.
    auto App = StartApp(Port, {"--stall-after", "0", "--stall-for", "3600"});
    OpenPanel();
    EXPECT_TRUE(PanelShows(TEXT("0.0 Hz (disconnected)")));
    EXPECT_EQ(TextColor(DrawPanel(), TEXT("0.0 Hz (disconnected)")), "0.6 0.6 0.6 1");

    TypePort(FString::FromInt(Port));
    ASSERT_TRUE(ClickInPanel(TEXT("Connect")));
    const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    ASSERT_TRUE(WaitUntil([&] { return Source->IsPortOpen(); }));

    const double T0 = 16777216.0 + 4096.0;
    const QuatMsg Msg = MakePoseRecord(0.f, 0.f, 0.f, 1.f);
    // Each packet first moves the test clock, so the rate is computed from these chosen times
    // rather than from wall time.
    const auto PacketAt = [&](double Time) {
        UE::StandIn::SetTestClock(Time);
        Source->HandlePoseMessage(&Msg);
    };
    PacketAt(T0); // closes the first (empty) window
    struct FCase
    {
        int32 Packets;
        double Seconds; // from the window's start to the packet that closes it
        const char* Text;
        const char* Color;
    };
    // First window: 25 packets over 0.5 s gives 25 / 0.5 = 50.0 Hz, drawn green; second: 25
    // packets over 25 / 49.9 s gives 49.9 Hz, drawn yellow, so the colour changes between these
    // two rates.
    const FCase Cases[] = {
        {25, 0.5, "50.0 Hz", "0.1 0.95 0.2 1"},
        {25, 25.0 / 49.9, "49.9 Hz", "1 0.85 0.1 1"},
    };
    double WindowStart = T0;
    for (const FCase& Case : Cases)
    {
        for (int32 i = 1; i <= Case.Packets; ++i)
        {
            // Packets 1 to 24 come 1 ms apart after the window's start, and the last arrives
            // exactly at Case.Seconds and closes the window.
            PacketAt(WindowStart + (i < Case.Packets ? i * 0.001 : Case.Seconds));
        }
        // The next window starts at the packet that closed this one.
        WindowStart += Case.Seconds;
        const FDrawnWidget Panel = DrawPanel();
        EXPECT_EQ(TextColor(Panel, UTF8_TO_TCHAR(Case.Text)), Case.Color) << Case.Text << " in: " << Utf8(Panel.AllText());
    }
    // More than half a second without a packet: 0.0, still connected.
    UE::StandIn::SetTestClock(WindowStart + 0.6);
    // After the silence the rate text reads 0.0 Hz in orange, while the status stays connected.
    EXPECT_EQ(TextColor(DrawPanel(), TEXT("0.0 Hz")), "1 0.5 0.1 1");
    EXPECT_TRUE(PanelShows(TEXT("● Connected")));
}

TEST_F(FPanelTest, PriorityRadiosShowAndSetTheSourcesPriority)
{
    OpenPanel();
    // Collects the labels of every checked radio; expecting exactly one shows the radios are
    // exclusive.
    const auto Checked = [this] {
        std::vector<std::string> Names;
        const FDrawnWidget Panel = DrawPanel();
        for (const FDrawnWidget* Radio : UE::StandIn::FindAllByRole(Panel, TEXT("radio")))
        {
            if (Radio->bChecked)
            {
                Names.push_back(Utf8(Radio->AllText()));
            }
        }
        return Names;
    };
    EXPECT_EQ(Checked(), std::vector<std::string>{"Highest"});
    EXPECT_TRUE(ClickInPanel(TEXT("Normal")));
    // Without a source instance, a click does not move the check away from Highest.
    EXPECT_EQ(Checked(), std::vector<std::string>{"Highest"}) << "without a source the choice goes nowhere";
    EXPECT_FALSE(FKivamotSource::GetInstance().IsValid());

    FKivamotSource::SetInstance(MakeIdleSource(7690));
    // Each click sets the source's thread priority and moves the check to the clicked radio.
    for (const auto& [Label, Priority] : {std::pair{TEXT("Above Normal"), TPri_AboveNormal}, {TEXT("Normal"), TPri_Normal}, {TEXT("Highest"), TPri_Highest}})
    {
        EXPECT_TRUE(ClickInPanel(Label));
        EXPECT_EQ(FKivamotSource::GetInstance()->GetThreadPriority(), Priority) << Utf8(Label);
        EXPECT_EQ(Checked(), std::vector<std::string>{Utf8(Label)});
    }
    // Clicking the checked one unchecks nothing and changes nothing.
    EXPECT_TRUE(ClickInPanel(TEXT("Highest")));
    EXPECT_EQ(FKivamotSource::GetInstance()->GetThreadPriority(), TPri_Highest);
}

TEST_F(FPanelTest, DiagnosticButtonCountsDownAndEndsInAReport)
{
    OpenPanel();
    const FDrawnWidget Idle = DrawPanel();
    const FDrawnWidget* Start = UE::StandIn::FindByText(Idle, TEXT("● Start 10s Diagnostic Capture"));
    ASSERT_NE(Start, nullptr);
    EXPECT_EQ(Utf8(Start->GetStyle(TEXT("font"))), "Bold 9");
    EXPECT_EQ(Utf8(UE::StandIn::FindClickableHolding(Idle, *Start)->GetStyle(TEXT("tint"))), "0.15 0.55 0.95 1");

    const double T0 = 16777216.0 + 8192.0;
    UE::StandIn::SetTestClock(T0);
    ASSERT_TRUE(ClickInPanel(TEXT("● Start 10s Diagnostic Capture")));
    ASSERT_TRUE(FKivamotProfiler::Get().IsRecording());
    // With 10 s in all, 2.5 s elapsed leaves 7.5 s, shown as 8, and 2.6 s leaves 7.4 s, shown as
    // 7, so the remaining time is rounded to the nearest second.
    for (const auto& [Elapsed, Label] : {std::pair{2.5, "■ Stop and generate report (8 s remaining)"}, {2.6, "■ Stop and generate report (7 s remaining)"}})
    {
        UE::StandIn::SetTestClock(T0 + Elapsed);
        const FDrawnWidget Panel = DrawPanel();
        const FDrawnWidget* Stop = UE::StandIn::FindByText(Panel, UTF8_TO_TCHAR(Label));
        ASSERT_NE(Stop, nullptr) << Utf8(Panel.AllText());
        EXPECT_EQ(Utf8(UE::StandIn::FindClickableHolding(Panel, *Stop)->GetStyle(TEXT("tint"))), "0.85 0.15 0.15 1");
    }
    // Stopping early ends the recording and writes a report under the project's Saved folder; the
    // button then offers a new capture.
    ASSERT_TRUE(UE::StandIn::Click(DrawPanel(), TEXT("■ Stop and generate report (7 s remaining)")));
    EXPECT_FALSE(FKivamotProfiler::Get().IsRecording());
    const FString Report = FKivamotProfiler::Get().GetLastReportFilePath();
    EXPECT_TRUE(Report.StartsWith(FPaths::ProjectSavedDir())) << Utf8(Report);
    EXPECT_TRUE(FPaths::FileExists(Report)) << Utf8(Report);
    EXPECT_TRUE(PanelShows(TEXT("● Start 10s Diagnostic Capture")));
}

TEST_F(FPanelTest, PortBoxKeepsTypedPortsAcrossTabsAndDragsNoLowerThan1000)
{
    OpenPanel();
    TypePort(TEXT("80"));
    EXPECT_EQ(ShownPort(), "80");
    ASSERT_TRUE(UE::StandIn::CloseTab(PanelTabId));
    OpenPanel();
    // Closing the tab keeps the typed port.
    EXPECT_EQ(ShownPort(), "80") << "the port belongs to the module, not to the tab";

    struct FCase
    {
        const char* Typed;
        float Drag; // pixels after typing; 0 = none
        const char* Shown;
    };
    // Typing accepts any value in 0..65535 (80 stays 80, 70000 becomes 65535, and -5 or text
    // become 0), but any drag clamps to 1000..65535: 80 dragged either way gives 1000, and 1500 +
    // 7 gives 1507.
    const FCase Cases[] = {
        {"80", -40.f, "1000"},      {"80", 3.f, "1000"},   {"1500", -100000.f, "1000"}, {"1500", 7.f, "1507"},
        {"65530", 100.f, "65535"},  {"70000", 0.f, "65535"}, {"-5", 0.f, "0"},          {"0", 0.f, "0"},
        {"not a port", 0.f, "0"},
    };
    for (const FCase& Case : Cases)
    {
        TypePort(UTF8_TO_TCHAR(Case.Typed));
        if (Case.Drag != 0.f)
        {
            const FDrawnWidget Panel = DrawPanel();
            // The drag runs on a freshly drawn panel after typing, so it starts from the typed
            // value.
            ASSERT_TRUE(UE::StandIn::DragNumber(*PortBox(Panel), Case.Drag));
        }
        EXPECT_EQ(ShownPort(), Case.Shown) << "typed " << Case.Typed << ", dragged " << Case.Drag;
    }
}

TEST_F(FPanelTest, BannerShowsOnlyWithoutTheSdkLibrary)
{
    OpenPanel();
    const FString Banner = TEXT("⚠️ Microsoft VC++ Runtime is missing - the mocap backend cannot be loaded!");
    const FString Download = TEXT("Download Microsoft VC++ Runtime (vc_redist.x64)");
    EXPECT_FALSE(PanelShows(Banner));
    // While hidden, the download button cannot be clicked, so this returns false.
    EXPECT_FALSE(ClickInPanel(Download)) << "a collapsed button cannot be clicked";

    // The runtime module without the SDK library.
    FKivamotSource::SetInstance(nullptr);
    FModuleManager::Get().UnloadModule(FName(TEXT("kivamot_runtime")));
    EXPECT_TRUE(PanelShows(Banner)) << "runtime module not loaded";
    // Reloading the runtime module with the SDK library removed shows the banner in yellow and
    // makes the download button work.
    std::filesystem::remove(Root / "Project/Binaries/Linux/libkivamot_ws_sdk.so");
    ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("kivamot_runtime"))), nullptr);
    const FDrawnWidget Panel = DrawPanel();
    const FDrawnWidget* Text = UE::StandIn::FindByText(Panel, Banner);
    ASSERT_NE(Text, nullptr);
    EXPECT_EQ(Utf8(Text->GetStyle(TEXT("color"))), "1 1 0 1");
    ASSERT_TRUE(UE::StandIn::Click(Panel, Download));
    const TArray<FString> Launched = UE::StandIn::GetLaunchedURLs();
    ASSERT_GT(Launched.Num(), 0);
    // The click launches a URL ending with the runtime installer's file name.
    EXPECT_THAT(Utf8(Launched.Last()), testing::EndsWith("vc_redist.x64.exe"));
}

TEST_F(FPanelTest, LogsFolderLiveLinkWindowAndFrameRate)
{
    OpenPanel();
    const FString Logs = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Logs"));
    // The logs folder does not exist yet; clicking creates it and hands it to the file explorer.
    ASSERT_FALSE(FPaths::DirectoryExists(Logs));
    ASSERT_TRUE(ClickInPanel(TEXT("Open Logs Folder")));
    EXPECT_TRUE(FPaths::DirectoryExists(Logs));
    EXPECT_EQ(UE::StandIn::GetExploredFolders().Last(), Logs);

    ASSERT_TRUE(ClickInPanel(TEXT("📡 Open Live Link Window")));
    const TSharedPtr<SDockTab> LiveLink = UE::StandIn::FindOpenTab(TEXT("LiveLinkClient"));
    ASSERT_TRUE(LiveLink.IsValid());
    // The Live Link tab must list the Kivamot source.
    EXPECT_NE(UE::StandIn::FindByText(UE::StandIn::DrawWidget(LiveLink.ToSharedRef()), TEXT("Kivamot Source")), nullptr);

    const double Before = FApp::GetDeltaTime();
    // A zero or negative frame time shows 0.0 FPS; otherwise the text shows 1 / delta, so 0.008 s
    // gives 125.0 FPS.
    for (const auto& [Delta, Shown] : {std::pair{0.0, "0.0 FPS"}, {-1.0, "0.0 FPS"}, {1.0 / 60.0, "60.0 FPS"}, {0.008, "125.0 FPS"}})
    {
        FApp::SetDeltaTime(Delta);
        EXPECT_TRUE(PanelShows(UTF8_TO_TCHAR(Shown))) << Shown << " in " << Utf8(DrawPanel().AllText());
    }
    // Restores the global frame time for later tests.
    FApp::SetDeltaTime(Before);
}

TEST_F(FPanelTest, ConnectWithoutALiveLinkClientDoesNothing)
{
    OpenPanel();
    FModuleManager::Get().UnloadModule(FName(TEXT("LiveLink")));
    // Without the Live Link module, the click still lands but creates no source, and the status
    // stays disconnected.
    EXPECT_TRUE(ClickInPanel(TEXT("Connect")));
    EXPECT_FALSE(FKivamotSource::GetInstance().IsValid());
    EXPECT_TRUE(PanelShows(TEXT("○ Disconnected")));
    // Reloaded so later tests have a Live Link client again.
    ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("LiveLink"))), nullptr);
}
