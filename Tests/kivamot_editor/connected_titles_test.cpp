// The Body Pose node's title and tooltip while the source is connected, at a rate the test sets with
// its own packets on the test clock (the capture application stalls, so only those count).
#include "AnimGraphNode_KivamotPose.h"
#include "PoseRecordFixture.h"
#include "SourceFixture.h"
#include "StandIn/AnimGraphHooks.h"

// Each test gets a source that is open and connected to the capture application and set as the
// global instance, plus a Body Pose node on a new Animation Blueprint.
class FConnectedTitlesTest : public FSourceFixture
{
protected:
    void SetUp() override
    {
        FSourceFixture::SetUp();
        App = StartApp(Port, {"--stall-after", "0", "--stall-for", "600"});
        Source = MakeIdleSource(Port);
        Client->AddSource(FKivamotSource::MakeLiveLinkHandle(Source));
        // On failure, the application's output is shown with the message.
        ASSERT_TRUE(Source->open()) << App->Output();
        // Makes this source the global instance, whose state the node shows in its title and
        // tooltip.
        FKivamotSource::SetInstance(Source);
        // Counter gives each test a Blueprint path of its own.
        Node = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotPose>(UE::StandIn::MakeAnimBlueprint(
            FString::Printf(TEXT("/Game/Animation/ABP_Connected_%d"), ++Counter), nullptr));
    }

    void TearDown() override
    {
        // Source is still null if SetUp stopped before it was made.
        if (Source)
        {
            Source->ManualStop(true);
        }
        Source.Reset();
        FSourceFixture::TearDown();
    }

    // 30 packets closing one half-second window at Hz, after the window the first packet closes.
    void StreamAt(double Hz, double Start = T0)
    {
        // Sends 31 packets: the first at Start, then 30 more spaced 1/Hz apart. At 59.6 Hz the
        // last one lands about 0.503 s after Start.
        const QuatMsg Msg = MakePoseRecord();
        UE::StandIn::SetTestClock(Start);
        Source->HandlePoseMessage(&Msg);
        for (int32 i = 1; i <= 30; ++i)
        {
            UE::StandIn::SetTestClock(Start + i / Hz);
            Source->HandlePoseMessage(&Msg);
        }
    }

    static std::string Str(const FText& Text) { return TCHAR_TO_UTF8(*Text.ToString()); }

    // The same start value as the driver tests; every packet time is computed from it.
    static constexpr double T0 = 16777216.0 + 1000.0;
    static inline int32 Counter = 0;
    uint16 Port = 0;
    std::unique_ptr<kivamot::test::FTestProcess> App;
    FKivamotSourcePtr Source;
    UAnimGraphNode_KivamotPose* Node = nullptr;
};

TEST_F(FConnectedTitlesTest, RateRoundsHalfUpExceptInLists)
{
    // 59.6 Hz shows as 60 in the full and menu titles, while the list view title leaves the rate
    // out.
    StreamAt(59.6);
    ASSERT_FLOAT_EQ(Source->GetMocapHz(), 59.6f);
    EXPECT_EQ(Str(Node->GetNodeTitle(ENodeTitleType::FullTitle)), "Kivamot Body Pose [60 Hz]");
    EXPECT_EQ(Str(Node->GetNodeTitle(ENodeTitleType::MenuTitle)), "Kivamot Body Pose [60 Hz]");
    EXPECT_EQ(Str(Node->GetNodeTitle(ENodeTitleType::ListView)), "Kivamot Body Pose");

    // These two flags set the tooltip's Auto skeleton submit and Frame interpolation lines to On
    // and Off.
    Node->Node.bAutoSkeleton = true;
    Node->Node.bEnableInterpolation = false;
    const std::string Tip = Str(Node->GetTooltipText());
    // rfind with position 0 is a prefix check: only the tooltip's opening lines are compared, up
    // to the start of the pin list.
    EXPECT_EQ(Tip.rfind("Kivamot mocap driver node\n● Current state: connected (Active)\n● Mocap receive rate: 60 Hz\n● Auto skeleton submit: On\n"
                        "● Frame interpolation: Off\n\nPins:\n",
                        0),
              0u)
        << Tip;

    // A second burst 10 s later at 59.4 Hz must round down to 59.
    StreamAt(59.4, T0 + 10.0);
    ASSERT_FLOAT_EQ(Source->GetMocapHz(), 59.4f);
    EXPECT_EQ(Str(Node->GetNodeTitle(ENodeTitleType::FullTitle)), "Kivamot Body Pose [59 Hz]");
}

TEST_F(FConnectedTitlesTest, ConnectedWithoutPacketsShowsConnected)
{
    // Connected but with no packets yet, the rate is 0, the title reads Connected and the tooltip
    // still lists 0 Hz.
    ASSERT_EQ(Source->GetMocapHz(), 0.f);
    EXPECT_EQ(Str(Node->GetNodeTitle(ENodeTitleType::FullTitle)), "Kivamot Body Pose [Connected]");
    EXPECT_EQ(Str(Node->GetNodeTitle(ENodeTitleType::ListView)), "Kivamot Body Pose");
    EXPECT_NE(Str(Node->GetTooltipText()).find("● Mocap receive rate: 0 Hz"), std::string::npos);

    // After the source stops, the title drops its bracket and the tooltip opens with the
    // disconnected status.
    Source->ManualStop(true);
    EXPECT_EQ(Str(Node->GetNodeTitle(ENodeTitleType::FullTitle)), "Kivamot Body Pose") << "no longer connected";
    EXPECT_EQ(Str(Node->GetTooltipText()).rfind("Kivamot mocap driver node\n○ Status: Disconnected\n", 0), 0u);
}
