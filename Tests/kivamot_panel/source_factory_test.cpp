// The Live Link window's "Kivamot Source": its creation panel and the sources it and CreateSource make.
#include "PanelFixture.h"

#include "kivamot_source.h"

#include "ILiveLinkSource.h"
#include "LiveLinkSourceFactory.h"
#include "UObject/UObjectIterator.h"

using UE::StandIn::FDrawnWidget;

namespace
{
// Walks every loaded UClass and returns the class default object of the first concrete Live Link
// source factory whose display name is "Kivamot Source", or nullptr when there is none. Abstract
// classes are skipped before their default object's name is read.
const ULiveLinkSourceFactory* FindKivamotFactoryDefault()
{
    for (TObjectIterator<UClass> It; It; ++It)
    {
        if (It->IsChildOf(ULiveLinkSourceFactory::StaticClass()) && !It->HasAnyClassFlags(CLASS_Abstract) &&
            It->GetDefaultObject<ULiveLinkSourceFactory>()->GetSourceDisplayName().ToString() == TEXT("Kivamot Source"))
        {
            return It->GetDefaultObject<ULiveLinkSourceFactory>();
        }
    }
    return nullptr;
}
}

class FSourceFactoryTest : public FPanelFixture
{
};

// Each case calls CreateSource with no source published and checks three things: the warnings it
// logs, whether it returns a source, and whether that source is the one published as the instance.
// The application runs on 7690 so that the last step can see the port open.
TEST_F(FSourceFactoryTest, ConnectionStringsMakeSourcesOn7690OrNothing)
{
    const ULiveLinkSourceFactory* Factory = FindKivamotFactoryDefault();
    ASSERT_NE(Factory, nullptr) << "the factory is found by reflection, as the Live Link window finds it";
    EXPECT_EQ(Utf8(Factory->GetClass()->GetPathName()), "/Script/kivamot.KivamotSourceFactory");
    EXPECT_EQ(Utf8(Factory->GetSourceTooltip().ToString()), "Creates a connection to a Kivamot Source");
    EXPECT_EQ(Factory->GetMenuType(), ULiveLinkSourceFactory::EMenuType::SubPanel);

    struct FCase
    {
        const char* ConnectionString;
        // Port -1 means the case expects no returned source and no published instance.
        // bFallbackLine means the default-address warning must appear exactly once.
        int32 Port; // -1: no source
        bool bFallbackLine;
    };
    const FCase Cases[] = {
        {"Name=\"kivamot\"", 7690, true},
        {"", -1, false},
        {"127.0.0.1:7777", -1, false},
        // The whole string is parsed as the endpoint, so only a string that is one and names a key gives another port.
        {"Name=127.0.0.1:7777", 7777, false},
    };
    uint16 AppPort = 7690;
    auto App = StartApp(AppPort);
    for (const FCase& Case : Cases)
    {
        // The instance is cleared so that a source left over from an earlier case cannot satisfy
        // this case's IsValid checks.
        FKivamotSource::SetInstance(nullptr);
        // The capture is made inside the loop, so each case counts only the lines its own
        // CreateSource logs.
        FLogCapture Capture;
        const TSharedPtr<ILiveLinkSource> Created = Factory->CreateSource(UTF8_TO_TCHAR(Case.ConnectionString));
        EXPECT_EQ(Capture.Count(std::string("connect string:") + Case.ConnectionString, ELogVerbosity::Warning), 1u) << Case.ConnectionString;
        EXPECT_EQ(Capture.Count("use default address, failed to parse connection address", ELogVerbosity::Warning), Case.bFallbackLine ? 1u : 0u)
            << Case.ConnectionString;
        const FKivamotSourcePtr Current = FKivamotSource::GetInstance();
        if (Case.Port < 0)
        {
            EXPECT_FALSE(Created.IsValid()) << Case.ConnectionString;
            EXPECT_FALSE(Current.IsValid()) << Case.ConnectionString;
            continue;
        }
        ASSERT_TRUE(Created.IsValid()) << Case.ConnectionString;
        ASSERT_TRUE(Current.IsValid());
        // The two handles have different types, so both are compared as plain ILiveLinkSource
        // pointers.
        EXPECT_EQ(Created.Get(), static_cast<ILiveLinkSource*>(Current.Get())) << "the created source is the published one";
        // Read from the log: with nothing on 7777, the source's own thread may already have fallen
        // back to 7690 by now.
        EXPECT_EQ(Capture.Count("New Kivamot Source created on port: " + std::to_string(Case.Port), ELogVerbosity::Display), 1u)
            << Case.ConnectionString;
    }
    // The 7690 source reaches the capture application there.
    FKivamotSource::SetInstance(nullptr);
    const TSharedPtr<ILiveLinkSource> Source = Factory->CreateSource(TEXT("Name=\"kivamot\""));
    // Every poll runs one engine frame, until the published source reports its port open or the
    // process timeout ends.
    ASSERT_TRUE(WaitUntil([&] { return FKivamotSource::GetInstance()->IsPortOpen(); }));
}

