// The exported C functions and the handle behind them: argument checks, callback registration,
// message dispatch and counters. The socket work is FKivamotWsTransport's.
#include "kivamot_ws_sdk.h"
#include "kivamot_ws_sdk_diagnostics.h"

#include "KivamotCaptureProtocol.h"
#include "KivamotFootSole.h"
#include "KivamotWsTransport.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <new>

namespace protocol = kivamot::capture_protocol;
using kivamot::sdk::FKivamotWsTransport;

namespace
{
// Longest host name DNS allows.
constexpr size_t MaxHostBytes = 253;
// Registrations still waiting for a reply; older ones are forgotten, and a late reply to one counts
// as malformed.
constexpr size_t MaxPendingRegistrations = 64;

// One registered callback. Invoke runs on the I/O thread; Set from any thread returns only once no
// invocation of the previous callback is running, except when Set is called from inside that very
// invocation (same thread), which could never wait for itself.
template <typename FFunction>
class TCallbackSlot
{
public:
    // Stores the new callback before waiting, so any invocation that starts afterwards uses it.
    // Only one already running can still hold the old callback, and Set waits for that one unless
    // it is called on the I/O thread, where the running call is on the caller's own stack and
    // would never finish.
    void Set(FFunction Function, void* User, bool bOnIoThread)
    {
        std::unique_lock Lock(Mutex);
        Current = Function;
        // A null Function also drops User, so the slot reads as empty and Invoke never passes on a
        // user pointer that belongs to a cleared callback.
        CurrentUser = Function ? User : nullptr;
        if (!bOnIoThread)
        {
            // The predicate is rechecked under Mutex after each notify from Invoke. When Set
            // returns, the caller may free whatever the old user pointer referred to.
            Idle.wait(Lock, [this] { return !bInFlight; });
        }
    }

    // Function and User are copied under the lock and the call is made with the lock released.
    // This lets the callback itself call Set, for example to clear itself, without deadlocking on
    // Mutex. The user pointer always comes last, which matches both callback typedefs.
    template <typename... FArgs>
    void Invoke(FArgs... Args)
    {
        FFunction Function;
        void* User;
        {
            std::lock_guard Lock(Mutex);
            Function = Current;
            User = CurrentUser;
            if (!Function)
            {
                return;
            }
            bInFlight = true;
        }
        Function(Args..., User);
        {
            std::lock_guard Lock(Mutex);
            // bInFlight is cleared under the lock before notify_all, so a waiting Set that wakes
            // up sees the new value.
            bInFlight = false;
        }
        Idle.notify_all();
    }

private:
    // Guards Current, CurrentUser and bInFlight.
    std::mutex Mutex;
    std::condition_variable Idle;
    FFunction Current = nullptr;
    void* CurrentUser = nullptr;
    // True from the moment the function is taken until it returns. A single flag is enough because
    // only the I/O thread invokes.
    bool bInFlight = false;
};

// A NaN or infinity in any component rejects the point.
bool IsFinite(const KivamotFloat3& Point)
{
    return std::isfinite(Point.x) && std::isfinite(Point.y) && std::isfinite(Point.z);
}

// A (pointer, count) array: null only when empty, every value finite.
bool IsPointArray(const KivamotFloat3* Points, size_t Count)
{
    // An empty array passes even with a null pointer, so a foot with no vertices may be given as
    // (null, 0).
    if (Count == 0)
    {
        return true;
    }
    if (Points == nullptr)
    {
        return false;
    }
    for (size_t Index = 0; Index < Count; ++Index)
    {
        if (!IsFinite(Points[Index]))
        {
            return false;
        }
    }
    return true;
}

// Saturates counts that do not fit the 32-bit registration fields: 5,000,000,000 vertices is sent
// as 4,294,967,295.
uint32_t ClampCount(size_t Count)
{
    return Count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(Count);
}

// Turns std::bad_alloc from the body into E_INTERNAL so that it never reaches a C caller. Because
// the function is noexcept, any other exception calls std::terminate.
template <typename FBody>
int32_t Guarded(FBody Body) noexcept
{
    try
    {
        return Body();
    }
    catch (const std::bad_alloc&)
    {
        return KIVAMOT_WS_SDK_E_INTERNAL;
    }
}
} // namespace

