// kivamot-capture-app as a program: start-up, stopping, refusal of bad input, and its behaviour towards
// clients that break the protocol (played by the independent Node peer).
#include "KivamotTestProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

namespace kivamot::test
{
namespace
{
std::unique_ptr<FTestProcess> StartApp(std::vector<std::string> Args)
{
    Args.insert(Args.begin(), {"--port", "0"});
    return FTestProcess::Start(CaptureAppPath(), Args);
}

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
    const auto App = StartApp({"--status-every", "0.1", "--rate", "250"});
    ASSERT_TRUE(App);
    ASSERT_TRUE(App->WaitForPort()) << App->Output();
    EXPECT_TRUE(App->WaitForLine("status: clients=0 rate=250Hz frames_sent=")) << App->Output();
}

TEST(CaptureApp, RefusesABadCommandLine)
{
    const auto App = FTestProcess::Start(CaptureAppPath(), {"--rate", "9000"});
    ASSERT_TRUE(App);
    EXPECT_EQ(App->Wait(), 2);
    EXPECT_TRUE(App->WaitForLine("--rate expects a whole number of hertz from 1 to 8000, got '9000'")) << App->Output();
    EXPECT_TRUE(App->WaitForLine("usage: kivamot-capture-app")) << App->Output();
}

TEST(CaptureApp, RefusesAMalformedClipWithItsLine)
{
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
    EXPECT_EQ(App->Lines(), std::vector<std::string>{Expected});
    std::filesystem::remove(Map);
}

TEST(CaptureApp, ReportsAPortInUse)
{
    const int Socket = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(Socket, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)), 0);
    ASSERT_EQ(listen(Socket, 1), 0);
    socklen_t Length = sizeof(Address);
    getsockname(Socket, reinterpret_cast<sockaddr*>(&Address), &Length);
    const auto App = FTestProcess::Start(CaptureAppPath(), {"--port", std::to_string(ntohs(Address.sin_port))});
    ASSERT_TRUE(App);
    EXPECT_EQ(App->Wait(), 1);
    EXPECT_TRUE(App->WaitForLine("cannot listen on 127.0.0.1:")) << App->Output();
    close(Socket);
}

// What a client that breaks the protocol gets from the application, seen from that client.
struct FHostileClient
{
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
    static void SetUpTestSuite()
    {
        if (!NodePeerMissing().empty())
        {
            return;
        }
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

const std::string Good = "hello:1:tovrik_app";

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
} // namespace kivamot::test
