// The SDK against the capture application, each in its own process, over 127.0.0.1.
#include "KivamotSdkTestSupport.h"

#include "KivamotBvhRetarget.h"
#include "KivamotCaptureMotion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>

namespace kivamot::test
{
namespace
{
using capture::FCapturePose;
using capture::IKivamotPoseSource;

// Each of the 3 translation floats and the 4 components of every joint's quaternion must match
// within gtest's float tolerance. A failing ASSERT here returns only from this helper, so the test
// goes on to check later frames.
void ExpectSameRecord(const QuatMsg& Actual, const QuatMsg& Expected, uint64_t Sequence)
{
    for (int Axis = 0; Axis < 3; ++Axis)
    {
        ASSERT_FLOAT_EQ(Actual.trans[Axis], Expected.trans[Axis]) << "sequence " << Sequence;
    }
    for (int Joint = 0; Joint < KIVAMOT_WS_SDK_JOINT_COUNT; ++Joint)
    {
        for (int Component = 0; Component < 4; ++Component)
        {
            ASSERT_FLOAT_EQ(Actual.quat[Joint][Component], Expected.quat[Joint][Component])
                << "sequence " << Sequence << " joint " << Joint;
        }
    }
}

// The record the application sends for sample Sequence: the motion at Sequence / rate seconds.
QuatMsg ExpectedRecord(const IKivamotPoseSource& Source, uint64_t Sequence, uint32_t RateHz)
{
    FCapturePose Pose;
    // The cast to double comes before the division so the time is not truncated: sequence 45 at 30
    // Hz samples 1.5 s, not 1 s.
    Source.Sample(static_cast<double>(Sequence) / RateHz, Pose);
    // The record is value-initialised before the pose is written into it.
    QuatMsg Record{};
    capture::WriteQuatMsg(Pose, Record);
    return Record;
}

// A rotation is unusable when its squared length is under 1e-4 (length under 0.01) or is NaN.
bool IsUnusable(const float* Q)
{
    const float Length = Q[0] * Q[0] + Q[1] * Q[1] + Q[2] * Q[2] + Q[3] * Q[3];
    // The check is written as the negation of >= so that NaN, for which every comparison is false,
    // also counts as unusable. For example, (0,0,0,0) gives 0 and is unusable; (0,0,0,1) gives 1
    // and is usable.
    return !(Length >= 1e-4f);
}
} // namespace

// One stream case. Name labels the instantiated test and its printout, RateHz goes to the
// application's --rate, and Clip chooses the motion.
struct FStreamCase
{
    const char* Name;
    uint32_t RateHz;
    std::string Clip; // empty: the built-in walk
};

// gtest prints a parameter with this function, so failure messages show the case name instead of
// raw bytes.
void PrintTo(const FStreamCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SdkAgainstCaptureAppStream : public testing::TestWithParam<FStreamCase>
{
};

// Records arrive in order, none missing, each exactly the pose the application's motion has at that
// sample's time for the chosen rate.
TEST_P(SdkAgainstCaptureAppStream, DeliversEveryRecordInOrderWithItsContents)
{
    const FStreamCase& Case = GetParam();
    std::vector<std::string> Args = {"--rate", std::to_string(Case.RateHz)};
    std::unique_ptr<IKivamotPoseSource> Source;
    // The test builds the same motion it tells the application to play, so expected records can be
    // computed here. An empty Clip means the built-in walk on both sides.
    if (Case.Clip.empty())
    {
        Source = capture::MakeBuiltInMotion(capture::EBuiltInMotion::Walk);
        Args.insert(Args.end(), {"--motion", "walk"});
    }
    else
    {
        const std::string Path = DataDir() + "/" + Case.Clip;
        // A missing clip fails the test rather than skipping it.
        ASSERT_TRUE(std::filesystem::exists(Path)) << "real motion capture clip absent: " << Path;
        std::string Error;
        // The file passed to the application with --bvh is also parsed here, so both sides sample
        // the same data.
        Source = capture::FBvhMotion::Create(*capture::ReadBvhFile(Path).Clip, Path, Error);
        ASSERT_TRUE(Source) << Error;
        Args.insert(Args.end(), {"--bvh", Path});
    }
    const FCaptureApp App = StartCaptureApp(Args);
    // A port of 0 is treated as a failed start, and the application's output is printed to show
    // why.
    ASSERT_NE(App.Port, 0) << App.Process->Output();
    FSdkHandle Handle;
    FPoseRecorder Poses(Handle);
    ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
    // A second's worth at 30 Hz; more at higher rates costs nothing.
    ASSERT_TRUE(Poses.WaitForFrames(30)) << App.Process->Output();
    kivamot_ws_sdk_close(Handle);

    // The checks below run on this copy, taken after the close.
    const std::vector<FReceivedFrame> Frames = Poses.Frames();
    for (size_t Index = 0; Index < Frames.size(); ++Index)
    {
        const FReceivedFrame& Frame = Frames[Index];
        // The first frame has nothing to compare with. After it, each sequence must be exactly one
        // more than the one before, and capture time must never go backwards.
        if (Index > 0)
        {
            ASSERT_EQ(Frame.Sequence, Frames[Index - 1].Sequence + 1);
            ASSERT_GE(Frame.CaptureSeconds, Frames[Index - 1].CaptureSeconds);
        }
        // Frame 90 at 30 Hz, for instance, must equal the motion sampled at 3.0 s.
        ExpectSameRecord(Frame.Record, ExpectedRecord(*Source, Frame.Sequence, Case.RateHz), Frame.Sequence);
    }
    // Both counters staying at zero confirms the SDK saw no skipped sequence and no record of the
    // wrong size.
    EXPECT_EQ(Counters(Handle).sequence_gaps, 0u);
    EXPECT_EQ(Counters(Handle).frames_wrong_size, 0u);
}

// The lambda turns each case's Name into the test name suffix, such as Walk1000Hz.
INSTANTIATE_TEST_SUITE_P(Rates, SdkAgainstCaptureAppStream,
                         testing::Values(FStreamCase{"Walk30Hz", 30, ""}, FStreamCase{"Walk1000Hz", 1000, ""},
                                         FStreamCase{"CmuClip120Hz", 120, "cmu_131_01_walk.bvh"}),
                         [](const testing::TestParamInfo<FStreamCase>& Info) { return std::string(Info.param.Name); });

TEST(SdkAgainstCaptureApp, RegistersTheSkeletonAndGetsTheReply)
{
    const FCaptureApp App = StartCaptureApp({"--motion", "tpose"});
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
    std::array<KivamotFloat3, KIVAMOT_WS_SDK_FOOT_POINT_COUNT> Soles{};
    // Flag 1 asks for the sole points to be written into Soles; the next line checks that they
    // were.
    ASSERT_EQ(FCharacterFixture::Make().Register(Handle, Soles.data(), Soles.size(), 1), KIVAMOT_WS_SDK_OK);
    EXPECT_FLOAT_EQ(Soles[1].y, 0.20f); // the left toe: the buffer was filled
    // The registration counts as accepted only once the application's reply arrives, so the test
    // waits for the counter.
    ASSERT_TRUE(WaitForCounters(Handle, [](const KivamotWsSdkCounters& C) { return C.registrations_accepted == 1; }));
    // The application logs a one-line summary of what it read from registration 1. Its exact
    // wording is checked.
    const std::optional<std::string> Summary = App.Process->WaitForLine("registration 1 from client");
    ASSERT_TRUE(Summary) << App.Process->Output();
    EXPECT_NE(Summary->find("accepted, axes xzy, pelvis height 0.95 m, joint span 1.52 m, soles 0.25 m and 0.25 m "
                            "long from 36 and 36 vertices"),
              std::string::npos)
        << *Summary;
    // Given points go out as they are (flag 0); the application sees the second registration too.
    ASSERT_EQ(FCharacterFixture::Make().Register(Handle, Soles.data(), Soles.size(), 0), KIVAMOT_WS_SDK_OK);
    EXPECT_TRUE(WaitForCounters(Handle, [](const KivamotWsSdkCounters& C) { return C.registrations_accepted == 2; }));
    // Both registrations were sent over the same open connection.
    EXPECT_EQ(Counters(Handle).registrations_sent, 2u);
}

TEST(SdkAgainstCaptureApp, RefusedRevisionIsReported)
{
    const FCaptureApp App = StartCaptureApp({});
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    // An open that asks for an unknown revision is refused with E_REVISION. The same handle then
    // opens normally, so a refusal leaves it usable.
    EXPECT_EQ(OpenLocal(Handle, App.Port, KIVAMOT_WS_SDK_PROTOCOL_REVISION + 1), KIVAMOT_WS_SDK_E_REVISION);
    EXPECT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
}

TEST(SdkAgainstCaptureApp, OpensByHostName)
{
    const FCaptureApp App = StartCaptureApp({});
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    FPoseRecorder Poses(Handle);
    // The same open by host name instead of the local address.
    EXPECT_EQ(kivamot_ws_sdk_open_with_host(Handle, "localhost", App.Port,
                                            reinterpret_cast<const uint8_t*>(AppId.data()), AppId.size(),
                                            KIVAMOT_WS_SDK_PROTOCOL_REVISION),
              KIVAMOT_WS_SDK_OK);
    EXPECT_TRUE(Poses.WaitForFrames(1));
    // A second open on a handle that is already open is refused with E_BUSY rather than replacing
    // the connection.
    EXPECT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_E_BUSY) << "open while open";
}

TEST(SdkAgainstCaptureApp, OpenGivesUpOnAPeerThatNeverAnswers)
{
    const FLocalSocket Silent(true);
    ASSERT_NE(Silent.Port(), 0);
    FSdkHandle Handle;
    // A peer that never answers makes the open end with E_TIMEOUT rather than wait forever.
    EXPECT_EQ(OpenLocal(Handle, Silent.Port()), KIVAMOT_WS_SDK_E_TIMEOUT);
    // Bounded and clean: the handle can try again at once.
    EXPECT_EQ(OpenLocal(Handle, Silent.Port()), KIVAMOT_WS_SDK_E_TIMEOUT);
}

// Killed or shut down, the application is gone: the exception-close callback fires, exactly once.
struct FLossCase
{
    const char* Name;
    // The signal sent to the application, which decides whether it is killed or asked to shut
    // down.
    int Signal;
};

void PrintTo(const FLossCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SdkAgainstCaptureAppLoss : public testing::TestWithParam<FLossCase>
{
};

TEST_P(SdkAgainstCaptureAppLoss, FiresExceptionCloseOnce)
{
    FCaptureApp App = StartCaptureApp({"--rate", "200"});
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    FPoseRecorder Poses(Handle);
    FLossRecorder Losses(Handle);
    ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
    // Ten frames first, so the loss happens on a live stream.
    ASSERT_TRUE(Poses.WaitForFrames(10));
    App.Process->Signal(GetParam().Signal);
    ASSERT_TRUE(Losses.WaitForLosses(1));
    // Gone for good (its listening socket too), and anything still queued on the SDK's thread has run
    // once these return.
    ASSERT_TRUE(App.Process->Wait());
    EXPECT_EQ(kivamot_ws_sdk_close(Handle), KIVAMOT_WS_SDK_OK);
    // With the application gone, nothing listens on its port any more, so opening again fails to
    // connect.
    EXPECT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_E_CONNECT);
    // Exactly one loss callback and one lost connection, even after the close and the failed open.
    EXPECT_EQ(Losses.Losses(), 1);
    EXPECT_EQ(Counters(Handle).connections_lost, 1u);
}

INSTANTIATE_TEST_SUITE_P(Ends, SdkAgainstCaptureAppLoss,
                         testing::Values(FLossCase{"Killed", SIGKILL}, FLossCase{"ShutDown", SIGTERM}),
                         [](const testing::TestParamInfo<FLossCase>& Info) { return std::string(Info.param.Name); });

// The application's last status line, said after its clients are closed, counts exactly the frames
// its client got: a soak script compares the two.
TEST(SdkAgainstCaptureApp, LastStatusLineCountsEveryFrameTheClientReceived)
{
    // No periodic line within the test: the only status line is the one said at the stop.
    FCaptureApp App = StartCaptureApp({"--rate", "200", "--status-every", "600"});
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    FPoseRecorder Poses(Handle);
    FLossRecorder Losses(Handle);
    ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
    ASSERT_TRUE(Poses.WaitForFrames(50));
    App.Process->Signal(SIGTERM);
    ASSERT_TRUE(Losses.WaitForLosses(1));
    // An exit code of 0 shows the SIGTERM stop was orderly.
    ASSERT_EQ(App.Process->Wait(), 0);
    // The test waits for the output to end so the final status line is surely written before it is
    // searched for.
    ASSERT_TRUE(App.Process->WaitForOutputEnd());
    const std::optional<std::string> Status = App.Process->WaitForLine("frames_written=");
    ASSERT_TRUE(Status) << App.Process->Output();
    // "frames_written=" is 15 characters long, so the number starts right after it. A line
    // "frames_written=123" must match 123 frames received.
    EXPECT_EQ(std::stoull(Status->substr(Status->find("frames_written=") + 15)), Poses.Size()) << *Status;
}

TEST(SdkAgainstCaptureApp, UserCloseIsNoLossAndTheHandleReconnects)
{
    const FCaptureApp App = StartCaptureApp({"--rate", "200"});
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    FPoseRecorder Poses(Handle);
    FLossRecorder Losses(Handle);
    for (int Round = 1; Round <= 3; ++Round)
    {
        ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK) << "round " << Round;
        // Each round must add five frames on top of all those seen so far, proving the new
        // connection streams.
        ASSERT_TRUE(Poses.WaitForFrames(Poses.Size() + 5));
        EXPECT_EQ(kivamot_ws_sdk_close(Handle), KIVAMOT_WS_SDK_OK);
        // Closing an already closed handle still returns OK.
        EXPECT_EQ(kivamot_ws_sdk_close(Handle), KIVAMOT_WS_SDK_OK);
    }
    // Each connection saw the application say goodbye to the previous one.
    EXPECT_TRUE(App.Process->WaitForLine("client 3 (127.0.0.1:"));
    EXPECT_EQ(Losses.Losses(), 0);
    // The counter covers the handle's whole life, across all three rounds.
    EXPECT_EQ(Counters(Handle).connections_opened, 3u);
    QuatMsg Last{};
    // The last message stays readable after the close and equals the last frame delivered.
    EXPECT_EQ(kivamot_ws_sdk_get_last_msg(Handle, &Last), KIVAMOT_WS_SDK_OK);
    EXPECT_FLOAT_EQ(Last.trans[2], Poses.Frames().back().Record.trans[2]);
}

