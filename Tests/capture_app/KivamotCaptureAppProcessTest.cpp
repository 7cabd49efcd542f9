// kivamot-capture-app as a program: start-up, stopping, refusal of bad input, and its behaviour towards
// clients that break the protocol (played by the independent Node peer).
#include "KivamotTestProcess.h"

#include "KivamotCaptureProtocol.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kivamot::test
{
namespace
{
// Prepending "--port 0" lets the system choose a free port, which WaitForPort then reports, so
// these tests never contend for the default 7690.
std::unique_ptr<FTestProcess> StartApp(std::vector<std::string> Args)
{
    Args.insert(Args.begin(), {"--port", "0"});
    return FTestProcess::Start(CaptureAppPath(), Args);
}

// Returns why the Node peer cannot run, or an empty string when it can. The check for the ws
// package next to the peer script catches a peer whose dependencies were never installed.
std::string NodePeerMissing()
{
    if (NodePath().empty())
    {
        return "node was not found when the build was configured";
    }
    if (!std::filesystem::exists(std::filesystem::path(NodePeerScript()).parent_path() / "node_modules" / "ws"))
    {
        return "the Node peer's packages are not installed (make deps runs npm ci in Tests/vendor_sdk/node_peer)";
    }
    return {};
}
} // namespace

struct FSignalCase
{
    int Signal;
    const char* Name;
};

void PrintTo(const FSignalCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class CaptureAppSignals : public testing::TestWithParam<FSignalCase>
{
};

// The stop must exit with status 0 and log both the signal number and a final "stopped" line.
TEST_P(CaptureAppSignals, StopsCleanly)
{
    const auto App = StartApp({"--status-every", "0"});
    ASSERT_TRUE(App);
    ASSERT_TRUE(App->WaitForPort()) << App->Output();
    App->Signal(GetParam().Signal);
    EXPECT_EQ(App->Wait(), 0) << App->Output();
    EXPECT_TRUE(App->WaitForLine("stopping on signal " + std::to_string(GetParam().Signal))) << App->Output();
    EXPECT_TRUE(App->WaitForLine("stopped")) << App->Output();
}

INSTANTIATE_TEST_SUITE_P(Signals, CaptureAppSignals,
                         testing::Values(FSignalCase{SIGTERM, "SIGTERM"}, FSignalCase{SIGINT, "SIGINT"}),
                         [](const testing::TestParamInfo<FSignalCase>& Info) { return std::string(Info.param.Name); });

TEST(CaptureApp, PrintsStatusLines)
{
    // With status lines every 0.1 s, the first one arrives quickly and shows the requested rate;
    // nothing is connected, so clients=0.
    const auto App = StartApp({"--status-every", "0.1", "--rate", "250"});
    ASSERT_TRUE(App);
    ASSERT_TRUE(App->WaitForPort()) << App->Output();
    EXPECT_TRUE(App->WaitForLine("status: clients=0 rate=250Hz frames_sent=")) << App->Output();
}

TEST(CaptureApp, RefusesABadCommandLine)
{
    // Started without StartApp because it exits during argument parsing; a command-line error
    // exits with 2, unlike the run-time failures below, which exit with 1.
    const auto App = FTestProcess::Start(CaptureAppPath(), {"--rate", "9000"});
    ASSERT_TRUE(App);
    EXPECT_EQ(App->Wait(), 2);
    EXPECT_TRUE(App->WaitForLine("--rate expects a whole number of hertz from 1 to 8000, got '9000'")) << App->Output();
    EXPECT_TRUE(App->WaitForLine("usage: kivamot-capture-app")) << App->Output();
}

TEST(CaptureApp, RefusesAMalformedClipWithItsLine)
{
    // The process id in the name keeps concurrent runs from writing to the same file.
    const std::filesystem::path Clip = std::filesystem::temp_directory_path() /
                                       ("kivamot_malformed_" + std::to_string(getpid()) + ".bvh");
    std::ofstream(Clip) << "HIERARCHY\r\nROOT Hips\r\n{\r\n\tOFFSET 0 0 x\r\n";
    const auto App = StartApp({"--bvh", Clip.string()});
    ASSERT_TRUE(App);
    EXPECT_EQ(App->Wait(), 1);
    EXPECT_TRUE(App->WaitForLine(Clip.string() + ":4: 'x' is not a number")) << App->Output();
    std::filesystem::remove(Clip);
}

TEST(CaptureApp, StreamsAClipThroughAJointMap)
{
    const std::string Clip = KIVAMOT_CAPTURE_TEST_DATA "/cmu_motionbuilder_naming.bvh";
    const std::string Map = KIVAMOT_CAPTURE_TEST_DATA "/cmu_motionbuilder_naming.map";
    const auto App = StartApp({"--bvh", Clip, "--bvh-map", Map, "--status-every", "0"});
    ASSERT_TRUE(App);
    // The start-up line names the clip, the map and the frame count, and must come before the port
    // is reported.
    EXPECT_TRUE(App->WaitForLine("streaming BVH " + Clip + " (" + Map + ", 4 frames")) << App->Output();
    EXPECT_TRUE(App->WaitForPort()) << App->Output();
}

TEST(CaptureApp, RefusesABadJointMapInOneLine)
{
    const std::filesystem::path Map = std::filesystem::temp_directory_path() /
                                      ("kivamot_bad_map_" + std::to_string(getpid()) + ".map");
    std::ofstream(Map) << "pelvis Hips\nl_hip LeftUpLeg\nl_hip LeftLeg\n";
    const auto App = StartApp({"--bvh", KIVAMOT_CAPTURE_TEST_DATA "/cmu_motionbuilder_naming.bvh", "--bvh-map", Map.string()});
    ASSERT_TRUE(App);
    EXPECT_EQ(App->Wait(), 1);
    const std::string Expected =
        "kivamot-capture-app: " + Map.string() + ":3: capture joint l_hip is mapped twice (first on line 2)";
    EXPECT_TRUE(App->WaitForLine(Expected)) << App->Output();
    // The error must be the only line the application prints, with no usage text or extra
    // messages.
    EXPECT_EQ(App->Lines(), std::vector<std::string>{Expected});
    std::filesystem::remove(Map);
}

TEST(CaptureApp, ReportsAPortInUse)
{
    const int Socket = socket(AF_INET, SOCK_STREAM, 0);
    // A zeroed address has port 0, so bind takes any free loopback port; getsockname then reads
    // back which one.
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
    ASSERT_EQ(listen(Socket, 1), 0);
    socklen_t Length = sizeof(Address);
    getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length);
    // The listening socket stays open until after the application has exited, so the port remains
    // taken for its whole life.
    const auto App = FTestProcess::Start(CaptureAppPath(), {"--port", std::to_string(ntohs(Address.sin_port))});
    ASSERT_TRUE(App);
    EXPECT_EQ(App->Wait(), 1);
    EXPECT_TRUE(App->WaitForLine("cannot listen on 127.0.0.1:")) << App->Output();
    close(Socket);
}

// What a client that breaks the protocol gets from the application, seen from that client.
struct FHostileClient
{
    // Path is appended to the WebSocket URL, SubProtocol and Steps become the Node peer's
    // arguments, and Expected is a line the peer must print.
    const char* Name;
    std::string Path;
    std::string SubProtocol;
    std::vector<std::string> Steps;
    std::string Expected;
};

void PrintTo(const FHostileClient& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class CaptureAppHostileClients : public testing::TestWithParam<FHostileClient>
{
protected:
    // All cases share one application started once per suite. When the Node peer is unavailable,
    // no application is started and each test skips on its own.
    static void SetUpTestSuite()
    {
        if (!NodePeerMissing().empty())
        {
            return;
        }
        // release() hands the process to a raw static pointer, which TearDownTestSuite deletes; a
        // Port of 0 marks a start that failed.
        App = StartApp({"--rate", "120", "--status-every", "0"}).release();
        Port = App ? App->WaitForPort().value_or(0) : 0;
    }

    static void TearDownTestSuite()
    {
        delete App;
        App = nullptr;
    }

    static FTestProcess* App;
    static uint16_t Port;
};

FTestProcess* CaptureAppHostileClients::App = nullptr;
uint16_t CaptureAppHostileClients::Port = 0;

TEST_P(CaptureAppHostileClients, GetsTheDocumentedAnswer)
{
    if (const std::string Missing = NodePeerMissing(); !Missing.empty())
    {
        GTEST_SKIP() << Missing;
    }
    // Guards against a suite set-up that did not start the application or did not get its port.
    ASSERT_NE(Port, 0) << (App ? App->Output() : "the capture application did not start");
    const FHostileClient& Case = GetParam();
    std::vector<std::string> Args = {NodePeerScript(), "client",
                                     "ws://127.0.0.1:" + std::to_string(Port) + Case.Path, Case.SubProtocol};
    Args.insert(Args.end(), Case.Steps.begin(), Case.Steps.end());
    const auto Client = FTestProcess::Start(NodePath(), Args);
    ASSERT_TRUE(Client);
    EXPECT_TRUE(Client->WaitForLine(Case.Expected)) << Client->Output();
    EXPECT_EQ(Client->Wait(), 0) << Client->Output();
    // The application keeps serving: it is still there for the next case.
    EXPECT_FALSE(App->Wait(std::chrono::milliseconds(0)));
}

// A valid hello for protocol revision 1, which most cases send before their own step.
const std::string Good = "hello:1:tovrik_app";

// The 4000 to 4003 codes separate a bad hello, a wrong revision, a missing hello and a bad later
// message. 1009 is the standard WebSocket close code for a message too big.
INSTANTIATE_TEST_SUITE_P(
    Cases, CaptureAppHostileClients,
    testing::Values(
        FHostileClient{"WrongPath", "/other", "kivamot.capture.v1", {}, "http-status 404"},
        FHostileClient{"NoSubprotocol", "/kivamot", "none", {}, "http-status 400"},
        FHostileClient{"Welcomed", "/kivamot", "kivamot.capture.v1", {Good}, "welcome revision=1 rate=120"},
        FHostileClient{"TextHello", "/kivamot", "kivamot.capture.v1", {"text:hello"}, "closed code=4000"},
        FHostileClient{"GarbageHello", "/kivamot", "kivamot.capture.v1", {"hex:48454c4f00"}, "closed code=4000"},
        FHostileClient{"ControlCharInAppId", "/kivamot", "kivamot.capture.v1", {"hello:1:tovrik\x1b[2Japp"},
                       "closed code=4000"},
        FHostileClient{"EmptyAppId", "/kivamot", "kivamot.capture.v1", {"hello:1:"}, "closed code=4000"},
        FHostileClient{"OtherRevision", "/kivamot", "kivamot.capture.v1", {"hello:2:tovrik_app"}, "closed code=4001"},
        FHostileClient{"NoHello", "/kivamot", "kivamot.capture.v1", {}, "closed code=4002"},
        FHostileClient{"TextAfterHello", "/kivamot", "kivamot.capture.v1", {Good, "text:hi"}, "closed code=4003"},
        FHostileClient{"UnknownMessage", "/kivamot", "kivamot.capture.v1", {Good, "bytes:100"}, "closed code=4003"},
        FHostileClient{"OversizedMessage", "/kivamot", "kivamot.capture.v1", {Good, "bytes:70000"}, "closed code=1009"},
        FHostileClient{"RegistrationAccepted", "/kivamot", "kivamot.capture.v1", {Good, "registration:9:xzy:finite"},
                       "reply id=9 status=0"},
        FHostileClient{"RegistrationNotFinite", "/kivamot", "kivamot.capture.v1", {Good, "registration:7:xzy:nan"},
                       "reply id=7 status=1"},
        FHostileClient{"RegistrationBadAxes", "/kivamot", "kivamot.capture.v1", {Good, "registration:8:xxz:finite"},
                       "reply id=8 status=2"}),
    [](const testing::TestParamInfo<FHostileClient>& Info) { return std::string(Info.param.Name); });

// Runs on the shared application, so it first records how many lines exist and searches only the
// lines printed after that index.
TEST_F(CaptureAppHostileClients, PrintsARegistrationSummary)
{
    if (const std::string Missing = NodePeerMissing(); !Missing.empty())
    {
        GTEST_SKIP() << Missing;
    }
    ASSERT_NE(Port, 0);
    const size_t Before = App->Lines().size();
    const auto Client = FTestProcess::Start(
        NodePath(), {NodePeerScript(), "client", "ws://127.0.0.1:" + std::to_string(Port) + "/kivamot",
                     "kivamot.capture.v1", Good, "registration:41:xzy:finite"});
    ASSERT_TRUE(Client);
    EXPECT_TRUE(Client->WaitForLine("reply id=41 status=0")) << Client->Output();
    // The peer fills joint and sole coordinates with 0.00, 0.01, 0.02, ...: joint 0 is (0, 0.01, 0.02),
    // so its height on the z axis is 0.02 m, and sole 0 to sole 1 is (0.03, 0.03, 0.03) apart.
    const std::optional<std::string> Line = App->WaitForLine("registration 41 from client", ProcessTimeout, Before);
    ASSERT_TRUE(Line) << App->Output();
    EXPECT_NE(Line->find("accepted, axes xzy, pelvis height 0.02 m"), std::string::npos) << *Line;
    EXPECT_NE(Line->find("from 3 and 4 vertices"), std::string::npos) << *Line;
    EXPECT_NE(Line->find("soles 0.05 m and 0.05 m long"), std::string::npos) << *Line;
}

namespace
{
// A client written straight on a socket, so that it can do what no WebSocket library lets it: keep its
// receive window tiny and never read, while it writes as fast as the kernel takes the bytes.
class FRawWsClient
{
public:
    // Closing in the destructor releases the socket even when an assertion ends the test early.
    ~FRawWsClient() { Close(); }

    void Close()
    {
        if (Fd >= 0)
        {
            close(Fd);
            Fd = -1;
        }
    }

    // Upgrades and says hello; false when the application does not answer with 101.
    bool Connect(uint16_t Port)
    {
        Fd = socket(AF_INET, SOCK_STREAM, 0);
        const int Window = 4096; // set before connect, so the TCP window starts (and stays) small
        // SO_RCVBUF is set before connect; afterwards the advertised window could no longer shrink
        // as intended.
        setsockopt(Fd, SOL_SOCKET, SO_RCVBUF, &Window, sizeof(Window));
        sockaddr_in Address{};
        Address.sin_family = AF_INET;
        Address.sin_port = htons(Port);
        Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0)
        {
            return false;
        }
        const std::string Upgrade = "GET /kivamot HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
                                    "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
                                    "Sec-WebSocket-Version: 13\r\nSec-WebSocket-Protocol: kivamot.capture.v1\r\n\r\n";
        if (!Write(Upgrade.data(), Upgrade.size()))
        {
            return false;
        }
        std::string Response;
        char Byte;
        // Reads one byte at a time up to the blank line, so no bytes sent after the handshake are
        // taken from the socket. Only the status line is checked; the accept header is not
        // validated.
        while (Response.find("\r\n\r\n") == std::string::npos && recv(Fd, &Byte, 1, 0) == 1)
        {
            Response += Byte;
        }
        if (Response.rfind("HTTP/1.1 101", 0) != 0)
        {
            return false;
        }
        const std::vector<uint8_t> Hello = capture_protocol::EncodeHello({KIVAMOT_WS_SDK_PROTOCOL_REVISION, 5, "flood"});
        return SendBinary(Hello.data(), Hello.size());
    }

    bool SendBinary(const uint8_t* Data, size_t Size)
    {
        const std::vector<uint8_t> Frame = BinaryFrame(Data, Size);
        return Write(Frame.data(), Frame.size());
    }

    // One masked binary message (mask key 0, which leaves the payload as it is).
    static std::vector<uint8_t> BinaryFrame(const uint8_t* Data, size_t Size)
    {
        // 0x82 is a final frame with the binary opcode. 0x80 sets the mask bit that client frames
        // must carry. Payloads under 126 bytes store their length in that byte.
        std::vector<uint8_t> Frame = {0x82};
        if (Size < 126)
        {
            Frame.push_back(static_cast<uint8_t>(0x80 | Size));
        }
        else
        {
            // Longer payloads use the 126 marker with a 16-bit big-endian length, which covers
            // payloads up to 65535 bytes.
            Frame.insert(Frame.end(), {0x80 | 126, static_cast<uint8_t>(Size >> 8), static_cast<uint8_t>(Size)});
        }
        Frame.insert(Frame.end(), 4, 0);
        Frame.insert(Frame.end(), Data, Data + Size);
        return Frame;
    }

    // Loops because send may take only part of the buffer. MSG_NOSIGNAL turns a closed connection
    // into an error return instead of a SIGPIPE that would end the test process.
    bool Write(const void* Data, size_t Size)
    {
        const char* Cursor = static_cast<const char*>(Data);
        while (Size > 0)
        {
            const ssize_t Written = send(Fd, Cursor, Size, MSG_NOSIGNAL);
            if (Written <= 0)
            {
                return false;
            }
            Cursor += Written;
            Size -= static_cast<size_t>(Written);
        }
        return true;
    }

private:
    int Fd = -1;
};
} // namespace

// A client that registers as fast as it can and never reads. The replies that cannot be written wait
// in a bounded queue (the rest are dropped and counted, as pose frames are), and the console gets a
// few lines a second about it, not one per registration.
TEST(CaptureApp, BoundsRepliesAndLinesForAClientThatNeverReads)
{
    // A rate of 1 Hz keeps pose frames from competing with the replies; status lines come every
    // 0.1 s.
    const auto App = StartApp({"--rate", "1", "--status-every", "0.1"});
    ASSERT_TRUE(App);
    const std::optional<uint16_t> Port = App->WaitForPort();
    ASSERT_TRUE(Port) << App->Output();
    FRawWsClient Client;
    ASSERT_TRUE(Client.Connect(*Port)) << App->Output();

    // Replies are 14 bytes on the wire and loopback lets the application's socket buffer grow to a few
    // megabytes, so it takes this many before any reply has to wait in the application. The ids need
    // not differ (the application only echoes them), so one block of registrations is sent over and
    // over.
    constexpr int Registrations = 320000;
    constexpr int PerBlock = 1000;
    capture_protocol::FRegistration Registration;
    Registration.AxisOrder = {'x', 'z', 'y'};
    const auto Bytes = capture_protocol::EncodeRegistration(Registration);
    const std::vector<uint8_t> Frame = FRawWsClient::BinaryFrame(Bytes.data(), Bytes.size());
    std::vector<uint8_t> Block;
    for (int Index = 0; Index < PerBlock; ++Index)
    {
        Block.insert(Block.end(), Frame.begin(), Frame.end());
    }
    for (int Sent = 0; Sent < Registrations; Sent += PerBlock)
    {
        // Sending blocks of 1000 frames cuts the system calls to 320; the write blocks whenever
        // the application stops reading.
        ASSERT_TRUE(Client.Write(Block.data(), Block.size())) << "after " << Sent << " registrations";
    }

    // The trailing space keeps the search from matching a larger count that starts with the same
    // digits.
    const std::string Counted = "registrations=" + std::to_string(Registrations) + " ";
    const std::optional<std::string> Status = App->WaitForLine(Counted);
    ASSERT_TRUE(Status) << App->Output().substr(0, 4000);
    const size_t Drops = Status->find("reply_drops=");
    EXPECT_NE(Drops, std::string::npos) << *Status;
    if (Drops != std::string::npos)
    {
        // Skips the 12 characters of "reply_drops=" to parse the drop count, which must be above
        // zero.
        EXPECT_GT(std::strtoull(Status->c_str() + Drops + 12, nullptr, 10), 0u) << *Status;
    }

    // At most 5 lines in each second of the application's own uptime, however slow this machine is.
    const size_t Uptime = Status->find("uptime=");
    ASSERT_NE(Uptime, std::string::npos) << *Status;
    // Skips the 7 characters of "uptime=" to read the application's uptime in seconds.
    const double Seconds = std::strtod(Status->c_str() + Uptime + 7, nullptr);
    const std::vector<std::string> Lines = App->Lines();
    const auto Shown = std::count_if(Lines.begin(), Lines.end(), [](const std::string& Line) {
        return Line.rfind("registration ", 0) == 0;
    });
    EXPECT_GT(Shown, 0);
    // Allows two extra seconds of slack; with an uptime of 3 s, at most 25 registration lines may
    // appear.
    EXPECT_LE(Shown, 5 * (Seconds + 2)) << "in " << Seconds << " s";
    // What was not shown is told in one line at the latest when the client leaves.
    Client.Close();
    EXPECT_TRUE(App->WaitForLine("more registrations from client 1 not shown", std::chrono::milliseconds(3000)))
        << App->Output().substr(0, 4000);
}
} // namespace kivamot::test
