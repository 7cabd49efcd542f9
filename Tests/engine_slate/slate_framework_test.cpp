// The editor framework around the widgets, held to what the engine refuses: style sets, commands,
// tabs, menus, the endpoint parser, and delegates bound to objects that go away.
#include "EngineTestHelpers.h"

#include "Framework/Commands/Commands.h"
#include "Framework/Commands/UICommandList.h"
#include "Framework/Docking/TabManager.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"
#include "LiveLinkSourceFactory.h"
#include "StandIn/SlateHooks.h"
#include "Styling/SlateStyle.h"
#include "Styling/SlateStyleRegistry.h"
#include "ToolMenus.h"
#include "UObject/Package.h"
#include "Widgets/Docking/SDockTab.h"

#include <gtest/gtest.h>

namespace
{
// The commands live in context "TestContext", have no parent context, and take their icons from
// style set "TestStyle". An icon's style name is the context name, a dot, then the command name.
class FTestCommands : public TCommands<FTestCommands>
{
public:
    FTestCommands() : TCommands<FTestCommands>(TEXT("TestContext"), FText::FromString(TEXT("Test")), NAME_None, TEXT("TestStyle")) {}

#define LOCTEXT_NAMESPACE "TestSpace"
    // UI_COMMAND builds its texts under LOCTEXT_NAMESPACE. The label gets the namespace
    // "UICommands.TestSpace" and the command's name as its key; the tooltip key adds "_ToolTip".
    void RegisterCommands() override { UI_COMMAND(DoIt, "Do it", "Does it", EUserInterfaceActionType::Button, FInputChord()); }
#undef LOCTEXT_NAMESPACE

    TSharedPtr<FUICommandInfo> DoIt;
};
}

TEST(SlateFramework, StyleSetsRegisterOnceAndReportMissingNames)
{
    FSlateStyleSet Style(TEXT("SlateFrameworkTestStyle"));
    Style.Set(TEXT("Known"), new FSlateBrush());
    FSlateStyleRegistry::RegisterSlateStyle(Style);
    // This lookup uses a lower-case name, so style-set names are compared without regard to case.
    EXPECT_EQ(FSlateStyleRegistry::FindSlateStyle(TEXT("slateframeworkteststyle")), &Style) << "names ignore case";
    FSlateStyleSet Second(TEXT("SlateFrameworkTestStyle"));
    // Registering a second set under a name already taken ends the process. EXPECT_DEATH runs it
    // in a child process.
    EXPECT_DEATH(FSlateStyleRegistry::RegisterSlateStyle(Second), "");

    FLogCapture Log;
    // A missing brush gives the set's default brush and logs one warning.
    EXPECT_EQ(Style.GetBrush(TEXT("Unknown")), Style.GetDefaultBrush());
    EXPECT_EQ(Log.Count("Unable to find Brush 'Unknown'", ELogVerbosity::Warning), 1u);
    EXPECT_NE(Style.GetBrush(TEXT("Known")), Style.GetDefaultBrush());
    EXPECT_TRUE(FSlateStyleRegistry::UnRegisterSlateStyle(Style));
    // The second unregister finds nothing to remove.
    EXPECT_FALSE(FSlateStyleRegistry::UnRegisterSlateStyle(Style));
    EXPECT_EQ(FSlateStyleRegistry::FindSlateStyle(TEXT("SlateFrameworkTestStyle")), nullptr);
}

TEST(SlateFramework, CommandsLiveFromRegisterToUnregister)
{
    // Calling Get before Register ends the process.
    EXPECT_DEATH(FTestCommands::Get(), "");
    FTestCommands::Register();
    const TSharedPtr<FUICommandInfo> DoIt = FTestCommands::Get().DoIt;
    ASSERT_TRUE(DoIt.IsValid());
    EXPECT_EQ(Utf8(*DoIt->GetLabel().GetNamespace()), "UICommands.TestSpace");
    EXPECT_EQ(Utf8(*DoIt->GetLabel().GetKey()), "DoIt");
    EXPECT_EQ(Utf8(*DoIt->GetDescription().GetKey()), "DoIt_ToolTip");
    EXPECT_EQ(Utf8(DoIt->GetIcon().GetStyleSetName().ToString()), "TestStyle");
    EXPECT_EQ(Utf8(DoIt->GetIcon().GetStyleName().ToString()), "TestContext.DoIt");

    int32 Runs = 0;
    bool bCanRun = false;
    TSharedRef<FUICommandList> List = MakeShared<FUICommandList>();
    List->MapAction(DoIt, FExecuteAction::CreateLambda([&Runs] { ++Runs; }), FCanExecuteAction::CreateLambda([&bCanRun] { return bCanRun; }));
    // Mapping the same command a second time ends the process.
    EXPECT_DEATH(List->MapAction(DoIt, FExecuteAction::CreateLambda([] {})), "");
    // While the can-execute delegate returns false, the action does not run and the call returns
    // false.
    EXPECT_FALSE(List->TryExecuteAction(DoIt.ToSharedRef()));
    bCanRun = true;
    EXPECT_TRUE(List->TryExecuteAction(DoIt.ToSharedRef()));
    EXPECT_EQ(Runs, 1);

    FTestCommands::Unregister();
    EXPECT_FALSE(FInputBindingManager::Get().GetContextByName(TEXT("TestContext")).IsValid());
    EXPECT_FALSE(FTestCommands::IsRegistered()) << "the binding manager held the only reference";
}

