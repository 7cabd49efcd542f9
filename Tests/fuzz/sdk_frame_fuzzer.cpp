// Arbitrary bytes as one binary message from the capture application, classified and decoded as the
// SDK's receiving thread does. A pose frame is exactly 412 bytes and re-encodes to the very same
// bytes; a welcome is exactly 16 bytes with its tag and re-encodes the same; no control message has a
// pose frame's length. Anything else, or a crash, fails.
#include "KivamotCaptureProtocol.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace protocol = kivamot::capture_protocol;

namespace
{
[[noreturn]] void Fail(const char* Why)
{
    std::fprintf(stderr, "fuzz_sdk_frame: %s\n", Why);
    __builtin_trap();
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::span<const uint8_t> Bytes(Data, Size);
    const std::optional<protocol::FPoseFrame> Frame = protocol::DecodePoseFrame(Bytes);
    if (Frame.has_value() != (Size == protocol::PoseFrameBytes))
    {
        Fail("a pose frame is told by its length alone");
    }
    if (Frame)
    {
        std::array<uint8_t, protocol::PoseFrameBytes> Again{};
        protocol::EncodePoseFrame(*Frame, Again);
        if (std::memcmp(Again.data(), Data, Size) != 0)
        {
            Fail("a pose frame does not re-encode to its own bytes");
        }
        if (protocol::DecodeWelcome(Bytes) || protocol::DecodeRegistrationReply(Bytes))
        {
            Fail("a control message has a pose frame's length");
        }
        return 0;
    }

    const std::optional<protocol::FWelcome> Welcome = protocol::DecodeWelcome(Bytes);
    if (Welcome.has_value() != (Size == protocol::WelcomeBytes && protocol::HasTag(Bytes, protocol::WelcomeTag)))
    {
        Fail("a welcome is its tag and its exact length");
    }
    if (Welcome)
    {
        const auto Again = protocol::EncodeWelcome(*Welcome);
        if (std::memcmp(Again.data(), Data, Size) != 0)
        {
            Fail("a welcome does not re-encode to its own bytes");
        }
    }
    return 0;
}
