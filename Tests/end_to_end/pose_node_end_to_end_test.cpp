// The whole road into a character: the capture application waves on a real socket; the SDK, the
// Live Link source and the engine's Live Link client carry it; the pose node drives the mannequin.
// The application goes away (the node holds, then lets the input pose through) and comes back (the
// node resumes through its window). Platform time is frozen and moved by the test, so the node's
// timeouts are crossed exactly; the stream itself runs in real time.
#include "PoseNodeFixture.h"

#include "Roles/LiveLinkAnimationRole.h"

#include <csignal>
#include <string>

namespace
{
class FPoseNodeEndToEndTest : public FSourceFixture
{
protected:
    void SetUp() override
    {
        FSourceFixture::SetUp();
        UE::StandIn::CreateEngine();
    }
    void TearDown() override
    {
        FKivamotSource::SetInstance(nullptr);
        UE::StandIn::DestroyEngine();
        FSourceFixture::TearDown();
    }

    static size_t Registrations(const kivamot::test::FTestProcess& App)
    {
        size_t Count = 0;
        for (const std::string& Line : App.Lines())
        {
            Count += Line.find("registration ") != std::string::npos ? 1 : 0;
        }
        return Count;
    }
};

// The arm bones and their capture joints.
const std::pair<int32, const TCHAR*> Arms[] = {{16, TEXT("upperarm_l")}, {17, TEXT("upperarm_r")}, {18, TEXT("lowerarm_l")}, {19, TEXT("lowerarm_r")}};
}

TEST_F(FPoseNodeEndToEndTest, TheMannequinFollowsTheWaveHoldsDropsOutAndResumes)
{
    constexpr double T = 16777400.0;
    UE::StandIn::SetTestClock(T);
    uint16 Port = 0;
    auto App = StartApp(Port, {"--motion", "wave", "--rate", "60"});
    ASSERT_NE(Port, 0);
    FKivamotSource::SetConfiguredPort(Port);

    FDrivenCharacter C(UE::StandIn::MakeMannequin());
    C.Install();
    C.Frame(1.f / 60.f); // creates the source, which connects by itself
    FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    ASSERT_TRUE(Source.IsValid());
    // The subject appears with its static data, before its first frame: until a frame is readable the
    // node does not go live, and the resume window below would open late, still running when the
    // application stops.
    ASSERT_TRUE(WaitUntil([&] {
        EngineFrame();
        FLiveLinkSubjectFrameData Frame;
        return Client->EvaluateFrame_AnyThread(FLiveLinkSubjectName(FName(TEXT("kivamot"))), ULiveLinkAnimationRole::StaticClass(), Frame);
    })) << App->Output();
    auto ArmsFollow = [&C] {
        const FKivamotCapturePose& Captured = FKivamotPoseNodeTestAccess::CachedPose(C.Node);
        int32 Moving = 0;
        for (const auto& [Slot, BoneName] : Arms)
        {
            const FQuat Capture = Captured.Rotations[Slot - 1];
            Moving += Capture.Equals(FQuat::Identity, 1e-3f) ? 0 : 1;
            const FQuat Reference = FKivamotPoseNodeTestAccess::Reference(C.Node, Slot).GetValue().GetRotation();
            EXPECT_ROTATION_NEAR(C.ComponentSpace(BoneName).GetRotation(), Capture * Reference, 1e-4f) << Utf8(BoneName);
        }
        EXPECT_GT(Moving, 0) << "the wave moves the arms";
    };
    auto ArmsAt = [&C] {
        TArray<FQuat> Rotations;
        for (const auto& [Slot, BoneName] : Arms)
        {
            Rotations.Add(C.ComponentSpace(BoneName).GetRotation());
        }
        return Rotations;
    };

    // Past the resume window that the first live frame opens: each arm bone is the capture's
    // rotation composed with the bone's reference rotation.
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        C.Frame(1.f / 60.f);
    }
    ArmsFollow();
    ASSERT_TRUE(WaitUntil([&] { return Registrations(*App) >= 1; })) << App->Output();
    std::this_thread::sleep_for(std::chrono::milliseconds(200)); // room for a second one to show
    EXPECT_EQ(Registrations(*App), 1u) << App->Output();

    // The application stops. Once the source noticed, time moves on: frames are stale, the node
    // holds the last one for DropoutTimeout, then lets the input pose through.
    App->Signal(SIGKILL);
    App->Wait();
    ASSERT_TRUE(WaitUntil([&] { return !Source->IsPortOpen(); }));
    C.Frame(1.f / 60.f);
    const TArray<FQuat> LastLive = ArmsAt();
    UE::StandIn::SetTestClock(T + 0.3);
    C.Frame(1.f / 60.f);
    UE::StandIn::SetTestClock(T + C.Node.DropoutTimeout);
    C.Frame(1.f / 60.f);
    TArray<FQuat> Held = ArmsAt();
    for (int32 Arm = 0; Arm < Held.Num(); ++Arm)
    {
        EXPECT_ROTATION_NEAR(Held[Arm], LastLive[Arm], 1e-6f) << "held " << Utf8(Arms[Arm].second);
    }
    UE::StandIn::SetTestClock(T + C.Node.DropoutTimeout + 0.001);
    C.Frame(1.f / 60.f);
    for (const auto& [Slot, BoneName] : Arms)
    {
        EXPECT_ROTATION_NEAR(C.ComponentSpace(BoneName).GetRotation(), FKivamotPoseNodeTestAccess::Reference(C.Node, Slot).GetValue().GetRotation(),
                             1e-5f)
            << "passed through " << Utf8(BoneName);
    }

    // The application comes back on the same port: the source reconnects, and the first live frame
    // shows the pose applied before the dropout, from where the window moves on to the stream.
    // The age of the last packet is read while nothing can arrive: the first packet after the
    // restart may come before the test sees the port open.
    const double Before = Source->SecondsSinceLastPacket();
    ASSERT_GT(Before, 0.0);
    uint16 SamePort = Port;
    App = StartApp(SamePort, {"--motion", "wave", "--rate", "60"});
    ASSERT_EQ(SamePort, Port);
    ASSERT_TRUE(WaitUntil([&] { return Source->IsPortOpen(); }));
    ASSERT_TRUE(WaitUntil([&] { return Source->SecondsSinceLastPacket() < Before; })) << "a packet after the restart";
    C.Frame(1.f / 60.f);
    const TArray<FQuat> Resumed = ArmsAt();
    for (int32 Arm = 0; Arm < Resumed.Num(); ++Arm)
    {
        EXPECT_ROTATION_NEAR(Resumed[Arm], Held[Arm], 1e-5f) << "resumed from " << Utf8(Arms[Arm].second);
    }
    for (int32 Frame = 0; Frame < 30; ++Frame)
    {
        C.Frame(1.f / 60.f);
    }
    ArmsFollow();

    // One registration per connection, as each application saw it.
    ASSERT_TRUE(WaitUntil([&] { return Registrations(*App) >= 1; })) << App->Output();
    for (int32 Frame = 0; Frame < 10; ++Frame)
    {
        C.Frame(1.f / 60.f);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Registrations(*App), 1u) << App->Output();
    Source.Reset();
}
