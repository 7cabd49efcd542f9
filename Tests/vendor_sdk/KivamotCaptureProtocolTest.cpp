/*
 * Checks the capture protocol's encoders and decoders against fixed byte layouts. A pose frame and
 * a hello are encoded, inspected at known offsets and decoded back. Each decoder is then fed
 * truncated, padded, mistyped or inconsistent input and must return an empty optional, and the
 * axis-order check must accept exactly the six permutations of lowercase xyz.
 */
#include "KivamotCaptureProtocol.h"

#include <gtest/gtest.h>

#include <cstring>

namespace kivamot::capture_protocol
{
namespace
{
// Copies the characters of Text into a byte vector, so string literals can stand in for received
// messages.
std::vector<uint8_t> Bytes(std::string_view Text)
{
    return {Text.begin(), Text.end()};
}
} // namespace

// The byte layout other implementations rely on (docs/capture-protocol.md), checked byte by byte.
TEST(CaptureProtocol, PoseFrameIsTheRecordThenSequenceThenCaptureTime)
{
    FPoseFrame Frame;
    Frame.Record.trans[0] = 1.5f;
    Frame.Record.quat[23][3] = -2.0f;
    Frame.Sequence = 0x0102030405060708ull;
    Frame.CaptureSeconds = 0.25;
    std::array<uint8_t, PoseFrameBytes> Out{};
    EncodePoseFrame(Frame, Out);
    // The layout traced: trans is 3 floats (12 bytes) and quat is 24 rows of 16 bytes, so the
    // record ends at 396. The sequence then fills bytes 396 to 403 and the capture time 404 to
    // 411.
    ASSERT_EQ(Out.size(), 412u);
    const uint8_t OnePointFive[] = {0x00, 0x00, 0xc0, 0x3f};
    EXPECT_EQ(std::memcmp(Out.data(), OnePointFive, 4), 0);
    const uint8_t MinusTwo[] = {0x00, 0x00, 0x00, 0xc0};
    // quat[23][3] sits after 12 bytes of trans, 23 full rows of 16 and three floats, at offset
    // 392.
    EXPECT_EQ(std::memcmp(Out.data() + 12 + 16 * 23 + 12, MinusTwo, 4), 0);
    // Little-endian order puts the lowest byte 0x08 first and the highest byte 0x01 last.
    EXPECT_EQ(Out[396], 0x08);
    EXPECT_EQ(Out[403], 0x01);
    const uint8_t Quarter[] = {0, 0, 0, 0, 0, 0, 0xd0, 0x3f};
    EXPECT_EQ(std::memcmp(Out.data() + 404, Quarter, 8), 0);
    const std::optional<FPoseFrame> Back = DecodePoseFrame(Out);
    ASSERT_TRUE(Back);
    EXPECT_EQ(Back->Sequence, Frame.Sequence);
    EXPECT_EQ(Back->Record.quat[23][3], -2.0f);
}

TEST(CaptureProtocol, HelloCarriesRevisionSpaceAndAppId)
{
    const std::vector<uint8_t> Hello = EncodeHello({KIVAMOT_WS_SDK_PROTOCOL_REVISION, 5, "tovrik_app"});
    // A 4-byte tag, 8-byte revision, 4-byte space and 4-byte length, then the 10 id bytes: 4 + 8 +
    // 4 + 4 + 10 = 30.
    ASSERT_EQ(Hello.size(), 30u);
    EXPECT_EQ(std::string(Hello.begin(), Hello.begin() + 4), "HELO");
    EXPECT_EQ(Hello[4], 1);  // revision, little-endian i64
    EXPECT_EQ(Hello[12], 5); // coordinate space, u32
    EXPECT_EQ(Hello[16], 10); // app id length, u32
    EXPECT_EQ(std::string(Hello.begin() + 20, Hello.end()), "tovrik_app");
    const std::optional<FHello> Back = DecodeHello(Hello);
    ASSERT_TRUE(Back);
    EXPECT_EQ(Back->AppId, "tovrik_app");
    EXPECT_EQ(Back->CoordinateSpace, 5u);
}

// Decoders are the first to touch bytes from the network: every wrong length or content is refused
// before a field is read.
TEST(CaptureProtocol, RefusesMalformedMessages)
{
    std::vector<uint8_t> Hello = EncodeHello({1, 5, "tovrik_app"});
    std::vector<uint8_t> Short(Hello.begin(), Hello.end() - 1);
    std::vector<uint8_t> Long = Hello;
    Long.push_back('x');
    // The literal is split so that "app" is not read as more hex digits of the \x1b escape; an id
    // holding a control byte must be refused.
    std::vector<uint8_t> Control = EncodeHello({1, 5, "tovrik\x1b"
                                                       "app"});
    std::vector<uint8_t> Huge = EncodeHello({1, 5, std::string(MaxAppIdBytes + 1, 'a')});
    std::vector<uint8_t> Empty = EncodeHello({1, 5, ""});
    std::vector<uint8_t> LyingLength = Hello;
    // The length field now claims 200 id bytes while only 10 follow.
    LyingLength[16] = 200;
    for (const auto& Bad : {Short, Long, Control, Huge, Empty, LyingLength, Bytes("HEL"), Bytes("")})
    {
        EXPECT_FALSE(DecodeHello(Bad)) << std::string(Bad.begin(), Bad.end());
    }
    // An id of exactly MaxAppIdBytes is still accepted, so the limit is inclusive.
    EXPECT_TRUE(DecodeHello(EncodeHello({1, 5, std::string(MaxAppIdBytes, 'a')})));

    const auto Welcome = EncodeWelcome({1, 60});
    EXPECT_FALSE(DecodeWelcome(std::span(Welcome).first(15)));
    EXPECT_FALSE(DecodeWelcome(Bytes("WLCX012345678901")));
    const auto Registration = EncodeRegistration({});
    EXPECT_FALSE(DecodeRegistration(std::span(Registration).first(451)));
    const auto Reply = EncodeRegistrationReply({3, 0});
    EXPECT_FALSE(DecodeRegistrationReply(std::span(Reply).first(11)));
    EXPECT_FALSE(DecodeRegistrationReply(Registration));
    // These 411 bytes are one short of a pose frame.
    EXPECT_FALSE(DecodePoseFrame(std::span(Registration).first(411)));
}

TEST(CaptureProtocol, KnowsAxisOrders)
{
    for (const char* Good : {"xyz", "xzy", "yxz", "yzx", "zxy", "zyx"})
    {
        EXPECT_TRUE(IsAxisOrder(Good)) << Good;
    }
    for (const char* Bad : {"", "xy", "xxz", "xyzz", "XYZ"})
    {
        EXPECT_FALSE(IsAxisOrder(Bad)) << Bad;
    }
}
} // namespace kivamot::capture_protocol
