/*
 * Turns the capture protocol's messages into byte arrays and back: hello, welcome, pose frame,
 * registration and registration reply. Each encoder writes its fields in a fixed order through
 * FWriter, and the matching decoder reads them back in the same order through FReader. The bytes
 * are copied straight from host memory, so the static_asserts pin the byte order and the point
 * size the layout relies on. Every decoder first checks the message length, and the tag where the
 * message has one, and returns nullopt on a mismatch. These checks come before any read, because
 * the reader itself never looks at how much data is left.
 */
#include "KivamotCaptureProtocol.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kivamot::capture_protocol
{
// Every field is little-endian; on the little-endian hosts we build for that is a plain copy.
static_assert(std::endian::native == std::endian::little, "the wire format is copied as host bytes");
static_assert(sizeof(KivamotFloat3) == 12, "a point is three packed floats on the wire");

namespace
{
// Copies each value's in-memory bytes to the cursor and moves the cursor past them. The caller
// must give it room for everything written, since it checks no bounds.
class FWriter
{
public:
    explicit FWriter(uint8_t* Out) : Cursor(Out) {}

    template <typename T>
    void Put(const T& Value)
    {
        std::memcpy(Cursor, &Value, sizeof(T));
        Cursor += sizeof(T);
    }

    void PutBytes(const void* Data, size_t Size)
    {
        std::memcpy(Cursor, Data, Size);
        Cursor += Size;
    }

private:
    uint8_t* Cursor;
};

// Reads values back as raw bytes in the order they were written. It relies on the decoder having
// checked the span's length beforehand.
class FReader
{
public:
    explicit FReader(std::span<const uint8_t> In) : Cursor(In.data()) {}

    template <typename T>
    T Get()
    {
        T Value;
        std::memcpy(&Value, Cursor, sizeof(T));
        Cursor += sizeof(T);
        return Value;
    }

    void GetBytes(void* Out, size_t Size)
    {
        std::memcpy(Out, Cursor, Size);
        Cursor += Size;
    }

private:
    const uint8_t* Cursor;
};

// Only space through tilde pass, so control bytes and any byte above 0x7e fail. An empty string
// passes.
bool IsPrintableAscii(std::string_view Text)
{
    return std::all_of(Text.begin(), Text.end(), [](char C) { return C >= 0x20 && C <= 0x7e; });
}
} // namespace

// A span shorter than the tag returns false, so memcmp never reads past the data.
bool HasTag(std::span<const uint8_t> Bytes, const std::array<char, 4>& Tag)
{
    return Bytes.size() >= Tag.size() && std::memcmp(Bytes.data(), Tag.data(), Tag.size()) == 0;
}

// True only for a permutation of lower-case x, y and z. For example, "zxy" sorts to "xyz" and
// passes, while "xxz" stays "xxz" and fails.
bool IsAxisOrder(std::string_view Text)
{
    if (Text.size() != 3)
    {
        return false;
    }
    std::string Sorted(Text);
    std::sort(Sorted.begin(), Sorted.end());
    return Sorted == "xyz";
}

std::vector<uint8_t> EncodeHello(const FHello& Hello)
{
    // The fixed part plus the AppId text. The text's length goes out as a uint32 just before the
    // text.
    std::vector<uint8_t> Out(HelloFixedBytes + Hello.AppId.size());
    FWriter Writer(Out.data());
    Writer.PutBytes(HelloTag.data(), HelloTag.size());
    Writer.Put(Hello.Revision);
    Writer.Put(Hello.CoordinateSpace);
    Writer.Put(static_cast<uint32_t>(Hello.AppId.size()));
    Writer.PutBytes(Hello.AppId.data(), Hello.AppId.size());
    return Out;
}

std::optional<FHello> DecodeHello(std::span<const uint8_t> Bytes)
{
    // Checking the size first guarantees that the fixed fields after the tag exist before the
    // reader reaches them.
    if (Bytes.size() < HelloFixedBytes || !HasTag(Bytes, HelloTag))
    {
        return std::nullopt;
    }
    FReader Reader(Bytes.subspan(HelloTag.size()));
    FHello Hello;
    Hello.Revision = Reader.Get<int64_t>();
    Hello.CoordinateSpace = Reader.Get<uint32_t>();
    const uint32_t AppIdBytes = Reader.Get<uint32_t>();
    // The length field must account for exactly the bytes that remain. A truncated AppId, trailing
    // bytes, an empty AppId or one over MaxAppIdBytes all fail.
    if (AppIdBytes == 0 || AppIdBytes > MaxAppIdBytes || Bytes.size() != HelloFixedBytes + AppIdBytes)
    {
        return std::nullopt;
    }
    Hello.AppId.resize(AppIdBytes);
    Reader.GetBytes(Hello.AppId.data(), AppIdBytes);
    if (!IsPrintableAscii(Hello.AppId))
    {
        return std::nullopt;
    }
    return Hello;
}

std::array<uint8_t, WelcomeBytes> EncodeWelcome(const FWelcome& Welcome)
{
    // Value-initialised, so any byte the writer does not reach stays zero.
    std::array<uint8_t, WelcomeBytes> Out{};
    FWriter Writer(Out.data());
    Writer.PutBytes(WelcomeTag.data(), WelcomeTag.size());
    Writer.Put(Welcome.Revision);
    Writer.Put(Welcome.RateHz);
    return Out;
}

std::optional<FWelcome> DecodeWelcome(std::span<const uint8_t> Bytes)
{
    // The size must match exactly. A longer message that starts with the welcome tag is still
    // rejected.
    if (Bytes.size() != WelcomeBytes || !HasTag(Bytes, WelcomeTag))
    {
        return std::nullopt;
    }
    FReader Reader(Bytes.subspan(WelcomeTag.size()));
    FWelcome Welcome;
    Welcome.Revision = Reader.Get<int64_t>();
    Welcome.RateHz = Reader.Get<uint32_t>();
    return Welcome;
}

// A pose frame carries no tag. The span's fixed extent guarantees the writer has exactly
// PoseFrameBytes to fill.
void EncodePoseFrame(const FPoseFrame& Frame, std::span<uint8_t, PoseFrameBytes> Out)
{
    FWriter Writer(Out.data());
    Writer.PutBytes(&Frame.Record, QuatMsgBytes);
    Writer.Put(Frame.Sequence);
    Writer.Put(Frame.CaptureSeconds);
}

std::optional<FPoseFrame> DecodePoseFrame(std::span<const uint8_t> Bytes)
{
    // Without a tag, the exact length is the only thing that tells a pose frame apart.
    if (Bytes.size() != PoseFrameBytes)
    {
        return std::nullopt;
    }
    FReader Reader(Bytes);
    FPoseFrame Frame;
    Reader.GetBytes(&Frame.Record, QuatMsgBytes);
    Frame.Sequence = Reader.Get<uint64_t>();
    Frame.CaptureSeconds = Reader.Get<double>();
    return Frame;
}

std::array<uint8_t, RegistrationBytes> EncodeRegistration(const FRegistration& Registration)
{
    std::array<uint8_t, RegistrationBytes> Out{};
    FWriter Writer(Out.data());
    Writer.PutBytes(RegistrationTag.data(), RegistrationTag.size());
    Writer.Put(Registration.Id);
    Writer.Put(Registration.LeftFootVertexCount);
    Writer.Put(Registration.RightFootVertexCount);
    Writer.PutBytes(Registration.AxisOrder.data(), 3);
    // A pad byte after the three axis letters, always written as zero.
    Writer.Put(uint8_t{0});
    for (const KivamotFloat3& Point : Registration.Joints)
    {
        Writer.Put(Point);
    }
    for (const KivamotFloat3& Point : Registration.SolePoints)
    {
        Writer.Put(Point);
    }
    return Out;
}

std::optional<FRegistration> DecodeRegistration(std::span<const uint8_t> Bytes)
{
    if (Bytes.size() != RegistrationBytes || !HasTag(Bytes, RegistrationTag))
    {
        return std::nullopt;
    }
    FReader Reader(Bytes.subspan(RegistrationTag.size()));
    FRegistration Registration;
    Registration.Id = Reader.Get<uint32_t>();
    Registration.LeftFootVertexCount = Reader.Get<uint32_t>();
    Registration.RightFootVertexCount = Reader.Get<uint32_t>();
    Reader.GetBytes(Registration.AxisOrder.data(), 3);
    // The pad byte is read and discarded whatever its value.
    Reader.Get<uint8_t>();
    for (KivamotFloat3& Point : Registration.Joints)
    {
        Point = Reader.Get<KivamotFloat3>();
    }
    for (KivamotFloat3& Point : Registration.SolePoints)
    {
        Point = Reader.Get<KivamotFloat3>();
    }
    return Registration;
}

std::array<uint8_t, RegistrationReplyBytes> EncodeRegistrationReply(const FRegistrationReply& Reply)
{
    std::array<uint8_t, RegistrationReplyBytes> Out{};
    FWriter Writer(Out.data());
    Writer.PutBytes(RegistrationReplyTag.data(), RegistrationReplyTag.size());
    Writer.Put(Reply.Id);
    Writer.Put(Reply.Status);
    return Out;
}

std::optional<FRegistrationReply> DecodeRegistrationReply(std::span<const uint8_t> Bytes)
{
    if (Bytes.size() != RegistrationReplyBytes || !HasTag(Bytes, RegistrationReplyTag))
    {
        return std::nullopt;
    }
    FReader Reader(Bytes.subspan(RegistrationReplyTag.size()));
    FRegistrationReply Reply;
    Reply.Id = Reader.Get<uint32_t>();
    Reply.Status = Reader.Get<int32_t>();
    return Reply;
}
} // namespace kivamot::capture_protocol