TEST(SdkAgainstCaptureApp, DroppedConnectionIsALossAndReconnectWorks)
{
    // The application drops each client 0.2 s after it connects.
    const FCaptureApp App = StartCaptureApp({"--rate", "200", "--disconnect-after", "0.2"});
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    FPoseRecorder Poses(Handle);
    FLossRecorder Losses(Handle);
    for (int Round = 1; Round <= 2; ++Round)
    {
        ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
        // Each round adds one loss, so after round 2 two losses must have been reported.
        ASSERT_TRUE(Losses.WaitForLosses(Round)) << App.Process->Output();
    }
    EXPECT_EQ(Losses.Losses(), 2);
    EXPECT_GT(Poses.Size(), 0u);
}

// Dropped samples show up as sequence gaps; spoilt rotations are delivered as they came, for the
// receiver to reject; neither disturbs the order.
TEST(SdkAgainstCaptureApp, InjectedDropsAndBadRotationsArriveAsSent)
{
    // At 500 Hz the application leaves out every 4th sample and spoils one rotation in every 5th.
    const FCaptureApp App = StartCaptureApp({"--rate", "500", "--drop-every", "4", "--bad-quat-every", "5"});
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    FPoseRecorder Poses(Handle);
    ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
    ASSERT_TRUE(Poses.WaitForFrames(100));
    kivamot_ws_sdk_close(Handle);
    const std::vector<FReceivedFrame> Frames = Poses.Frames();
    uint64_t Missing = 0;
    int Spoilt = 0;
    for (size_t Index = 0; Index < Frames.size(); ++Index)
    {
        const uint64_t Sequence = Frames[Index].Sequence;
        // Dropped samples are sequences 3, 7, 11 and so on, where (Sequence + 1) is a multiple of
        // 4; none of them may arrive.
        EXPECT_NE((Sequence + 1) % 4, 0u) << "a dropped sample was sent";
        if (Index > 0)
        {
            ASSERT_GT(Sequence, Frames[Index - 1].Sequence);
            // Every skipped sequence counts: frames 2 then 4 add 1.
            Missing += Sequence - Frames[Index - 1].Sequence - 1;
        }
        const bool bSpoilt = (Sequence + 1) % 5 == 0;
        // The spoilt joint moves each time. Sequence 4 spoils joint 1, sequence 9 joint 2,
        // wrapping at the joint count.
        const int Joint = static_cast<int>(((Sequence + 1) / 5) % KIVAMOT_WS_SDK_JOINT_COUNT);
        for (int Other = 0; Other < KIVAMOT_WS_SDK_JOINT_COUNT; ++Other)
        {
            // Only that joint in a spoilt sample may be unusable; every other rotation must stay
            // usable.
            EXPECT_EQ(IsUnusable(Frames[Index].Record.quat[Other]), bSpoilt && Other == Joint)
                << "sequence " << Sequence << " joint " << Other;
        }
        Spoilt += bSpoilt;
    }
    // These lower bounds show the injections really happened during the 100 frames.
    EXPECT_GT(Spoilt, 10);
    EXPECT_GT(Missing, 20u);
    // The SDK's gap counter must agree exactly with the gaps counted here.
    EXPECT_EQ(Counters(Handle).sequence_gaps, Missing);
}

