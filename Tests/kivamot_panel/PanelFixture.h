// The main editor module loaded as the editor loads it, on the runtime module with the real SDK
// library, the stand-in Live Link client and the plugin installed in a throwaway project; helpers to
// draw the control panel and to find its controls as a person would.
#pragma once

#include "SourceFixture.h"

#include "StandIn/DialogHooks.h"
#include "StandIn/SlateHooks.h"
#include "Widgets/Docking/SDockTab.h"

#include <filesystem>

class FPanelFixture : public FSourceFixture
{
protected:
    void SetUp() override
    {
        FSourceFixture::SetUp();
        InstallPluginDescriptor();
        std::filesystem::create_directories(Root / "Project/Plugins/kivamot/Resources");
        std::filesystem::copy_file(KIVAMOT_ICON, Root / "Project/Plugins/kivamot/Resources/Icon128.png");
        UE::StandIn::RegisterLiveLinkWindow(Client);
        UE::StandIn::SetToolMenusReady(true);
        ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("kivamot"))), nullptr);
    }

    void TearDown() override
    {
        FModuleManager::Get().UnloadModule(FName(TEXT("kivamot")));
        UE::StandIn::SetToolMenusReady(false);
        UE::StandIn::UnregisterLiveLinkWindow();
        FSourceFixture::TearDown();
    }

    // Opens the panel the way a user does, from the level editor's tool bar.
    void OpenPanel()
    {
        ASSERT_TRUE(UE::StandIn::ClickMenuEntry(TEXT("LevelEditor.LevelEditorToolBar"), TEXT("Settings"), TEXT("kivamot")));
        ASSERT_TRUE(UE::StandIn::FindOpenTab(TEXT("kivamot")).IsValid());
    }

    UE::StandIn::FDrawnWidget DrawPanel() const
    {
        const TSharedPtr<SDockTab> Tab = UE::StandIn::FindOpenTab(TEXT("kivamot"));
        EXPECT_TRUE(Tab.IsValid());
        return Tab.IsValid() ? UE::StandIn::DrawWidget(Tab.ToSharedRef()) : UE::StandIn::FDrawnWidget();
    }

    static const UE::StandIn::FDrawnWidget* PortBox(const UE::StandIn::FDrawnWidget& Panel)
    {
        const TArray<const UE::StandIn::FDrawnWidget*> Boxes = UE::StandIn::FindAllByRole(Panel, TEXT("number"));
        return Boxes.Num() == 1 ? Boxes[0] : nullptr;
    }

    // The colour a text was drawn in, or empty when no text of that content was drawn.
    static std::string TextColor(const UE::StandIn::FDrawnWidget& Panel, const FString& Text)
    {
        const UE::StandIn::FDrawnWidget* Found = UE::StandIn::FindByText(Panel, Text);
        return Found ? Utf8(Found->GetStyle(TEXT("color"))) : std::string();
    }

    // Types into the panel's port box, as the user does.
    void TypePort(const FString& Text)
    {
        const UE::StandIn::FDrawnWidget Panel = DrawPanel();
        const UE::StandIn::FDrawnWidget* Box = PortBox(Panel);
        ASSERT_NE(Box, nullptr);
        ASSERT_TRUE(UE::StandIn::TypeInto(*Box, Text));
    }

    std::string ShownPort() const
    {
        const UE::StandIn::FDrawnWidget Panel = DrawPanel();
        const UE::StandIn::FDrawnWidget* Box = PortBox(Panel);
        return Box ? Utf8(Box->Text) : std::string("no port box");
    }

    bool ClickInPanel(const FString& Text) const { return UE::StandIn::Click(DrawPanel(), Text); }

    bool PanelShows(const FString& Text) const
    {
        const UE::StandIn::FDrawnWidget Panel = DrawPanel();
        return UE::StandIn::FindByText(Panel, Text) != nullptr;
    }
};
