// The SDK wrapper against the real SDK library (loaded by the runtime module from a throwaway
// project) and the capture application on a real socket.
#include "kivamot_ws_sdk_wrapper.h"

#include "kivamot_runtime.h"

#include "EngineTestHelpers.h"
#include "KivamotTestProcess.h"
#include "Modules/ModuleManager.h"
#include "SourceFixture.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using kivamot::GetKivamotWsSdkApi;
using FWrapper = kivamot::KivamotWsSdk;
using namespace std::chrono_literals;

namespace
{
// Every Open in this file passes this application id.
const FString AppId(TEXT("tovrik_app"));

// Each test gets a source fixture whose SDK API table must resolve. A fatal assertion in SetUp
// skips the test body.
class FWrapperTest : public FSourceFixture
{
protected:
    void SetUp() override
    {
        FSourceFixture::SetUp();
        kivamot::FKivamotWsSdkApi Api;
        ASSERT_TRUE(GetKivamotWsSdkApi(Api));
    }

    // A capture application on an ephemeral port, streaming at 1000 Hz.
    uint16 StartApp(std::unique_ptr<kivamot::test::FTestProcess>& App)
    {
        uint16 Port = 0;
        // The fixture fills Port with the ephemeral port the application listens on. The 1000 Hz
        // rate is what the sleeps in the close test count on.
        App = FSourceFixture::StartApp(Port, {"--rate", "1000"});
        return Port;
    }
};

// Records the order in which the virtual hook and the stored callable see each record.
class FOrderedWrapper : public FWrapper
{
public:
    FOrderedWrapper() : FWrapper(CoordinateSpace_EngineComponentOffsets, true) {}
    std::atomic<int32> HookCalls{0};
    // Starts true. Only the stored callable clears it, when a record reaches the callable before
    // the hook has counted it.
    std::atomic<bool> bHookBeforeCallable{true};
    std::atomic<int32> CallableCalls{0};

protected:
    // Only counts the record, so the callable can compare its own count with this one.
    void PoseMsgCallback(const QuatMsg* Msg) override { ++HookCalls; }
};
}

TEST(WrapperWithoutSdkTest, EveryCallFailsWithoutTheLibrary)
{
    // This test needs a process in which the runtime module, and with it the SDK library, was
    // never loaded.
    ASSERT_FALSE(FModuleManager::Get().IsModuleLoaded(FName(TEXT("kivamot_runtime"))));
    FWrapper Sdk(CoordinateSpace_EngineComponentOffsets, true);
    EXPECT_FALSE(Sdk.HasHandle());
    EXPECT_EQ(Sdk.Open(7690, AppId, KIVAMOT_WS_SDK_PROTOCOL_REVISION), -1);
    EXPECT_EQ(Sdk.OpenRemote(TEXT("10.0.0.2"), 7690, AppId, KIVAMOT_WS_SDK_PROTOCOL_REVISION), -1);
    EXPECT_EQ(Sdk.Close(), -1);
    TArray<FVector> Joints;
    Joints.SetNum(24);
    TArray<FVector> Out;
    // Joints has 24 entries, so only the missing library or the empty feet can cause the -1.
    EXPECT_EQ(Sdk.CalculateAndRegisterToKivamot({}, {}, {}, {}, Joints, TEXT("xyz"), Out), -1);
}