TEST(SlateFramework, TabsSpawnOnceAndMenusForgetTheirOwnersEntries)
{
    FLogCapture Log;
    // A tab id without a spawner gives a null tab and logs one warning.
    EXPECT_FALSE(FGlobalTabmanager::Get()->TryInvokeTab(FTabId(TEXT("NoSuchTab"))).IsValid());
    EXPECT_EQ(Log.Count("no spawner is registered", ELogVerbosity::Warning), 1u);

    int32 Spawned = 0;
    FGlobalTabmanager::Get()
        ->RegisterNomadTabSpawner(TEXT("TestTab"), FOnSpawnTab::CreateLambda([&Spawned](const FSpawnTabArgs&) {
                                      ++Spawned;
                                      return SNew(SDockTab).TabRole(ETabRole::NomadTab);
                                  }))
        .SetDisplayName(FText::FromString(TEXT("Test Tab")));
    const TSharedPtr<SDockTab> Tab = FGlobalTabmanager::Get()->TryInvokeTab(FTabId(TEXT("TestTab")));
    ASSERT_TRUE(Tab.IsValid());
    EXPECT_EQ(Utf8(Tab->GetTabLabel().ToString()), "Test Tab") << "a tab without a label takes its spawner's name";
    // Invoking an open tab again returns it without spawning another.
    EXPECT_EQ(FGlobalTabmanager::Get()->TryInvokeTab(FTabId(TEXT("TestTab"))), Tab);
    EXPECT_TRUE(UE::StandIn::CloseTab(TEXT("TestTab")));
    // Once the tab is closed, the spawner makes a new one, which brings Spawned to 2.
    EXPECT_NE(FGlobalTabmanager::Get()->TryInvokeTab(FTabId(TEXT("TestTab"))), Tab);
    EXPECT_EQ(Spawned, 2);
    UE::StandIn::CloseTab(TEXT("TestTab"));
    EXPECT_TRUE(FGlobalTabmanager::Get()->UnregisterNomadTabSpawner(TEXT("TestTab")));

    // Tool menus are marked ready for the menu steps and set back to false at the end.
    UE::StandIn::SetToolMenusReady(true);
    int Owner = 0;
    {
        // Entries added while the scope lives belong to &Owner. The int only serves as that
        // address.
        FToolMenuOwnerScoped Scope(&Owner);
        UToolMenus::Get()->ExtendMenu(TEXT("TestMenu"))->FindOrAddSection(TEXT("S")).AddEntry(FToolMenuEntry());
    }
    UToolMenus::Get()->ExtendMenu(TEXT("TestMenu"))->FindOrAddSection(TEXT("S")).AddEntry(FToolMenuEntry());
    // Only the entry added inside the scope belongs to Owner; the one added afterwards has no
    // owner, so it stays.
    UToolMenus::UnregisterOwner(&Owner);
    EXPECT_EQ(UToolMenus::Get()->FindMenu(TEXT("TestMenu"))->FindSection(TEXT("S"))->Blocks.Num(), 1) << "only the owner's entry goes";
    UE::StandIn::SetToolMenusReady(false);
}

TEST(SlateFramework, EndpointsParseAsTheEngineReadsThem)
{
    struct FCase
    {
        const char* Text;
        bool bParses;
        const char* Address;
        uint16 Port;
    };
    // Parsing needs four octets of 0–255 and one colon before the port. Ports above 65535 wrap:
    // 70000 − 65536 = 4464.
    const FCase Cases[] = {
        {"127.0.0.1:7777", true, "127.0.0.1", 7777},
        {"10.1.2.3:0", true, "10.1.2.3", 0},
        {"1.2.3.4:70000", true, "1.2.3.4", uint16(70000)}, // the port is narrowed, not refused
        {"256.0.0.1:7777", false, "", 0},
        {"1.2.3:7777", false, "", 0},
        {"1.2.3.4", false, "", 0},
        {"1.2.3.4:5:6", false, "", 0},
        {"Name=\"kivamot\"", false, "", 0},
        {"", false, "", 0},
    };
    for (const FCase& Case : Cases)
    {
        FIPv4Endpoint Endpoint;
        EXPECT_EQ(FIPv4Endpoint::Parse(UTF8_TO_TCHAR(Case.Text), Endpoint), Case.bParses) << Case.Text;
        if (Case.bParses)
        {
            EXPECT_EQ(Utf8(Endpoint.Address.ToString()), Case.Address) << Case.Text;
            EXPECT_EQ(Endpoint.Port, Case.Port) << Case.Text;
        }
    }
}

TEST(SlateFramework, ObjectDelegatesUnbindWhenTheObjectIsGone)
{
    // ULiveLinkSourceFactory is abstract, so NewObject returns null for it.
    ULiveLinkSourceFactory* Object = NewObject<ULiveLinkSourceFactory>(GetTransientPackage(), ULiveLinkSourceFactory::StaticClass());
    ASSERT_EQ(Object, nullptr) << "an abstract class makes no objects";
    UObject* Live = NewObject<UPackage>(nullptr, UPackage::StaticClass(), TEXT("/Temp/SlateFrameworkDelegate"));
    ASSERT_NE(Live, nullptr);
    // The delegate is bound to Live's GetName.
    TDelegate<FString()> Name = TDelegate<FString()>::CreateUObject(Live, &UObject::GetName);
    EXPECT_TRUE(Name.IsBound());
    Live->MarkPendingKill();
    // Once the object is marked pending kill, the delegate reports itself unbound.
    EXPECT_FALSE(Name.IsBound());
    TDelegate<void()> Nothing;
    // ExecuteIfBound on a delegate that was never bound does nothing and returns false.
    EXPECT_FALSE(Nothing.ExecuteIfBound());
}
