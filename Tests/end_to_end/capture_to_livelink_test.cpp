// A capture application streams on a real socket; the runtime module's SDK, the Live Link source and
// the Live Link client carry it to where the pose node reads it.
#include "kivamot_pose_message.h"
#include "kivamot_ws_sdk_wrapper.h"

#include "Roles/LiveLinkAnimationRole.h"
#include "Roles/LiveLinkAnimationTypes.h"
#include "SourceFixture.h"

#include <csignal>
#include <mutex>
#include <vector>

namespace
{
using FCaptureToLiveLinkTest = FSourceFixture;

// Every record a plain SDK connection to the same application received.
class FRecordTap
{
public:
    explicit FRecordTap(uint16 Port) : Sdk(CoordinateSpace_EngineComponentOffsets, false)
    {
        Sdk.SetPoseMsgCallback([this](const QuatMsg* Msg, kivamot::KivamotWsSdk*) {
            std::lock_guard<std::mutex> Lock(Mutex);
            Records.push_back(*Msg);
        });
        bOpen = Sdk.Open(Port, TEXT("tovrik_app"), KIVAMOT_WS_SDK_PROTOCOL_REVISION) == 0;
    }

    // Whether Transforms is the transform rule's output for one of the records seen so far.
    bool Saw(const TArray<FTransform>& Transforms) const
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        TArray<FTransform> Expected;
        for (const QuatMsg& Record : Records)
        {
            kivamot::ApplyJointTransformRule(Record, 0.0, Expected);
            bool bSame = Expected.Num() == Transforms.Num();
            for (int32 i = 0; bSame && i < Expected.Num(); ++i)
            {
                bSame = Expected[i].Equals(Transforms[i], 0.f);
            }
            if (bSame)
            {
                return true;
            }
        }
        return false;
    }

    bool bOpen = false;

private:
    kivamot::KivamotWsSdk Sdk;
    mutable std::mutex Mutex;
    std::vector<QuatMsg> Records;
};

// The subject's frame at the next engine frame.
bool ReadFrame(ILiveLinkClient& Client, TArray<FTransform>& OutTransforms, double& OutTime)
{
    FSourceFixture::EngineFrame();
    FLiveLinkSubjectFrameData Frame;
    if (!Client.EvaluateFrame_AnyThread(FLiveLinkSubjectName(FName(TEXT("kivamot"))), ULiveLinkAnimationRole::StaticClass(), Frame))
    {
        return false;
    }
    const FLiveLinkAnimationFrameData* Pose = Frame.FrameData.Cast<FLiveLinkAnimationFrameData>();
    if (!Pose)
    {
        return false;
    }
    OutTransforms = Pose->Transforms;
    OutTime = Pose->WorldTime.Time;
    return true;
}
}

TEST_F(FCaptureToLiveLinkTest, FramesCarryTheRecordsAndSurviveAnApplicationRestart)
{
    uint16 Port = 0;
    auto App = StartApp(Port, {"--rate", "120"});
    FRecordTap Tap(Port);
    ASSERT_TRUE(Tap.bOpen);
    FKivamotSourcePtr Source = MakeRunningSource(Port);
    FKivamotSource::SetInstance(Source);

    TArray<FTransform> Transforms;
    double FrameTime = 0.0;
    ASSERT_TRUE(WaitUntil([&] { return ReadFrame(*Client, Transforms, FrameTime); })) << App->Output();
    // Several frames in a row, each the rule's output for a record the application sent.
    double PreviousTime = 0.0;
    for (int32 Checked = 0; Checked < 5;)
    {
        ASSERT_TRUE(ReadFrame(*Client, Transforms, FrameTime));
        if (FrameTime == PreviousTime)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ASSERT_EQ(Transforms.Num(), 24);
        // Both connections get each record at about the same time; the tap's copy may land a moment
        // after the source's frame.
        EXPECT_TRUE(WaitUntil([&] { return Tap.Saw(Transforms); }, std::chrono::seconds(2))) << "frame " << Checked;
        EXPECT_GT(Transforms[0].GetTranslation().Z, 0.5f) << "the pelvis stands about a metre up, in metres";
        PreviousTime = FrameTime;
        ++Checked;
    }

    // The application goes away and comes back on the same port: the source reconnects by itself.
    App->Signal(SIGKILL);
    App->Wait();
    ASSERT_TRUE(WaitUntil([&] { return !Source->IsPortOpen(); }));
    uint16 SamePort = Port;
    App = StartApp(SamePort, {"--rate", "120"});
    ASSERT_EQ(SamePort, Port);
    const auto Listening = std::chrono::steady_clock::now();
    ASSERT_TRUE(WaitUntil([&] { return Source->IsPortOpen(); }));
    const double ReconnectSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - Listening).count();
#if !defined(__SANITIZE_THREAD__)
    // The worker tries every third of a second; a sanitizer build is too slow to hold it to this.
    EXPECT_LT(ReconnectSeconds, 1.0);
#endif
    RecordProperty("reconnect_seconds", std::to_string(ReconnectSeconds));
    const double BeforeRestart = PreviousTime;
    EXPECT_TRUE(WaitUntil([&] { return ReadFrame(*Client, Transforms, FrameTime) && FrameTime > BeforeRestart; }));
}