TEST_F(FWrapperTest, RegistrationArgumentsAreCheckedBeforeTheSdk)
{
    FWrapper Sdk(CoordinateSpace_EngineComponentOffsets, true);
    ASSERT_TRUE(Sdk.HasHandle());
    TArray<FVector> Joints24, Joints23, Feet3, Feet2, Out0, Out5;
    Joints24.SetNum(24);
    Joints23.SetNum(23);
    Feet3.SetNum(3);
    Feet2.SetNum(2);
    Out5.SetNum(5);
    struct FCase
    {
        const char* What;
        const TArray<FVector>* LeftNormals;
        const TArray<FVector>* Joints;
        TArray<FVector>* Out;
    };
    // Each case breaks one rule. It has 23 joints instead of 24, two left normals for three left
    // points, or an output buffer of 5. The next test shows the buffer is accepted empty (it gets
    // filled) or with 12 given points.
    const FCase Cases[] = {
        {"23 joints", &Feet3, &Joints23, &Out0},
        {"normals shorter than positions", &Feet2, &Joints24, &Out0},
        {"out with 5 entries", &Feet3, &Joints24, &Out5},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Sdk.CalculateAndRegisterToKivamot(Feet3, *Case.LeftNormals, Feet3, Feet3, *Case.Joints, TEXT("xyz"), *Case.Out), -1) << Case.What;
    }
    EXPECT_EQ(Out5.Num(), 5) << "a rejected call leaves the buffer alone";
    // Well-formed, but nobody is connected: the SDK itself refuses.
    EXPECT_NE(Sdk.CalculateAndRegisterToKivamot(Feet3, Feet3, Feet3, Feet3, Joints24, TEXT("xyz"), Out0), 0);
    // A failed SDK call leaves the empty buffer empty.
    EXPECT_EQ(Out0.Num(), 0);
}

TEST_F(FWrapperTest, RegistrationFillsTwelvePointsOrSendsTheGivenOnes)
{
    std::unique_ptr<kivamot::test::FTestProcess> App;
    const uint16 Port = StartApp(App);
    FWrapper Sdk(CoordinateSpace_EngineComponentOffsets, true);
    ASSERT_EQ(Sdk.Open(Port, AppId, KIVAMOT_WS_SDK_PROTOCOL_REVISION), 0);

    TArray<FVector> Joints;
    for (int32 i = 0; i < 24; ++i)
    {
        // Gives 24 joints alternating between y = -0.1 and y = 0.1, with z falling by 0.04 per
        // joint from 1.0 to 0.08.
        Joints.Add(FVector(0.f, (i % 2 ? 0.1f : -0.1f), 1.f - 0.04f * i));
    }
    // Each foot has three points mirrored across y, and all normals point straight down.
    TArray<FVector> Left{FVector(0.1f, -0.1f, 0.f), FVector(-0.05f, -0.1f, 0.f), FVector(0.02f, -0.13f, 0.f)};
    TArray<FVector> Right{FVector(0.1f, 0.1f, 0.f), FVector(-0.05f, 0.1f, 0.f), FVector(0.02f, 0.13f, 0.f)};
    TArray<FVector> Normals{FVector(0, 0, -1), FVector(0, 0, -1), FVector(0, 0, -1)};
    TArray<FVector> Out;
    // Out is empty, so the wrapper computes the points and fills Out with 12 of them.
    ASSERT_EQ(Sdk.CalculateAndRegisterToKivamot(Left, Normals, Right, Normals, Joints, TEXT("xyz"), Out), 0);
    ASSERT_EQ(Out.Num(), 12);

    // Given points with sole lengths no computation yields (2 m and 5 m): the application reports the
    // lengths it received, so it shows whether the SDK was told to send them or to compute its own.
    TArray<FVector> Given = Out;
    // Points 0 and 1 differ only in z (3 to 5), which gives a 2 m sole. Points 6 and 7 are sqrt(0
    // + 9 + 16) = 5 m apart.
    Given[0] = FVector(1.f, 2.f, 3.f);
    Given[1] = FVector(1.f, 2.f, 5.f);
    Given[6] = FVector(0.f, 0.f, 0.f);
    Given[7] = FVector(0.f, 3.f, 4.f);
    // Sent is a copy, so after the call it can be compared with Given to show it was not changed.
    TArray<FVector> Sent = Given;
    EXPECT_EQ(Sdk.CalculateAndRegisterToKivamot(Left, Normals, Right, Normals, Joints, TEXT("xyz"), Sent), 0);
    EXPECT_EQ(Sent.Num(), 12);
    EXPECT_EQ(Sent[0], FVector(1.f, 2.f, 3.f)) << "given points are input, not overwritten";
    EXPECT_TRUE(App->WaitForLine("soles 2.00 m and 5.00 m long").has_value()) << "the given points were not sent\n" << App->Output();
}

