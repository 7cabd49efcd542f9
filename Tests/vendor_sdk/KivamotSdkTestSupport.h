// Helpers for the SDK suites: an owned handle, callback recorders that tests can wait on, peers to
// connect to, and a character's T-pose joints and feet to register.
#pragma once

#include "kivamot_ws_sdk.h"
#include "kivamot_ws_sdk_diagnostics.h"

#include "KivamotTestProcess.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kivamot::test
{
inline const std::string AppId = "tovrik_app";
inline constexpr CoordinateSpaceType EngineSpace = CoordinateSpace_EngineComponentOffsets;

// A handle released when the test ends.
struct FSdkHandle
{
    FSdkHandle() : Handle(kivamot_ws_sdk_new(EngineSpace, false)) {}
    ~FSdkHandle() { kivamot_ws_sdk_release(Handle); }
    FSdkHandle(const FSdkHandle&) = delete;
    FSdkHandle& operator=(const FSdkHandle&) = delete;
    operator KivamotWsSdk*() const { return Handle; }

    KivamotWsSdk* Handle;
};

int32_t OpenLocal(KivamotWsSdk* Handle, uint16_t Port, int64_t Revision = KIVAMOT_WS_SDK_PROTOCOL_REVISION);
KivamotWsSdkCounters Counters(KivamotWsSdk* Handle);

// One delivered record with the fields that followed it on the wire.
struct FReceivedFrame
{
    QuatMsg Record;
    uint64_t Sequence;
    double CaptureSeconds;
};

// Records every pose callback of a handle. Registered on construction, unregistered on destruction.
class FPoseRecorder
{
public:
    explicit FPoseRecorder(KivamotWsSdk* Handle);
    ~FPoseRecorder();

    // True once at least Count frames arrived (in total since construction).
    bool WaitForFrames(size_t Count, std::chrono::milliseconds Timeout = ProcessTimeout);
    std::vector<FReceivedFrame> Frames() const;
    size_t Size() const;

private:
    static void OnPose(const QuatMsg* Message, void* User);

    KivamotWsSdk* Handle;
    mutable std::mutex Mutex;
    std::condition_variable Arrived;
    std::vector<FReceivedFrame> Received;
};

// Counts exception-close callbacks of a handle.
class FLossRecorder
{
public:
    explicit FLossRecorder(KivamotWsSdk* Handle);
    ~FLossRecorder();

    bool WaitForLosses(int Count, std::chrono::milliseconds Timeout = ProcessTimeout);
    int Losses() const { return Count.load(); }

private:
    static void OnLoss(void* User);

    KivamotWsSdk* Handle;
    std::atomic<int> Count{0};
    std::mutex Mutex;
    std::condition_variable Lost;
};

// Polls the handle's counters until Check holds (they change on the SDK's thread).
template <typename FCheck>
bool WaitForCounters(KivamotWsSdk* Handle, FCheck Check, std::chrono::milliseconds Timeout = ProcessTimeout)
{
    const auto Deadline = std::chrono::steady_clock::now() + Timeout;
    while (!Check(Counters(Handle)))
    {
        if (std::chrono::steady_clock::now() > Deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// The capture application on an ephemeral port.
struct FCaptureApp
{
    std::unique_ptr<FTestProcess> Process;
    uint16_t Port = 0;
};
FCaptureApp StartCaptureApp(std::vector<std::string> Args);

// The Node peer in server mode; Skip explains why it cannot run (empty when it can).
struct FNodePeer
{
    std::unique_ptr<FTestProcess> Process;
    uint16_t Port = 0;
    std::string Skip;

    // Sends a command and waits for its acknowledgement.
    bool Command(const std::string& Line);
};
FNodePeer StartNodePeer();

// Ports that refuse or never answer, on 127.0.0.1.
class FLocalSocket
{
public:
    // Listening: connections complete but nothing is ever said. Not listening: connections are refused.
    explicit FLocalSocket(bool bListen);
    ~FLocalSocket();
    uint16_t Port() const { return BoundPort; }

private:
    int Fd = -1;
    uint16_t BoundPort = 0;
};

// A character as the pose node registers it: T-pose joints and the two feet as boxes of vertices,
// metres, in a mesh's component space (forward +Y, up +Z, the character's left at +X: axis order xzy).
struct FCharacterFixture
{
    std::vector<KivamotFloat3> Joints; // 24
    std::vector<KivamotFloat3> LeftPositions, LeftNormals, RightPositions, RightNormals;

    static FCharacterFixture Make();
    int32_t Register(KivamotWsSdk* Handle, KivamotFloat3* Out, size_t OutCount, int32_t FillOut) const;
};
} // namespace kivamot::test
