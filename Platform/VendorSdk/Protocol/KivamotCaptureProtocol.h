// The capture protocol's wire messages, shared by the SDK and the capture application.
// docs/capture-protocol.md is the description; this file is its one encoder and decoder. Plain C++:
// no socket code here, so both sides and their tests can use it without the WebSocket library.
#pragma once

#include "kivamot_ws_sdk.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kivamot::capture_protocol
{
inline constexpr std::string_view WebSocketPath = "/kivamot";
inline constexpr std::string_view SubProtocol = "kivamot.capture.v1";
inline constexpr uint16_t DefaultPort = 7690;

// Longest app id a hello may carry; the app prints it, so it must also be printable ASCII.
inline constexpr size_t MaxAppIdBytes = 64;

// Both ends refuse messages above this size by closing with 1009 (message too big).
inline constexpr size_t MaxMessageBytes = 64 * 1024;

inline constexpr size_t QuatMsgBytes = 396;
inline constexpr size_t PoseFrameBytes = QuatMsgBytes + 8 + 8;
inline constexpr size_t HelloFixedBytes = 20; // tag, revision, coordinate space, app id length
inline constexpr size_t WelcomeBytes = 16;
inline constexpr size_t RegistrationBytes = 452;
inline constexpr size_t RegistrationReplyBytes = 12;

// Control messages start with a four-letter ASCII tag; pose frames carry none and are told apart by
// their length, which no control message shares.
inline constexpr std::array<char, 4> HelloTag = {'H', 'E', 'L', 'O'};
inline constexpr std::array<char, 4> WelcomeTag = {'W', 'L', 'C', 'M'};
inline constexpr std::array<char, 4> RegistrationTag = {'S', 'K', 'R', 'G'};
inline constexpr std::array<char, 4> RegistrationReplyTag = {'S', 'K', 'R', 'P'};

// WebSocket close codes. 1000 to 1011 keep their RFC 6455 meaning.
enum class ECloseCode : uint16_t
{
    Normal = 1000,
    GoingAway = 1001,      // the capture application is shutting down
    MessageTooBig = 1009,
    BadHello = 4000,       // hello malformed, or its app id empty, too long or not printable
    BadRevision = 4001,    // hello carries a protocol revision this application does not speak
    HelloTimeout = 4002,   // no hello within HelloTimeoutSeconds of the WebSocket handshake
    ProtocolError = 4003,  // text frame, unknown tag or wrongly sized control message from the client
};

inline constexpr double HelloTimeoutSeconds = 2.0;

enum class ERegistrationStatus : int32_t
{
    Accepted = 0,
    NonFiniteValue = 1, // a joint or sole coordinate is NaN or infinite
    BadAxisOrder = 2,   // axis order is not a permutation of "xyz"
};

struct FHello
{
    int64_t Revision = 0;
    uint32_t CoordinateSpace = 0;
    std::string AppId; // 1 .. MaxAppIdBytes bytes
};

struct FWelcome
{
    int64_t Revision = 0;
    uint32_t RateHz = 0; // nominal stream rate
};

struct FPoseFrame
{
    QuatMsg Record{};
    uint64_t Sequence = 0;      // +1 per sample taken; a gap means samples the application did not send
    double CaptureSeconds = 0;  // capture machine's monotonic clock when the sample was sent
};

struct FRegistration
{
    uint32_t Id = 0;                  // per connection, from 1
    uint32_t LeftFootVertexCount = 0; // informational: how many vertices the sole points came from
    uint32_t RightFootVertexCount = 0;
    std::array<char, 3> AxisOrder{};  // as the client gave it; the application checks it
    std::array<KivamotFloat3, KIVAMOT_WS_SDK_JOINT_COUNT> Joints{};            // metres, caller's axes
    std::array<KivamotFloat3, KIVAMOT_WS_SDK_FOOT_POINT_COUNT> SolePoints{};   // metres, caller's axes
};

struct FRegistrationReply
{
    uint32_t Id = 0;
    int32_t Status = 0; // ERegistrationStatus
};

std::vector<uint8_t> EncodeHello(const FHello& Hello);
std::array<uint8_t, WelcomeBytes> EncodeWelcome(const FWelcome& Welcome);
void EncodePoseFrame(const FPoseFrame& Frame, std::span<uint8_t, PoseFrameBytes> Out);
std::array<uint8_t, RegistrationBytes> EncodeRegistration(const FRegistration& Registration);
std::array<uint8_t, RegistrationReplyBytes> EncodeRegistrationReply(const FRegistrationReply& Reply);

// Decoders check the tag and the exact length before reading a field; nullopt on any mismatch.
// DecodeHello also enforces the app id rules (1 .. MaxAppIdBytes printable ASCII bytes).
std::optional<FHello> DecodeHello(std::span<const uint8_t> Bytes);
std::optional<FWelcome> DecodeWelcome(std::span<const uint8_t> Bytes);
std::optional<FPoseFrame> DecodePoseFrame(std::span<const uint8_t> Bytes);
std::optional<FRegistration> DecodeRegistration(std::span<const uint8_t> Bytes);
std::optional<FRegistrationReply> DecodeRegistrationReply(std::span<const uint8_t> Bytes);

bool HasTag(std::span<const uint8_t> Bytes, const std::array<char, 4>& Tag);

// True when Text is exactly three characters, a permutation of "xyz".
bool IsAxisOrder(std::string_view Text);
} // namespace kivamot::capture_protocol