// The panel's single number box starts at 7690 and is set to 7777 before Connect. The expectations
// are a source on 7777, exactly one source in the client, and a window connection string that
// names the source but carries no port.
TEST_F(FSourceFactoryTest, CreationPanelConnectsOnTheChosenPortAndHandsLiveLinkTheName)
{
    uint16 AppPort = 7777;
    auto App = StartApp(AppPort);
    const TSharedPtr<SDockTab> Window = FGlobalTabmanager::Get()->TryInvokeTab(FTabId(TEXT("LiveLinkClient")));
    ASSERT_TRUE(Window.IsValid());
    const FDrawnWidget Drawn = UE::StandIn::DrawWidget(Window.ToSharedRef());
    ASSERT_NE(UE::StandIn::FindByText(Drawn, TEXT("Kivamot Source")), nullptr);
    const TArray<const FDrawnWidget*> Boxes = UE::StandIn::FindAllByRole(Drawn, TEXT("number"));
    ASSERT_EQ(Boxes.Num(), 1);
    EXPECT_EQ(Utf8(Boxes[0]->Text), "7690");
    EXPECT_EQ(Utf8(Boxes[0]->GetStyle(TEXT("min-width"))), "75");

    ASSERT_TRUE(UE::StandIn::TypeInto(*Boxes[0], TEXT("7777")));
    ASSERT_TRUE(UE::StandIn::Click(UE::StandIn::DrawWidget(Window.ToSharedRef()), TEXT("Connect")));
    const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    ASSERT_TRUE(Source.IsValid());
    EXPECT_EQ(Source->GetPort(), 7777);
    EXPECT_EQ(Client->GetSources().Num(), 1);
    EXPECT_EQ(UE::StandIn::GetLiveLinkWindowConnectionStrings(), TArray<FString>{TEXT("Name=\"kivamot\"")});
    // The capture application's log confirms the connection from its side.
    ASSERT_TRUE(App->WaitForLine("connected: app").has_value()) << App->Output();
}