// The opaque handle of the C interface.
struct KivamotWsSdk final : kivamot::sdk::IKivamotWsTransportListener
{
    // Members are initialised in declaration order, so Transport, the last member, is built after
    // every field its I/O thread touches and receives this handle as its listener.
    KivamotWsSdk(CoordinateSpaceType InSpace, bool bVerbose) : Space(InSpace), Transport(*this, bVerbose) {}

    // IKivamotWsTransportListener interface, I/O thread
    void OnMessage(uint64_t ConnectionId, std::span<const uint8_t> Bytes, bool bText) override;
    void OnConnectionLost(uint64_t ConnectionId, const std::string& Why) override;

    // Updates sequence tracking, the last-record copy and the counters for one decoded pose frame,
    // then hands the record to the pose callback.
    void OnPoseFrame(uint64_t ConnectionId, const kivamot::capture_protocol::FPoseFrame& Frame);
    // Matches a reply to a pending registration by id and counts it as accepted, rejected or
    // malformed.
    void OnRegistrationReply(std::span<const uint8_t> Bytes);

    // Sent in every hello; fixed for the life of the handle.
    const CoordinateSpaceType Space;

    TCallbackSlot<KivamotPoseMsgCallback> PoseCallback;
    TCallbackSlot<KivamotExceptionCloseCallback> ExceptionCloseCallback;

    std::mutex LastMutex; // guards the Last* fields, read by get_last_msg from any thread
    // False until the first pose frame arrives. Until then get_last_msg and get_last_frame_info
    // return E_NO_DATA.
    bool bHasLast = false;
    QuatMsg LastRecord{};
    uint64_t LastSequence = 0;
    double LastCaptureSeconds = 0.0;

    // Sequence tracking of the current connection, I/O thread only.
    uint64_t SequenceConnectionId = 0;
    // Sequence number of the previous frame; it only has meaning while SequenceConnectionId
    // matches the incoming frame's connection.
    uint64_t PreviousSequence = 0;

    std::mutex RegistrationMutex; // guards NextRegistrationId and PendingRegistrations
    uint32_t NextRegistrationId = 1;
    // Ids that were sent and not yet answered, oldest at the front, at most
    // MaxPendingRegistrations of them.
    std::deque<uint32_t> PendingRegistrations;

    // Atomic so that get_counters can read them from any thread while the I/O thread and API
    // callers add to them.
    struct FCounters
    {
        std::atomic<uint64_t> FramesReceived{0};
        std::atomic<uint64_t> FramesWrongSize{0};
        std::atomic<uint64_t> TextFrames{0};
        std::atomic<uint64_t> MalformedMessages{0};
        std::atomic<uint64_t> SequenceGaps{0};
        std::atomic<uint64_t> RegistrationsSent{0};
        std::atomic<uint64_t> RegistrationsAccepted{0};
        std::atomic<uint64_t> RegistrationsRejected{0};
        std::atomic<uint64_t> ConnectionsOpened{0};
        std::atomic<uint64_t> ConnectionsLost{0};
    } Counters;

    // Last member: its I/O thread calls into everything above, so it must stop first.
    FKivamotWsTransport Transport;
};

// Classifies one message in this order: text, pose frame, registration reply, another known
// control tag, anything else. Pose decoding runs first, so a binary frame that decodes as a pose
// is never tested for a tag.
void KivamotWsSdk::OnMessage(uint64_t ConnectionId, std::span<const uint8_t> Bytes, bool bText)
{
    if (bText)
    {
        ++Counters.TextFrames;
    }
    else if (const std::optional<protocol::FPoseFrame> Frame = protocol::DecodePoseFrame(Bytes))
    {
        OnPoseFrame(ConnectionId, *Frame);
    }
    else if (protocol::HasTag(Bytes, protocol::RegistrationReplyTag))
    {
        OnRegistrationReply(Bytes);
    }
    else if (protocol::HasTag(Bytes, protocol::WelcomeTag) || protocol::HasTag(Bytes, protocol::HelloTag) ||
             protocol::HasTag(Bytes, protocol::RegistrationTag))
    {
        ++Counters.MalformedMessages; // a control message out of place
    }
    else
    {
        // Binary, not a pose frame, and no known tag.
        ++Counters.FramesWrongSize;
    }
}

