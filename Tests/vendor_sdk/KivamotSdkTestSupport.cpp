/*
 * Test helpers around the SDK's C interface. They open a handle on loopback, snapshot its
 * counters, and record pose and connection-loss callbacks into mutex-guarded state that tests
 * block on through condition variables. They also start external peer processes and read back the
 * port each one reports, bind raw loopback sockets that refuse or stall connections, and build a
 * box-footed character to register. The recorders pass their own address as the callback's user
 * pointer and clear the callback in their destructor, so a recorder has to stay alive for as long
 * as its callback is set.
 */
#include "KivamotSdkTestSupport.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

namespace kivamot::test
{
int32_t OpenLocal(KivamotWsSdk* Handle, uint16_t Port, int64_t Revision)
{
    // Always sends the shared AppId, so every connection opened through this helper identifies as
    // the same application.
    return kivamot_ws_sdk_open(Handle, Port, reinterpret_cast<const uint8_t*>(AppId.data()), AppId.size(), Revision);
}

KivamotWsSdkCounters Counters(KivamotWsSdk* Handle)
{
    KivamotWsSdkCounters Out{};
    // The status code is ignored here. Passing sizeof(Out) lets the SDK copy exactly this struct's
    // size.
    kivamot_ws_sdk_get_counters(Handle, &Out, sizeof(Out));
    return Out;
}

FPoseRecorder::FPoseRecorder(KivamotWsSdk* InHandle) : Handle(InHandle)
{
    kivamot_ws_sdk_set_pose_msg_callback(Handle, this, &FPoseRecorder::OnPose);
}

FPoseRecorder::~FPoseRecorder()
{
    kivamot_ws_sdk_set_pose_msg_callback(Handle, nullptr, nullptr);
}

void FPoseRecorder::OnPose(const QuatMsg* Message, void* User)
{
    auto* Self = static_cast<FPoseRecorder*>(User);
    // Sequence and time start at zero and are filled in by the next call.
    FReceivedFrame Frame{*Message, 0, 0.0};
    // Inside the callback the frame info belongs to this very record.
    kivamot_ws_sdk_get_last_frame_info(Self->Handle, &Frame.Sequence, &Frame.CaptureSeconds);
    {
        std::lock_guard Lock(Self->Mutex);
        Self->Received.push_back(Frame);
    }
    // Notifies after the lock scope ends, so a woken waiter can take the mutex at once.
    Self->Arrived.notify_all();
}

bool FPoseRecorder::WaitForFrames(size_t Count, std::chrono::milliseconds Timeout)
{
    std::unique_lock Lock(Mutex);
    // The predicate covers frames that arrived before the wait began and spurious wakeups. Count
    // is compared with the running total since construction, not with the frames since the last
    // wait.
    return Arrived.wait_for(Lock, Timeout, [&] { return Received.size() >= Count; });
}

std::vector<FReceivedFrame> FPoseRecorder::Frames() const
{
    std::lock_guard Lock(Mutex);
    return Received;
}

size_t FPoseRecorder::Size() const
{
    std::lock_guard Lock(Mutex);
    return Received.size();
}

FLossRecorder::FLossRecorder(KivamotWsSdk* InHandle) : Handle(InHandle)
{
    kivamot_ws_sdk_set_exception_close_callback(Handle, this, &FLossRecorder::OnLoss);
}

FLossRecorder::~FLossRecorder()
{
    kivamot_ws_sdk_set_exception_close_callback(Handle, nullptr, nullptr);
}

void FLossRecorder::OnLoss(void* User)
{
    auto* Self = static_cast<FLossRecorder*>(User);
    {
        std::lock_guard Lock(Self->Mutex);
        // Count is atomic so that Losses() can read it without the mutex. The increment still
        // happens under the mutex, so a waiter cannot check the predicate, miss this change and
        // then sleep through the notification.
        ++Self->Count;
    }
    Self->Lost.notify_all();
}

bool FLossRecorder::WaitForLosses(int Wanted, std::chrono::milliseconds Timeout)
{
    std::unique_lock Lock(Mutex);
    return Lost.wait_for(Lock, Timeout, [&] { return Count.load() >= Wanted; });
}

FCaptureApp StartCaptureApp(std::vector<std::string> Args)
{
    // Port 0 lets the application pick a free port, which it then reports on its output. The
    // caller's arguments follow these defaults.
    Args.insert(Args.begin(), {"--port", "0", "--status-every", "0"});
    FCaptureApp App;
    App.Process = FTestProcess::Start(CaptureAppPath(), Args);
    if (App.Process)
    {
        // Port stays 0 when the process did not start or never reported a port.
        App.Port = App.Process->WaitForPort().value_or(0);
    }
    return App;
}

FNodePeer StartNodePeer()
{
    FNodePeer Peer;
    if (NodePath().empty())
    {
        Peer.Skip = "node was not found when the build was configured";
        return Peer;
    }
    // The peer script needs the ws package next to it, in node_modules; without it the test is
    // skipped instead of failing.
    if (!std::filesystem::exists(std::filesystem::path(NodePeerScript()).parent_path() / "node_modules" / "ws"))
    {
        Peer.Skip = "the Node peer's packages are not installed (make deps runs npm ci in Tests/vendor_sdk/node_peer)";
        return Peer;
    }
    Peer.Process = FTestProcess::Start(NodePath(), {NodePeerScript(), "server"});
    if (Peer.Process)
    {
        Peer.Port = Peer.Process->WaitForPort().value_or(0);
    }
    return Peer;
}

bool FNodePeer::Command(const std::string& Line)
{
    // The acknowledgement is searched for only among lines written after From. Otherwise an
    // earlier "ok" for the same command would satisfy the wait at once.
    const size_t From = Process->Lines().size();
    Process->WriteLine(Line);
    return Process->WaitForLine("ok " + Line, ProcessTimeout, From).has_value();
}

FLocalSocket::FLocalSocket(bool bListen)
{
    // SOCK_CLOEXEC keeps the descriptor out of the child processes the tests start.
    Fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Binding to port 0 on loopback makes the kernel choose the port. A socket that is bound but
    // never listens refuses connections, while a listening one completes them through its backlog
    // of 8. On failure BoundPort stays 0, which the tests assert against.
    if (bind(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0 || (bListen && listen(Fd, 8) != 0))
    {
        return;
    }
    socklen_t Length = sizeof(Address);
    // The chosen port is only known after bind, so it is read back here.
    getsockname(Fd, reinterpret_cast<sockaddr*>(&Address), &Length);
    BoundPort = ntohs(Address.sin_port);
}

FLocalSocket::~FLocalSocket()
{
    close(Fd);
}

FCharacterFixture FCharacterFixture::Make()
{
    FCharacterFixture Fixture;
    // Joint-table order; x is the character's left, y forward, z up.
    Fixture.Joints = {
        {0.0f, 0.0f, 0.95f},    {0.09f, 0.0f, 0.90f},  {-0.09f, 0.0f, 0.90f}, {0.0f, 0.0f, 1.05f},
        {0.10f, 0.0f, 0.50f},   {-0.10f, 0.0f, 0.50f}, {0.0f, 0.0f, 1.17f},   {0.10f, 0.0f, 0.08f},
        {-0.10f, 0.0f, 0.08f},  {0.0f, 0.0f, 1.29f},   {0.10f, 0.14f, 0.02f}, {-0.10f, 0.14f, 0.02f},
        {0.0f, 0.0f, 1.44f},    {0.03f, 0.0f, 1.39f},  {-0.03f, 0.0f, 1.39f}, {0.0f, 0.02f, 1.54f},
        {0.16f, 0.0f, 1.43f},   {-0.16f, 0.0f, 1.43f}, {0.43f, 0.0f, 1.43f},  {-0.43f, 0.0f, 1.43f},
        {0.68f, 0.0f, 1.43f},   {-0.68f, 0.0f, 1.43f}, {0.76f, 0.0f, 1.43f},  {-0.76f, 0.0f, 1.43f},
    };
    // Each foot a box 8 cm wide and 25 cm long: a sole at z = 0 facing down and a top at z = 0.08
    // facing up. Forward stations avoid the exact edges of the ball and mid-foot bands.
    for (const float Side : {1.0f, -1.0f})
    {
        auto& Positions = Side > 0 ? Fixture.LeftPositions : Fixture.RightPositions;
        auto& Normals = Side > 0 ? Fixture.LeftNormals : Fixture.RightNormals;
        // Six forward stations per foot, three across and two heights: 6 × 3 × 2 = 36 vertices and
        // normals per foot.
        for (const float Y : {-0.05f, 0.0f, 0.06f, 0.12f, 0.16f, 0.20f})
        {
            for (const float X : {0.06f, 0.10f, 0.14f})
            {
                for (const float Z : {0.0f, 0.08f})
                {
                    // Side 1 builds the left foot at +X; Side -1 mirrors the same box to -X for
                    // the right foot.
                    Positions.push_back({Side * X, Y, Z});
                    // The sole at z = 0 faces down and the top at z = 0.08 faces up; the
                    // comparison against the literal 0.0f is exact.
                    Normals.push_back({0.0f, 0.0f, Z == 0.0f ? -1.0f : 1.0f});
                }
            }
        }
    }
    return Fixture;
}

int32_t FCharacterFixture::Register(KivamotWsSdk* Handle, KivamotFloat3* Out, size_t OutCount, int32_t FillOut) const
{
    // The "xzy" order matches the fixture's layout: the caller's x is lateral, z is up and y is
    // forward.
    return kivamot_ws_sdk_calculate_foot_vertex(Handle, LeftPositions.data(), LeftPositions.size(),
                                                RightPositions.data(), RightPositions.size(), LeftNormals.data(),
                                                LeftNormals.size(), RightNormals.data(), RightNormals.size(),
                                                Joints.data(), Joints.size(), "xzy", Out, OutCount, FillOut);
}
} // namespace kivamot::test