// A stalled application is alive: no loss, and the stream resumes where it stopped.
TEST(SdkAgainstCaptureApp, StallIsNotALoss)
{
    // The application pauses for 0.6 s after streaming for 0.3 s.
    const FCaptureApp App = StartCaptureApp({"--rate", "200", "--stall-after", "0.3", "--stall-for", "0.6"});
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    FPoseRecorder Poses(Handle);
    FLossRecorder Losses(Handle);
    ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
    ASSERT_TRUE(App.Process->WaitForLine("stall over"));
    // Frames counted when the stall ends; twenty more must follow.
    const size_t AtResume = Poses.Size();
    ASSERT_TRUE(Poses.WaitForFrames(AtResume + 20));
    const std::vector<FReceivedFrame> Frames = Poses.Frames();
    double LongestPause = 0.0;
    for (size_t Index = 1; Index < Frames.size(); ++Index)
    {
        // The pause must not skip any samples; the stream resumes at the next sequence.
        ASSERT_EQ(Frames[Index].Sequence, Frames[Index - 1].Sequence + 1) << "the stall consumed samples";
        LongestPause = std::max(LongestPause, Frames[Index].CaptureSeconds - Frames[Index - 1].CaptureSeconds);
    }
    // Capture times more than 0.5 s apart show the 0.6 s stall fell inside this connection.
    ASSERT_GT(LongestPause, 0.5) << "precondition: the stall happened while connected";
    EXPECT_EQ(Losses.Losses(), 0);
    EXPECT_EQ(Counters(Handle).sequence_gaps, 0u);
}

TEST(SdkAgainstCaptureApp, JitterKeepsOrder)
{
    // At 500 Hz samples are 2 ms apart, so 8 ms of jitter shuffles send times across several
    // samples.
    const FCaptureApp App = StartCaptureApp({"--rate", "500", "--jitter-ms", "8"});
    ASSERT_NE(App.Port, 0);
    FSdkHandle Handle;
    FPoseRecorder Poses(Handle);
    ASSERT_EQ(OpenLocal(Handle, App.Port), KIVAMOT_WS_SDK_OK);
    ASSERT_TRUE(Poses.WaitForFrames(100));
    kivamot_ws_sdk_close(Handle);
    const std::vector<FReceivedFrame> Frames = Poses.Frames();
    for (size_t Index = 1; Index < Frames.size(); ++Index)
    {
        // Despite the jitter, sequences still arrive one after another with none missing.
        ASSERT_EQ(Frames[Index].Sequence, Frames[Index - 1].Sequence + 1);
    }
}
} // namespace kivamot::test