void KivamotWsSdk::OnPoseFrame(uint64_t ConnectionId, const protocol::FPoseFrame& Frame)
{
    // The peer picks the numbers, up to the last u64: the gap is taken only going forward, and the
    // total stops at the top rather than wrapping, since counters only grow. Only this thread adds.
    if (ConnectionId == SequenceConnectionId && Frame.Sequence > PreviousSequence)
    {
        // Example: a previous sequence of 10 and a current one of 14 give 3 missing (11, 12, 13).
        // Consecutive numbers give 0.
        const uint64_t Missing = Frame.Sequence - PreviousSequence - 1;
        const uint64_t Total = Counters.SequenceGaps.load();
        // Saturating add: when Total + Missing would exceed UINT64_MAX, the counter stays at
        // UINT64_MAX.
        Counters.SequenceGaps.store(Missing > UINT64_MAX - Total ? UINT64_MAX : Total + Missing);
    }
    // A new connection id, or a sequence that did not move forward, only resets the baseline. So
    // the first frame of a connection, a repeat or a step back adds no gap.
    SequenceConnectionId = ConnectionId;
    PreviousSequence = Frame.Sequence;
    {
        // The Last* fields are updated before the callback runs, so get_last_frame_info called
        // from inside the pose callback reports this very record.
        std::lock_guard Lock(LastMutex);
        bHasLast = true;
        LastRecord = Frame.Record;
        LastSequence = Frame.Sequence;
        LastCaptureSeconds = Frame.CaptureSeconds;
    }
    ++Counters.FramesReceived;
    // Passes a pointer into Frame, which lives only for this call, so the record is valid only
    // during the callback.
    PoseCallback.Invoke(&Frame.Record);
}

void KivamotWsSdk::OnRegistrationReply(std::span<const uint8_t> Bytes)
{
    const std::optional<protocol::FRegistrationReply> Reply = protocol::DecodeRegistrationReply(Bytes);
    // Status must lie in the enum range from Accepted to BadAxisOrder. An undecodable reply or a
    // status outside that range counts as malformed and leaves the pending list unchanged.
    const bool bKnownStatus = Reply && Reply->Status >= static_cast<int32_t>(protocol::ERegistrationStatus::Accepted) &&
                              Reply->Status <= static_cast<int32_t>(protocol::ERegistrationStatus::BadAxisOrder);
    bool bPending = false;
    if (Reply && bKnownStatus)
    {
        std::lock_guard Lock(RegistrationMutex);
        // The deque holds at most 64 ids, so a linear search is cheap. Erasing the match makes a
        // second reply to the same id count as malformed.
        const auto Found = std::find(PendingRegistrations.begin(), PendingRegistrations.end(), Reply->Id);
        bPending = Found != PendingRegistrations.end();
        if (bPending)
        {
            PendingRegistrations.erase(Found);
        }
    }
    // Covers undecodable replies, unknown statuses, and ids that were never sent, were already
    // answered or were pushed out of the full pending list.
    if (!bPending)
    {
        ++Counters.MalformedMessages;
    }
    else if (Reply->Status == static_cast<int32_t>(protocol::ERegistrationStatus::Accepted))
    {
        ++Counters.RegistrationsAccepted;
    }
    else
    {
        // Any known status other than Accepted.
        ++Counters.RegistrationsRejected;
    }
}

// Both arguments are ignored: the loss is counted and the exception-close callback runs on the I/O
// thread.
void KivamotWsSdk::OnConnectionLost(uint64_t, const std::string&)
{
    ++Counters.ConnectionsLost;
    ExceptionCloseCallback.Invoke();
}

