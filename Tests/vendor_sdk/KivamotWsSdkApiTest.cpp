// The C interface without a connection: what the library exports, and how each function treats bad
// arguments and a handle that is not connected.
#include "kivamot_ws_sdk.h"
#include "kivamot_ws_sdk_diagnostics.h"

#include "KivamotSdkTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

namespace kivamot::test
{
namespace
{
// Compared for exact equality with the library's dynamic symbol table, so any export added to or
// removed from the library must also be changed here.
const std::set<std::string> ExpectedExports = {
    "kivamot_ws_sdk_new",
    "kivamot_ws_sdk_release",
    "kivamot_ws_sdk_open",
    "kivamot_ws_sdk_open_with_host",
    "kivamot_ws_sdk_close",
    "kivamot_ws_sdk_set_pose_msg_callback",
    "kivamot_ws_sdk_set_exception_close_callback",
    "kivamot_ws_sdk_get_last_msg",
    "kivamot_ws_sdk_calculate_foot_vertex",
    "kivamot_ws_sdk_get_counters",
    "kivamot_ws_sdk_get_last_frame_info",
};

// One more than DNS allows.
const std::string LongHost(254, 'a');

// These do-nothing callbacks give the set-callback calls a non-null function, so only the null
// handle is left to cause the refusal.
void NoPose(const QuatMsg*, void*) {}
void NoLoss(void*) {}
} // namespace

// A host loads the library by path and binds these names; nothing of the WebSocket library or the
// C++ runtime inside may leak out to clash with the host's own.
TEST(SdkLibrary, ExportsExactlyTheCInterface)
{
    const std::string Path = KIVAMOT_SDK_LIBRARY;
    // RTLD_NOW resolves every symbol at load time, so a missing dependency fails here rather than
    // at first use. RTLD_LOCAL keeps the library's symbols out of later lookups.
    void* Library = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(Library, nullptr) << dlerror();
    for (const std::string& Name : ExpectedExports)
    {
        EXPECT_NE(dlsym(Library, Name.c_str()), nullptr) << Name;
    }
    dlclose(Library);

    // nm -D --defined-only lists the dynamic symbols the library defines and leaves out the ones
    // it imports. Each line reads address, type letter, name.
    FILE* Listing = popen(("nm -D --defined-only '" + Path + "'").c_str(), "r");
    ASSERT_NE(Listing, nullptr);
    std::set<std::string> Exported;
    char Line[4096];
    while (std::fgets(Line, sizeof(Line), Listing))
    {
        char Address[64], Type[8], Name[4000];
        // Lines with fewer than three fields are skipped; the width limits keep each field inside
        // its buffer.
        if (std::sscanf(Line, "%63s %7s %3999s", Address, Type, Name) == 3)
        {
            Exported.insert(Name);
        }
    }
    // pclose returns nm's exit status, so a zero here means the listing finished.
    ASSERT_EQ(pclose(Listing), 0);
    // Equality of the sets also catches extra exports, which the dlsym loop above cannot.
    EXPECT_EQ(Exported, ExpectedExports);
}

TEST(SdkLibrary, IsCopiedWhereThePluginLooksForIt)
{
    // KIVAMOT_SDK_PLUGIN_COPY is a path supplied by the build.
    EXPECT_TRUE(std::filesystem::exists(KIVAMOT_SDK_PLUGIN_COPY)) << KIVAMOT_SDK_PLUGIN_COPY;
}

TEST(SdkApi, EveryFunctionRefusesANullHandle)
{
    QuatMsg Record{};
    KivamotWsSdkCounters Totals{};
    const FCharacterFixture Fixture = FCharacterFixture::Make();
    const uint8_t* Id = reinterpret_cast<const uint8_t*>(AppId.data());
    // Each call below passes otherwise plausible arguments, so the null handle is the only reason
    // for the refusal.
    EXPECT_EQ(kivamot_ws_sdk_open(nullptr, 7690, Id, AppId.size(), 1), KIVAMOT_WS_SDK_E_INVALID_ARGUMENT);
    EXPECT_EQ(kivamot_ws_sdk_open_with_host(nullptr, "localhost", 7690, Id, AppId.size(), 1),
              KIVAMOT_WS_SDK_E_INVALID_ARGUMENT);
    EXPECT_EQ(kivamot_ws_sdk_close(nullptr), KIVAMOT_WS_SDK_E_INVALID_ARGUMENT);
    EXPECT_EQ(kivamot_ws_sdk_set_pose_msg_callback(nullptr, nullptr, NoPose), KIVAMOT_WS_SDK_E_INVALID_ARGUMENT);
    EXPECT_EQ(kivamot_ws_sdk_set_exception_close_callback(nullptr, nullptr, NoLoss), KIVAMOT_WS_SDK_E_INVALID_ARGUMENT);
    EXPECT_EQ(kivamot_ws_sdk_get_last_msg(nullptr, &Record), KIVAMOT_WS_SDK_E_INVALID_ARGUMENT);
    EXPECT_EQ(Fixture.Register(nullptr, nullptr, 0, 0), KIVAMOT_WS_SDK_E_INVALID_ARGUMENT);
    EXPECT_EQ(kivamot_ws_sdk_get_counters(nullptr, &Totals, sizeof(Totals)), KIVAMOT_WS_SDK_E_INVALID_ARGUMENT);
    EXPECT_EQ(kivamot_ws_sdk_get_last_frame_info(nullptr, nullptr, nullptr), KIVAMOT_WS_SDK_E_INVALID_ARGUMENT);
    // release has no status to check; the test only requires that it returns for a null handle.
    kivamot_ws_sdk_release(nullptr);
}

struct FBadOpen
{
    const char* Name;
    const char* Host;
    // Wider than 16 bits, so the out-of-range value 65536 can be written in a case.
    uint32_t Port;
    std::string Id;
    // When set, a null pointer is passed together with Id's non-zero length.
    bool bNullId;
};

// Lets gtest print a case by its name instead of its raw bytes.
void PrintTo(const FBadOpen& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SdkApiBadOpen : public testing::TestWithParam<FBadOpen>
{
};

TEST_P(SdkApiBadOpen, RefusesBeforeTouchingTheNetwork)
{
    const FBadOpen& Case = GetParam();
    FSdkHandle Handle;
    const uint8_t* Id = Case.bNullId ? nullptr : reinterpret_cast<const uint8_t*>(Case.Id.data());
    EXPECT_EQ(kivamot_ws_sdk_open_with_host(Handle, Case.Host, Case.Port, Id, Case.Id.size(), 1),
              KIVAMOT_WS_SDK_E_INVALID_ARGUMENT);
    // No connection was counted, which shows that the refusal came before any attempt to connect.
    EXPECT_EQ(Counters(Handle).connections_opened, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SdkApiBadOpen,
    testing::Values(FBadOpen{"PortZero", "127.0.0.1", 0, "tovrik_app", false},
                    FBadOpen{"PortTooLarge", "127.0.0.1", 65536, "tovrik_app", false},
                    FBadOpen{"NullHost", nullptr, 7690, "tovrik_app", false},
                    FBadOpen{"EmptyHost", "", 7690, "tovrik_app", false},
                    FBadOpen{"HostTooLong", LongHost.c_str(), 7690, "tovrik_app", false},
                    FBadOpen{"NullAppId", "127.0.0.1", 7690, "tovrik_app", true},
                    FBadOpen{"EmptyAppId", "127.0.0.1", 7690, "", false},
                    FBadOpen{"AppIdTooLong", "127.0.0.1", 7690, std::string(65, 'a'), false}),
    [](const testing::TestParamInfo<FBadOpen>& Info) { return std::string(Info.param.Name); });

// Each row breaks one argument of an otherwise valid call; the buffer must stay untouched.
struct FBadFootCall
{
    const char* Name;
    // Receives the fixture, axis order, output count, fill flag and null-output switch by
    // reference, and changes exactly one of them.
    std::function<void(FCharacterFixture&, const char*&, size_t&, int32_t&, bool&)> Break;
};

void PrintTo(const FBadFootCall& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class SdkApiBadFootVertex : public testing::TestWithParam<FBadFootCall>
{
};

TEST_P(SdkApiBadFootVertex, RefusesWithoutWritingTheBuffer)
{
    FSdkHandle Handle;
    FCharacterFixture Fixture = FCharacterFixture::Make();
    const char* Axes = "xzy";
    size_t OutCount = KIVAMOT_WS_SDK_FOOT_POINT_COUNT;
    int32_t FillOut = 1;
    bool bNullOut = false;
    GetParam().Break(Fixture, Axes, OutCount, FillOut, bNullOut);
    // Every point is preset to 7, a sentinel that a refused call must leave in place.
    std::vector<KivamotFloat3> Out(KIVAMOT_WS_SDK_FOOT_POINT_COUNT, KivamotFloat3{7.0f, 7.0f, 7.0f});
    // An empty vector is passed as a null pointer with count 0, so NoJoints tests a null array
    // rather than a dangling data pointer.
    const auto Data = [](const std::vector<KivamotFloat3>& Points) { return Points.empty() ? nullptr : Points.data(); };
    EXPECT_EQ(kivamot_ws_sdk_calculate_foot_vertex(
                  Handle, Data(Fixture.LeftPositions), Fixture.LeftPositions.size(), Data(Fixture.RightPositions),
                  Fixture.RightPositions.size(), Data(Fixture.LeftNormals), Fixture.LeftNormals.size(),
                  Data(Fixture.RightNormals), Fixture.RightNormals.size(), Data(Fixture.Joints), Fixture.Joints.size(),
                  Axes, bNullOut ? nullptr : Out.data(), OutCount, FillOut),
              KIVAMOT_WS_SDK_E_INVALID_ARGUMENT);
    // Only x is checked, since a write would replace the whole point.
    EXPECT_TRUE(std::all_of(Out.begin(), Out.end(), [](const KivamotFloat3& P) { return P.x == 7.0f; }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SdkApiBadFootVertex,
    testing::Values(
        FBadFootCall{"TwentyThreeJoints", [](auto& F, auto&, auto&, auto&, auto&) { F.Joints.pop_back(); }},
        FBadFootCall{"NoJoints", [](auto& F, auto&, auto&, auto&, auto&) { F.Joints.clear(); }},
        FBadFootCall{"LeftNormalMissing", [](auto& F, auto&, auto&, auto&, auto&) { F.LeftNormals.pop_back(); }},
        FBadFootCall{"RightNormalExtra",
                     [](auto& F, auto&, auto&, auto&, auto&) { F.RightNormals.push_back({0, 0, 1}); }},
        FBadFootCall{"NotFinitePosition",
                     [](auto& F, auto&, auto&, auto&, auto&) { F.LeftPositions[3].y = std::nanf(""); }},
        FBadFootCall{"InfiniteJoint",
                     [](auto& F, auto&, auto&, auto&, auto&) { F.Joints[15].z = INFINITY; }},
        FBadFootCall{"AxisOrderRepeated", [](auto&, const char*& Axes, auto&, auto&, auto&) { Axes = "xxy"; }},
        FBadFootCall{"AxisOrderNull", [](auto&, const char*& Axes, auto&, auto&, auto&) { Axes = nullptr; }},
        FBadFootCall{"OutTooShort", [](auto&, auto&, size_t& Count, auto&, auto&) { Count = 11; }},
        FBadFootCall{"OutNullToFill", [](auto&, auto&, auto&, auto&, bool& bNull) { bNull = true; }},
        FBadFootCall{"FlagTwo", [](auto&, auto&, auto&, int32_t& Fill, auto&) { Fill = 2; }},
        FBadFootCall{"GivenPointsMiscounted", [](auto&, auto&, size_t& Count, int32_t& Fill, auto&) {
                         // With FillOut 0 the buffer supplies points instead of receiving them,
                         // and a count of 11 is still refused.
                         Fill = 0;
                         Count = 11;
                     }}),
    [](const testing::TestParamInfo<FBadFootCall>& Info) { return std::string(Info.param.Name); });

TEST(SdkApi, UnconnectedHandleAnswersWithoutAConnection)
{
    FSdkHandle Handle;
    ASSERT_NE(Handle.Handle, nullptr);
    // Closing a handle that was never opened succeeds, and closing it again does too.
    EXPECT_EQ(kivamot_ws_sdk_close(Handle), KIVAMOT_WS_SDK_OK);
    EXPECT_EQ(kivamot_ws_sdk_close(Handle), KIVAMOT_WS_SDK_OK);
    QuatMsg Record{};
    EXPECT_EQ(kivamot_ws_sdk_get_last_msg(Handle, &Record), KIVAMOT_WS_SDK_E_NO_DATA);
    // With no data the missing output pointer is still checked first and reported as an invalid
    // argument.
    EXPECT_EQ(kivamot_ws_sdk_get_last_msg(Handle, nullptr), KIVAMOT_WS_SDK_E_INVALID_ARGUMENT);
    // Null outputs are not refused here: the missing frame is reported as no data.
    EXPECT_EQ(kivamot_ws_sdk_get_last_frame_info(Handle, nullptr, nullptr), KIVAMOT_WS_SDK_E_NO_DATA);
    EXPECT_EQ(kivamot_ws_sdk_set_pose_msg_callback(Handle, nullptr, NoPose), KIVAMOT_WS_SDK_OK);
    EXPECT_EQ(kivamot_ws_sdk_set_pose_msg_callback(Handle, nullptr, nullptr), KIVAMOT_WS_SDK_OK);
    std::array<KivamotFloat3, KIVAMOT_WS_SDK_FOOT_POINT_COUNT> Out{};
    // Registering feet needs a live connection, even when the arguments are valid.
    EXPECT_EQ(FCharacterFixture::Make().Register(Handle, Out.data(), Out.size(), 1), KIVAMOT_WS_SDK_E_NOT_CONNECTED);
    // Counters copy no more than asked for: an older, shorter struct stays intact beyond its size.
    uint64_t Older[2] = {99, 99};
    // Asks for only one uint64_t. The first slot is overwritten with 0 and the second keeps 99,
    // which shows that the SDK copies no more than the size it is given.
    EXPECT_EQ(kivamot_ws_sdk_get_counters(Handle, reinterpret_cast<KivamotWsSdkCounters*>(Older), sizeof(uint64_t)),
              KIVAMOT_WS_SDK_OK);
    EXPECT_EQ(Older[0], 0u);
    EXPECT_EQ(Older[1], 99u);
}

TEST(SdkApi, RefusedConnectionIsANegativeErrorAndTheHandleStaysUsable)
{
    FSdkHandle Handle;
    // Bound but not listening, so every connection to this port is refused.
    const FLocalSocket Closed(false);
    ASSERT_NE(Closed.Port(), 0);
    EXPECT_EQ(OpenLocal(Handle, Closed.Port()), KIVAMOT_WS_SDK_E_CONNECT);
    // A second attempt fails the same way, so the handle stays usable after a failed open. Refused
    // attempts do not raise connections_opened.
    EXPECT_EQ(OpenLocal(Handle, Closed.Port()), KIVAMOT_WS_SDK_E_CONNECT);
    EXPECT_EQ(Counters(Handle).connections_opened, 0u);
}
} // namespace kivamot::test
