// Four characters follow one live stream while the engine evaluates them on four threads at once,
// as its parallel animation does: each node's PreUpdate on the game thread, update and evaluation on
// a worker of its own, all of them sharing the nodes' process-wide state and the current source.
#include "PoseNodeFixture.h"

#include <array>

namespace
{
class FParallelPoseNodeTest : public FSourceFixture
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
};
}

TEST_F(FParallelPoseNodeTest, FourCharactersOnFourThreadsEachFollowTheStream)
{
    uint16 Port = 0;
    auto App = StartApp(Port, {"--motion", "wave", "--rate", "120"});
    ASSERT_NE(Port, 0);
    FKivamotSource::SetConfiguredPort(Port);

    std::array<std::unique_ptr<FDrivenCharacter>, 4> Characters;
    for (auto& C : Characters)
    {
        C = std::make_unique<FDrivenCharacter>(UE::StandIn::MakeMannequin());
        C->Install();
    }
    auto Frame = [&Characters] {
        FApp::SetDeltaTime(1.f / 60.f);
        FCoreDelegates::OnSamplingInput.Broadcast();
        for (auto& C : Characters)
        {
            C->Character->BeginParallelTick(1.f / 60.f);
        }
        for (auto& C : Characters)
        {
            C->Character->WaitForEvaluation();
        }
    };
    // The first node's update creates and connects the source; then the stream flows.
    Frame();
    FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    ASSERT_TRUE(Source.IsValid());
    ASSERT_TRUE(WaitUntil([&] { return Source->IsPortOpen() && Source->SecondsSinceLastPacket() < 0.1; })) << App->Output();
    for (int32 Count = 0; Count < 120; ++Count)
    {
        Frame();
    }

    // Each writes its own last live frame onto its own reference: capture rotation on the left.
    const std::pair<int32, const TCHAR*> Arms[] = {{16, TEXT("upperarm_l")}, {17, TEXT("upperarm_r")}, {18, TEXT("lowerarm_l")}, {19, TEXT("lowerarm_r")}};
    for (auto& C : Characters)
    {
        const FKivamotCapturePose& Captured = FKivamotPoseNodeTestAccess::CachedPose(C->Node);
        int32 Moving = 0;
        for (const auto& [Slot, BoneName] : Arms)
        {
            const FQuat Capture = Captured.Rotations[Slot - 1];
            Moving += Capture.Equals(FQuat::Identity, 1e-3f) ? 0 : 1;
            const FQuat Reference = FKivamotPoseNodeTestAccess::Reference(C->Node, Slot).GetValue().GetRotation();
            EXPECT_ROTATION_NEAR(C->ComponentSpace(BoneName).GetRotation(), Capture * Reference, 1e-4f) << Utf8(BoneName);
        }
        EXPECT_GT(Moving, 0) << "the wave moves the arms";
    }
    Source.Reset();
    for (auto& C : Characters)
    {
        C.reset();
    }
}