TEST_F(FWrapperTest, HookRunsBeforeTheCallableAndCloseSilencesBothUntilReopened)
{
    std::unique_ptr<kivamot::test::FTestProcess> App;
    const uint16 Port = StartApp(App);
    FOrderedWrapper Sdk;
    // For record n the hook has already raised HookCalls to n, while CallableCalls is still n - 1.
    // If HookCalls is not greater, the order was broken. The flag is also cleared if Self is some
    // other wrapper or Msg is null.
    Sdk.SetPoseMsgCallback([&Sdk](const QuatMsg* Msg, FWrapper* Self) {
        if (Self != &Sdk || Msg == nullptr || Sdk.HookCalls.load() <= Sdk.CallableCalls.load())
        {
            Sdk.bHookBeforeCallable = false;
        }
        ++Sdk.CallableCalls;
    });
    ASSERT_EQ(Sdk.Open(Port, AppId, KIVAMOT_WS_SDK_PROTOCOL_REVISION), 0);
    ASSERT_TRUE(WaitUntil([&] { return Sdk.CallableCalls.load() >= 50; }));
    EXPECT_TRUE(Sdk.bHookBeforeCallable);

    Sdk.Close();
    std::this_thread::sleep_for(20ms); // lets a record already in its callback finish
    const int32 AfterClose = Sdk.CallableCalls.load();
    std::this_thread::sleep_for(100ms); // at 1000 Hz, ~100 records would have arrived
    EXPECT_EQ(Sdk.CallableCalls.load(), AfterClose);

    // Reopening the same wrapper on the same port after Close must deliver records to the callable
    // again.
    ASSERT_EQ(Sdk.Open(Port, AppId, KIVAMOT_WS_SDK_PROTOCOL_REVISION), 0);
    EXPECT_TRUE(WaitUntil([&] { return Sdk.CallableCalls.load() >= AfterClose + 50; }));
}

TEST_F(FWrapperTest, NoCallbackRunsOnceTheDestructorReturns)
{
    std::unique_ptr<kivamot::test::FTestProcess> App;
    const uint16 Port = StartApp(App);
    for (int32 Round = 0; Round < 5; ++Round)
    {
        // Calls is a shared pointer captured by value, so the counter outlives the wrapper. Owned
        // is freed right after it.
        auto Calls = std::make_shared<std::atomic<int32>>(0);
        auto Sdk = std::make_unique<FWrapper>(CoordinateSpace_EngineComponentOffsets, true);
        // The callable touches state that dies with the wrapper, so a late call is a use after free
        // that the sanitizer build reports, besides the count below.
        auto Owned = std::make_unique<std::vector<int32>>(1, 0);
        std::vector<int32>* OwnedRaw = Owned.get();
        Sdk->SetPoseMsgCallback([Calls, OwnedRaw](const QuatMsg*, FWrapper*) {
            ++(*OwnedRaw)[0];
            ++*Calls;
        });
        ASSERT_EQ(Sdk->Open(Port, AppId, KIVAMOT_WS_SDK_PROTOCOL_REVISION), 0);
        ASSERT_TRUE(WaitUntil([&] { return Calls->load() >= 10; }));
        // The wrapper is destroyed before Owned. Any callback after this reset would write into
        // the freed vector.
        Sdk.reset();
        Owned.reset();
        const int32 AtDestruction = Calls->load();
        // At 1000 Hz, about 30 records would arrive in this time if callbacks still ran.
        std::this_thread::sleep_for(30ms);
        EXPECT_EQ(Calls->load(), AtDestruction) << "round " << Round;
    }
}

TEST_F(FWrapperTest, LostConnectionReachesTheExceptionCallableOnce)
{
    std::unique_ptr<kivamot::test::FTestProcess> App;
    const uint16 Port = StartApp(App);
    FWrapper Sdk(CoordinateSpace_EngineComponentOffsets, true);
    std::atomic<int32> Losses{0};
    Sdk.SetExceptionCloseCallback([&Losses](FWrapper*) { ++Losses; });
    ASSERT_EQ(Sdk.Open(Port, AppId, KIVAMOT_WS_SDK_PROTOCOL_REVISION), 0);
    // SIGKILL ends the application without a closing handshake, so the wrapper sees a lost
    // connection.
    App->Signal(SIGKILL);
    App->Wait();
    ASSERT_TRUE(WaitUntil([&] { return Losses.load() >= 1; }));
    // The extra wait checks that the loss is reported once, not once per record or per retry.
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(Losses.load(), 1);
}