// Ports records the published instance's port each time the creation callback fires. Typing 0
// gives 0. From 5, a drag of -20 is expected to stop at 0. A drag of +70000 is expected to stop at
// 65535, the top of uint16. This yields {0, 0, 65535}.
TEST_F(FSourceFactoryTest, CreationPanelTakesPortZeroTypedOrDragged)
{
    const ULiveLinkSourceFactory* Default = FindKivamotFactoryDefault();
    ASSERT_NE(Default, nullptr);
    // The panel is built from a new instance of the found factory class in the transient package,
    // not from its class default object.
    ULiveLinkSourceFactory* Factory = NewObject<ULiveLinkSourceFactory>(GetTransientPackage(), Default->GetClass());
    TArray<uint16> Ports;
    TSharedPtr<SWidget> Panel = Factory->BuildCreationPanel(ULiveLinkSourceFactory::FOnLiveLinkSourceCreated::CreateLambda(
        [&Ports](TSharedPtr<ILiveLinkSource> Source, FString) { Ports.Add(FKivamotSource::GetInstance()->GetPort()); }));
    ASSERT_TRUE(Panel.IsValid());
    // Draws the panel afresh and hands its number box to Use; the drawing owns what is found in it, so
    // it must outlive the use.
    const auto WithBox = [&Panel](const auto& Use) {
        const UE::StandIn::FDrawnWidget Drawn = UE::StandIn::DrawWidget(Panel.ToSharedRef());
        const TArray<const UE::StandIn::FDrawnWidget*> Boxes = UE::StandIn::FindAllByRole(Drawn, TEXT("number"));
        // When the drawing has no number box, this returns false so the ASSERT fails, instead of
        // indexing an empty array.
        return Boxes.Num() > 0 && Use(*Boxes[0]);
    };
    // Each helper captures its text or pixel count by value, so the returned action stays valid
    // after the helper's call ends.
    const auto Type = [](const FString& Text) { return [Text](const UE::StandIn::FDrawnWidget& Box) { return UE::StandIn::TypeInto(Box, Text); }; };
    const auto Drag = [](float Pixels) { return [Pixels](const UE::StandIn::FDrawnWidget& Box) { return UE::StandIn::DragNumber(Box, Pixels); }; };

    UE::StandIn::SetRunningCommandlet(true); // sources without connection threads: only their ports matter here
    ASSERT_TRUE(WithBox(Type(TEXT("0"))));
    ASSERT_TRUE(UE::StandIn::Click(UE::StandIn::DrawWidget(Panel.ToSharedRef()), TEXT("Connect")));
    ASSERT_TRUE(WithBox(Type(TEXT("5"))));
    ASSERT_TRUE(WithBox(Drag(-20.f)));
    ASSERT_TRUE(UE::StandIn::Click(UE::StandIn::DrawWidget(Panel.ToSharedRef()), TEXT("Connect")));
    ASSERT_TRUE(WithBox(Drag(70000.f)));
    ASSERT_TRUE(UE::StandIn::Click(UE::StandIn::DrawWidget(Panel.ToSharedRef()), TEXT("Connect")));
    // The commandlet flag is reset before the check, so code that runs afterwards makes sources
    // with worker threads again.
    UE::StandIn::SetRunningCommandlet(false);
    EXPECT_EQ(Ports, (TArray<uint16>{0, 0, 65535}));
}

// One pass keeps the factory alive and one marks it pending kill after its panel is built. Connect
// must click in both passes, but only the live factory may fire the creation callback and publish
// a source.
TEST_F(FSourceFactoryTest, ConnectDoesNothingOnceTheFactoryIsGone)
{
    const ULiveLinkSourceFactory* Default = FindKivamotFactoryDefault();
    ASSERT_NE(Default, nullptr);
    for (const bool bFactoryGone : {false, true})
    {
        // Each pass starts with no published instance, so GetInstance reflects only this pass's
        // click.
        FKivamotSource::SetInstance(nullptr);
        ULiveLinkSourceFactory* Factory = NewObject<ULiveLinkSourceFactory>(GetTransientPackage(), Default->GetClass());
        int32 Created = 0;
        TSharedPtr<SWidget> Panel = Factory->BuildCreationPanel(
            ULiveLinkSourceFactory::FOnLiveLinkSourceCreated::CreateLambda([&Created](TSharedPtr<ILiveLinkSource>, FString) { ++Created; }));
        if (bFactoryGone)
        {
            Factory->MarkPendingKill();
        }
        UE::StandIn::SetRunningCommandlet(true);
        EXPECT_TRUE(UE::StandIn::Click(UE::StandIn::DrawWidget(Panel.ToSharedRef()), TEXT("Connect")));
        UE::StandIn::SetRunningCommandlet(false);
        EXPECT_EQ(Created, bFactoryGone ? 0 : 1) << (bFactoryGone ? "factory gone" : "factory alive");
        EXPECT_EQ(FKivamotSource::GetInstance().IsValid(), !bFactoryGone);
    }
}