extern "C" {

KIVAMOT_WS_SDK_API KivamotWsSdk* kivamot_ws_sdk_new(CoordinateSpaceType space, bool verbose)
{
    try
    {
        // Constructing the handle also constructs its transport; catching every exception keeps
        // all of them from reaching the C caller.
        return new KivamotWsSdk(space, verbose);
    }
    catch (...)
    {
        return nullptr; // no memory or no thread
    }
}

KIVAMOT_WS_SDK_API void kivamot_ws_sdk_release(KivamotWsSdk* handle)
{
    if (handle == nullptr)
    {
        return;
    }
    // Both slots are cleared before shutdown so that no new callback starts. On any other thread,
    // Set also waits out a callback that is already running.
    const bool bOnIoThread = handle->Transport.IsIoThread();
    handle->PoseCallback.Set(nullptr, nullptr, bOnIoThread);
    handle->ExceptionCloseCallback.Set(nullptr, nullptr, bOnIoThread);
    if (bOnIoThread)
    {
        // Released from inside one of its own callbacks: the I/O thread frees the handle once it has
        // returned from that callback and wound down.
        handle->Transport.Shutdown([handle] { delete handle; });
        return;
    }
    // Shutdown runs before delete, so no listener call can reach a freed handle.
    handle->Transport.Shutdown();
    delete handle;
}

KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_open_with_host(KivamotWsSdk* handle, const char* host, uint32_t port,
                                                         const uint8_t* app_id, size_t app_id_len,
                                                         int64_t revision)
{
    return Guarded([&] {
        // The port must lie in 1..65535 and the app id must be 1..MaxAppIdBytes bytes long. The
        // host's length is checked next.
        if (handle == nullptr || host == nullptr || port == 0 || port > UINT16_MAX || app_id == nullptr ||
            app_id_len == 0 || app_id_len > protocol::MaxAppIdBytes)
        {
            return KIVAMOT_WS_SDK_E_INVALID_ARGUMENT;
        }
        // strnlen reads at most 254 bytes. A result of 254 means the host is too long or not
        // terminated within that range.
        const size_t HostBytes = strnlen(host, MaxHostBytes + 1);
        if (HostBytes == 0 || HostBytes > MaxHostBytes)
        {
            return KIVAMOT_WS_SDK_E_INVALID_ARGUMENT;
        }
        protocol::FHello Hello;
        // The revision goes out unchecked; only the peer judges it.
        Hello.Revision = revision;
        Hello.CoordinateSpace = static_cast<uint32_t>(handle->Space);
        // The app id bytes are copied as they are; they need not be text or null-terminated.
        Hello.AppId.assign(reinterpret_cast<const char*>(app_id), app_id_len);
        kivamot::sdk::FKivamotWsOpenRequest Request;
        Request.Host.assign(host, HostBytes);
        Request.Port = static_cast<uint16_t>(port);
        Request.Hello = protocol::EncodeHello(Hello);
        Request.Timeout = std::chrono::milliseconds(KIVAMOT_WS_SDK_OPEN_TIMEOUT_MS);
        // Transport.Open's result code is returned unchanged, and only success counts towards
        // connections_opened.
        const int32_t Result = handle->Transport.Open(Request);
        if (Result == KIVAMOT_WS_SDK_OK)
        {
            ++handle->Counters.ConnectionsOpened;
        }
        return Result;
    });
}

KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_open(KivamotWsSdk* handle, uint32_t port, const uint8_t* app_id,
                                               size_t app_id_len, int64_t revision)
{
    // open is open_with_host aimed at the IPv4 loopback address.
    return kivamot_ws_sdk_open_with_host(handle, "127.0.0.1", port, app_id, app_id_len, revision);
}

KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_close(KivamotWsSdk* handle)
{
    return Guarded([&] {
        if (handle == nullptr)
        {
            return KIVAMOT_WS_SDK_E_INVALID_ARGUMENT;
        }
        // For a non-null handle the result is always OK.
        handle->Transport.Close();
        return KIVAMOT_WS_SDK_OK;
    });
}

KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_set_pose_msg_callback(KivamotWsSdk* handle, void* user,
                                                                KivamotPoseMsgCallback fn)
{
    if (handle == nullptr)
    {
        return KIVAMOT_WS_SDK_E_INVALID_ARGUMENT;
    }
    // Passing the I/O-thread flag lets a callback replace or clear itself without waiting for its
    // own return.
    handle->PoseCallback.Set(fn, user, handle->Transport.IsIoThread());
    return KIVAMOT_WS_SDK_OK;
}

KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_set_exception_close_callback(KivamotWsSdk* handle, void* user,
                                                                       KivamotExceptionCloseCallback fn)
{
    if (handle == nullptr)
    {
        return KIVAMOT_WS_SDK_E_INVALID_ARGUMENT;
    }
    handle->ExceptionCloseCallback.Set(fn, user, handle->Transport.IsIoThread());
    return KIVAMOT_WS_SDK_OK;
}

KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_get_last_msg(KivamotWsSdk* handle, QuatMsg* out)
{
    if (handle == nullptr || out == nullptr)
    {
        return KIVAMOT_WS_SDK_E_INVALID_ARGUMENT;
    }
    // The whole record is copied under LastMutex, so a frame arriving at the same time never
    // leaves it half updated.
    std::lock_guard Lock(handle->LastMutex);
    if (!handle->bHasLast)
    {
        return KIVAMOT_WS_SDK_E_NO_DATA;
    }
    *out = handle->LastRecord;
    return KIVAMOT_WS_SDK_OK;
}

KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_calculate_foot_vertex(
    KivamotWsSdk* handle, const KivamotFloat3* left_positions, size_t left_position_count,
    const KivamotFloat3* right_positions, size_t right_position_count, const KivamotFloat3* left_normals,
    size_t left_normal_count, const KivamotFloat3* right_normals, size_t right_normal_count,
    const KivamotFloat3* joints, size_t joint_count, const char* axis_order, KivamotFloat3* out,
    size_t out_count, int32_t fill_out)
{
    return Guarded([&] {
        // A null string, a wrong length, a repeated letter or a letter other than x, y, z leaves
        // Axes empty, and the check below then fails.
        const std::optional<kivamot::sdk::FAxisOrder> Axes = kivamot::sdk::ParseAxisOrder(axis_order);
        // With fill_out 0 a full buffer carries sole points the caller computed itself.
        const bool bPointsGiven = fill_out == 0 && out_count == KIVAMOT_WS_SDK_FOOT_POINT_COUNT;
        // Allowed: fill_out 1 with a 12-point buffer to fill, fill_out 0 with out_count 0, or
        // fill_out 0 with 12 points the caller supplies. Any other fill_out value or count is
        // invalid.
        const bool bOutValid = fill_out == 1 ? (out != nullptr && out_count == KIVAMOT_WS_SDK_FOOT_POINT_COUNT)
                                             : (fill_out == 0 && (out_count == 0 || bPointsGiven));
        // Input is validated before the connection is checked, so bad input reports
        // E_INVALID_ARGUMENT even while disconnected. ComputeFootSolePoints relies on these count
        // and finiteness checks.
        if (handle == nullptr || !Axes || !bOutValid || joint_count != KIVAMOT_WS_SDK_JOINT_COUNT ||
            joints == nullptr || !IsPointArray(joints, joint_count) ||
            left_normal_count != left_position_count || right_normal_count != right_position_count ||
            !IsPointArray(left_positions, left_position_count) || !IsPointArray(left_normals, left_normal_count) ||
            !IsPointArray(right_positions, right_position_count) ||
            !IsPointArray(right_normals, right_normal_count) || (bPointsGiven && !IsPointArray(out, out_count)))
        {
            return KIVAMOT_WS_SDK_E_INVALID_ARGUMENT;
        }
        if (!handle->Transport.IsOpen())
        {
            return KIVAMOT_WS_SDK_E_NOT_CONNECTED;
        }

        protocol::FRegistration Registration;
        if (bPointsGiven)
        {
            // The caller's points are sent exactly as given, and the sole rule does not run.
            std::copy(out, out + KIVAMOT_WS_SDK_FOOT_POINT_COUNT, Registration.SolePoints.begin());
        }
        else
        {
            kivamot::sdk::FFootSoleInput Input{
                {left_positions, left_position_count},   {left_normals, left_normal_count},
                {right_positions, right_position_count}, {right_normals, right_normal_count},
                std::span<const KivamotFloat3, KIVAMOT_WS_SDK_JOINT_COUNT>(joints, KIVAMOT_WS_SDK_JOINT_COUNT),
                *Axes};
            Registration.SolePoints = kivamot::sdk::ComputeFootSolePoints(Input);
            // With fill_out 1 the computed points are also returned to the caller, in the caller's
            // axes.
            if (fill_out == 1)
            {
                std::copy(Registration.SolePoints.begin(), Registration.SolePoints.end(), out);
            }
        }
        std::copy(joints, joints + KIVAMOT_WS_SDK_JOINT_COUNT, Registration.Joints.begin());
        // ParseAxisOrder succeeded, so axis_order holds exactly three letters; no terminator is
        // sent.
        std::memcpy(Registration.AxisOrder.data(), axis_order, 3);
        Registration.LeftFootVertexCount = ClampCount(left_position_count);
        Registration.RightFootVertexCount = ClampCount(right_position_count);
        {
            std::lock_guard Lock(handle->RegistrationMutex);
            // The id is taken and queued before sending, so a reply that arrives on the I/O thread
            // before Send returns still finds it.
            Registration.Id = handle->NextRegistrationId++;
            handle->PendingRegistrations.push_back(Registration.Id);
            // When a 65th id is queued, the oldest one is dropped, and a later reply to it counts
            // as malformed.
            if (handle->PendingRegistrations.size() > MaxPendingRegistrations)
            {
                handle->PendingRegistrations.pop_front();
            }
        }
        const auto Bytes = protocol::EncodeRegistration(Registration);
        // Send's result goes back to the caller unchanged; only success counts as sent.
        const int32_t Result = handle->Transport.Send({Bytes.begin(), Bytes.end()});
        if (Result == KIVAMOT_WS_SDK_OK)
        {
            ++handle->Counters.RegistrationsSent;
        }
        else
        {
            // Never sent, so never answered: it must not push out one that may still be.
            std::lock_guard Lock(handle->RegistrationMutex);
            std::erase(handle->PendingRegistrations, Registration.Id);
        }
        return Result;
    });
}

KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_get_counters(KivamotWsSdk* handle, KivamotWsSdkCounters* out,
                                                       size_t size)
{
    if (handle == nullptr || out == nullptr)
    {
        return KIVAMOT_WS_SDK_E_INVALID_ARGUMENT;
    }
    // Each counter is loaded separately, so the fields of one snapshot may come from slightly
    // different moments.
    const auto& C = handle->Counters;
    const KivamotWsSdkCounters Snapshot{
        C.FramesReceived.load(),         C.FramesWrongSize.load(),   C.TextFrames.load(),
        C.MalformedMessages.load(),      C.SequenceGaps.load(),      C.RegistrationsSent.load(),
        C.RegistrationsAccepted.load(),  C.RegistrationsRejected.load(), C.ConnectionsOpened.load(),
        C.ConnectionsLost.load()};
    // A caller built against a shorter struct passes its smaller size and receives only the
    // leading fields. A size of 0 copies nothing and still returns OK.
    std::memcpy(out, &Snapshot, std::min(size, sizeof(Snapshot)));
    return KIVAMOT_WS_SDK_OK;
}

KIVAMOT_WS_SDK_API int32_t kivamot_ws_sdk_get_last_frame_info(KivamotWsSdk* handle, uint64_t* sequence,
                                                              double* capture_seconds)
{
    if (handle == nullptr)
    {
        return KIVAMOT_WS_SDK_E_INVALID_ARGUMENT;
    }
    // Sequence and send time are read under the record's lock, so they always describe the same
    // frame as get_last_msg would.
    std::lock_guard Lock(handle->LastMutex);
    if (!handle->bHasLast)
    {
        return KIVAMOT_WS_SDK_E_NO_DATA;
    }
    if (sequence != nullptr)
    {
        *sequence = handle->LastSequence;
    }
    if (capture_seconds != nullptr)
    {
        *capture_seconds = handle->LastCaptureSeconds;
    }
    return KIVAMOT_WS_SDK_OK;
}

} // extern "C"
