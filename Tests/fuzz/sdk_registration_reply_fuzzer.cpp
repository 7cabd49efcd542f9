// Arbitrary bytes as a registration reply from the capture application, and as the registration the
// application reads from a client. Each decodes only at its exact length behind its tag, and what
// decodes re-encodes to the same bytes (the registration's one padding byte aside, which is written
// as zero). Anything else, or a crash, fails.
#include "KivamotCaptureProtocol.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace protocol = kivamot::capture_protocol;

namespace
{
[[noreturn]] void Fail(const char* Why)
{
    std::fprintf(stderr, "fuzz_sdk_registration_reply: %s\n", Why);
    __builtin_trap();
}

// Offset of the zero byte after the three axis letters.
constexpr size_t RegistrationPaddingOffset = 19;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    const std::span<const uint8_t> Bytes(Data, Size);
    const std::optional<protocol::FRegistrationReply> Reply = protocol::DecodeRegistrationReply(Bytes);
    if (Reply.has_value() !=
        (Size == protocol::RegistrationReplyBytes && protocol::HasTag(Bytes, protocol::RegistrationReplyTag)))
    {
        Fail("a reply is its tag and its exact length");
    }
    if (Reply)
    {
        const auto Again = protocol::EncodeRegistrationReply(*Reply);
        if (std::memcmp(Again.data(), Data, Size) != 0)
        {
            Fail("a reply does not re-encode to its own bytes");
        }
    }

    const std::optional<protocol::FRegistration> Registration = protocol::DecodeRegistration(Bytes);
    if (Registration.has_value() !=
        (Size == protocol::RegistrationBytes && protocol::HasTag(Bytes, protocol::RegistrationTag)))
    {
        Fail("a registration is its tag and its exact length");
    }
    if (Registration)
    {
        auto Again = protocol::EncodeRegistration(*Registration);
        if (Again[RegistrationPaddingOffset] != 0)
        {
            Fail("the padding byte is not written as zero");
        }
        Again[RegistrationPaddingOffset] = Data[RegistrationPaddingOffset];
        if (std::memcmp(Again.data(), Data, Size) != 0)
        {
            Fail("a registration does not re-encode to its own bytes");
        }
        // The application's check of the axis order must take any three bytes.
        protocol::IsAxisOrder(std::string_view(Registration->AxisOrder.data(), Registration->AxisOrder.size()));
    }
    return 0;
}
