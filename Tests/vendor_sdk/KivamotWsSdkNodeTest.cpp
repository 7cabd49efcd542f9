// The SDK against an independent implementation of the protocol on Node's `ws`: proves the client
// speaks standard WebSocket, and lets the peer send what a correct application never would.
#include "KivamotSdkTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <thread>

namespace kivamot::test
{
namespace
{
class SdkAgainstNodePeer : public testing::Test
{
protected:
    void SetUp() override
    {
        Peer = StartNodePeer();
        if (!Peer.Skip.empty())
        {
            GTEST_SKIP() << Peer.Skip;
        }
        ASSERT_NE(Peer.Port, 0) << Peer.Process->Output();
    }

    void Connect()
    {
        ASSERT_EQ(OpenLocal(Handle, Peer.Port), KIVAMOT_WS_SDK_OK) << Peer.Process->Output();
    }

    std::string Formatted(const KivamotFloat3& P)
    {
        char Text[64];
        std::snprintf(Text, sizeof(Text), "%.4f,%.4f,%.4f", P.x, P.y, P.z);
        return Text;
    }

    FNodePeer Peer;
    FSdkHandle Handle;
};
} // namespace

TEST_F(SdkAgainstNodePeer, HandshakeAndHelloAreUnderstood)
{
    Connect();
    EXPECT_TRUE(Peer.Process->WaitForLine("connected path=/kivamot subprotocol=kivamot.capture.v1"))
        << Peer.Process->Output();
    EXPECT_TRUE(Peer.Process->WaitForLine("hello app=tovrik_app space=5 revision=1 bytes=30")) << Peer.Process->Output();
}

// The peer builds each frame from its sequence number alone; every float must arrive as it wrote it.
TEST_F(SdkAgainstNodePeer, DeliversFramesWithTheirExactContents)
{
    FPoseRecorder Poses(Handle);
    Connect();
    ASSERT_TRUE(Peer.Command("send-poses 7 5"));
    ASSERT_TRUE(Poses.WaitForFrames(5));
    const std::vector<FReceivedFrame> Frames = Poses.Frames();
    for (size_t Index = 0; Index < Frames.size(); ++Index)
    {
        const FReceivedFrame& Frame = Frames[Index];
        const uint64_t Sequence = 7 + Index;
        EXPECT_EQ(Frame.Sequence, Sequence);
        EXPECT_EQ(Frame.CaptureSeconds, Sequence * 0.5);
        EXPECT_EQ(Frame.Record.trans[0], static_cast<float>(Sequence + 0.25));
        EXPECT_EQ(Frame.Record.trans[1], -1.5f);
        EXPECT_EQ(Frame.Record.trans[2], 2.0f);
        for (int Joint = 0; Joint < KIVAMOT_WS_SDK_JOINT_COUNT; ++Joint)
        {
            EXPECT_EQ(Frame.Record.quat[Joint][0], static_cast<float>(Joint / 100.0));
            EXPECT_EQ(Frame.Record.quat[Joint][1], static_cast<float>(-Joint / 200.0));
            EXPECT_EQ(Frame.Record.quat[Joint][2], static_cast<float>(Sequence / 1000.0));
            EXPECT_EQ(Frame.Record.quat[Joint][3], 1.0f);
        }
    }
}

// Short, long, empty and text frames, out-of-place and malformed control messages: each is dropped
// and counted, and the stream carries on around them.
TEST_F(SdkAgainstNodePeer, DropsAndCountsMalformedFrames)
{
    FPoseRecorder Poses(Handle);
    FLossRecorder Losses(Handle);
    Connect();
    for (const char* Command :
         {"send-pose 1", "send-bytes 411", "send-bytes 413", "send-bytes 0", "send-bytes 4096", "send-text hello",
          "send-hex 534b525001000000000000", "send-reply 99 0", "send-hex 574c434d0100000000000000003c0000",
          "send-reply 0 7", "send-pose 2"})
    {
        ASSERT_TRUE(Peer.Command(Command)) << Command << "\n" << Peer.Process->Output();
    }
    ASSERT_TRUE(Poses.WaitForFrames(2));
    const KivamotWsSdkCounters Totals = Counters(Handle);
    EXPECT_EQ(Totals.frames_received, 2u);
    EXPECT_EQ(Totals.frames_wrong_size, 4u); // 411, 413, 0 and 4096 bytes
    EXPECT_EQ(Totals.text_frames, 1u);
    EXPECT_EQ(Totals.malformed_messages, 4u); // short reply, unknown id, welcome again, unknown status
    EXPECT_EQ(Totals.sequence_gaps, 0u);
    const std::vector<FReceivedFrame> Frames = Poses.Frames();
    ASSERT_EQ(Frames.size(), 2u);
    EXPECT_EQ(Frames[0].Sequence, 1u);
    EXPECT_EQ(Frames[1].Sequence, 2u);
    EXPECT_EQ(Losses.Losses(), 0);
}

// The registration as another implementation reads it: ids, axis order, counts, joints and sole
// points at their documented offsets; its replies are matched to what was sent.
TEST_F(SdkAgainstNodePeer, RegistrationIsReadableAndRepliesAreMatched)
{
    Connect();
    const FCharacterFixture Fixture = FCharacterFixture::Make();
    std::array<KivamotFloat3, KIVAMOT_WS_SDK_FOOT_POINT_COUNT> Soles{};
    ASSERT_EQ(Fixture.Register(Handle, Soles.data(), Soles.size(), 1), KIVAMOT_WS_SDK_OK);
    const std::string Expected = "registration id=1 axes=xzy left=36 right=36 joint0=" + Formatted(Fixture.Joints[0]) +
                                 " joint15=" + Formatted(Fixture.Joints[15]) + " sole0=" + Formatted(Soles[0]) +
                                 " sole6=" + Formatted(Soles[6]) + " sole11=" + Formatted(Soles[11]);
    EXPECT_TRUE(Peer.Process->WaitForLine(Expected)) << Expected << "\n" << Peer.Process->Output();
    EXPECT_TRUE(WaitForCounters(Handle, [](const KivamotWsSdkCounters& C) { return C.registrations_accepted == 1; }));

    ASSERT_TRUE(Peer.Command("reply-registrations off"));
    ASSERT_EQ(Fixture.Register(Handle, Soles.data(), Soles.size(), 1), KIVAMOT_WS_SDK_OK);
    ASSERT_TRUE(Peer.Process->WaitForLine("registration id=2"));
    ASSERT_TRUE(Peer.Command("send-reply 2 1"));
    EXPECT_TRUE(WaitForCounters(Handle, [](const KivamotWsSdkCounters& C) { return C.registrations_rejected == 1; }));
    ASSERT_TRUE(Peer.Command("send-reply 2 0")); // answered already
    EXPECT_TRUE(WaitForCounters(Handle, [](const KivamotWsSdkCounters& C) { return C.malformed_messages == 1; }));
    EXPECT_EQ(Counters(Handle).registrations_accepted, 1u);
}

struct FRefusal
{
    const char* Name;
    std::string Setting;
    int32_t Result;
};

void PrintTo(const FRefusal& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SdkAgainstNodePeerRefusal : public SdkAgainstNodePeer, public testing::WithParamInterface<FRefusal>
{
};

TEST_P(SdkAgainstNodePeerRefusal, OpenReportsWhy)
{
    ASSERT_TRUE(Peer.Command(GetParam().Setting));
    EXPECT_EQ(OpenLocal(Handle, Peer.Port), GetParam().Result) << Peer.Process->Output();
    EXPECT_EQ(Counters(Handle).connections_opened, 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, SdkAgainstNodePeerRefusal,
                         testing::Values(FRefusal{"Revision", "refuse 4001", KIVAMOT_WS_SDK_E_REVISION},
                                         FRefusal{"BadHello", "refuse 4000", KIVAMOT_WS_SDK_E_REFUSED},
                                         FRefusal{"NoSubprotocol", "subprotocol off", KIVAMOT_WS_SDK_E_HANDSHAKE},
                                         FRefusal{"NoWelcome", "welcome off", KIVAMOT_WS_SDK_E_TIMEOUT},
                                         // The welcome carries revision 1 and a rate; anything else is
                                         // no capture application this SDK can follow.
                                         FRefusal{"WelcomeRevision0", "welcome-with 0 60", KIVAMOT_WS_SDK_E_HANDSHAKE},
                                         FRefusal{"WelcomeRevision2", "welcome-with 2 60", KIVAMOT_WS_SDK_E_HANDSHAKE},
                                         FRefusal{"WelcomeRevisionNegative", "welcome-with -1 60",
                                                  KIVAMOT_WS_SDK_E_HANDSHAKE},
                                         FRefusal{"WelcomeRateZero", "welcome-with 1 0", KIVAMOT_WS_SDK_E_HANDSHAKE}),
                         [](const testing::TestParamInfo<FRefusal>& Info) { return std::string(Info.param.Name); });

struct FPeerEnd
{
    const char* Name;
    std::string Command;
};

void PrintTo(const FPeerEnd& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SdkAgainstNodePeerEnd : public SdkAgainstNodePeer, public testing::WithParamInterface<FPeerEnd>
{
};

TEST_P(SdkAgainstNodePeerEnd, FiresExceptionCloseOnce)
{
    FLossRecorder Losses(Handle);
    Connect();
    ASSERT_TRUE(Peer.Command(GetParam().Command));
    ASSERT_TRUE(Losses.WaitForLosses(1));
    kivamot_ws_sdk_close(Handle);
    // Open again: the first connection's end must not be reported a second time meanwhile.
    Connect();
    kivamot_ws_sdk_close(Handle);
    EXPECT_EQ(Losses.Losses(), 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SdkAgainstNodePeerEnd,
                         testing::Values(FPeerEnd{"ClosingHandshake", "close 1001"},
                                         FPeerEnd{"NormalClose", "close 1000"}, FPeerEnd{"DroppedSocket", "terminate"}),
                         [](const testing::TestParamInfo<FPeerEnd>& Info) { return std::string(Info.param.Name); });

TEST_F(SdkAgainstNodePeer, UserCloseSendsANormalClose)
{
    FLossRecorder Losses(Handle);
    Connect();
    EXPECT_EQ(kivamot_ws_sdk_close(Handle), KIVAMOT_WS_SDK_OK);
    EXPECT_TRUE(Peer.Process->WaitForLine("closed code=1000")) << Peer.Process->Output();
    EXPECT_EQ(Losses.Losses(), 0);
}

// The peer chooses the sequence numbers, up to the last u64. The gap counter must only grow, and a
// sequence that goes back (which a correct application never sends) is no gap at all.
TEST_F(SdkAgainstNodePeer, SequenceGapsNeverOverflow)
{
    constexpr uint64_t Max = UINT64_MAX;
    struct FStep
    {
        const char* Sequence;
        uint64_t Gaps; // the counter after this frame
    };
    const FStep Steps[] = {{"0", 0}, {"2", 1}, {"18446744073709551615", Max - 2}, {"5", Max - 2}, {"10", Max}, {"11", Max}};
    FPoseRecorder Poses(Handle);
    Connect();
    size_t Sent = 0;
    for (const FStep& Step : Steps)
    {
        ASSERT_TRUE(Peer.Command(std::string("send-pose ") + Step.Sequence)) << Peer.Process->Output();
        ASSERT_TRUE(Poses.WaitForFrames(++Sent));
        EXPECT_EQ(Counters(Handle).sequence_gaps, Step.Gaps) << "after sequence " << Step.Sequence;
    }
}

// A peer that streams but never reads: registrations pile up behind a full TCP window. The SDK keeps
// only a bounded queue, says so when it is full, and takes registrations again once the peer reads.
TEST_F(SdkAgainstNodePeer, WriteQueueIsBoundedWhenThePeerStopsReading)
{
    Connect();
    ASSERT_TRUE(Peer.Command("reply-registrations off"));
    ASSERT_TRUE(Peer.Command("stop-reading"));
    const FCharacterFixture Fixture = FCharacterFixture::Make();
    // Far more than loopback's socket buffers hold (a registration is 452 bytes on the wire).
    constexpr int MaxCalls = 100000;
    // The queue can be full for a moment while the I/O thread still moves messages into the socket's
    // buffers; it stays full only once those are full too, because nobody reads. Keep sending until
    // ten tries over 200 ms all find it full.
    int32_t Result = KIVAMOT_WS_SDK_OK;
    uint64_t Accepted = 0;
    int FullInARow = 0;
    for (int Call = 0; Call < MaxCalls && FullInARow < 10 && (Result == KIVAMOT_WS_SDK_OK || Result == KIVAMOT_WS_SDK_E_QUEUE_FULL); ++Call)
    {
        Result = Fixture.Register(Handle, nullptr, 0, 0);
        Accepted += Result == KIVAMOT_WS_SDK_OK ? 1 : 0;
        FullInARow = Result == KIVAMOT_WS_SDK_E_QUEUE_FULL ? FullInARow + 1 : 0;
        if (Result == KIVAMOT_WS_SDK_E_QUEUE_FULL)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ASSERT_EQ(FullInARow, 10) << "after " << Accepted << " registrations, the last answer " << Result;
    EXPECT_EQ(Counters(Handle).registrations_sent, Accepted);
    // Full stays full while nobody reads.
    EXPECT_EQ(Fixture.Register(Handle, nullptr, 0, 0), KIVAMOT_WS_SDK_E_QUEUE_FULL);

    ASSERT_TRUE(Peer.Command("resume-reading"));
    const auto Deadline = std::chrono::steady_clock::now() + ProcessTimeout;
    while ((Result = Fixture.Register(Handle, nullptr, 0, 0)) == KIVAMOT_WS_SDK_E_QUEUE_FULL &&
           std::chrono::steady_clock::now() < Deadline)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(Result, KIVAMOT_WS_SDK_OK);
    EXPECT_EQ(Counters(Handle).connections_lost, 0u);
}
} // namespace kivamot::test
