// The stand-in Live Link client: what it accepts, what it drops, when pushed data become readable (at
// the engine's next frame), and pushes from several threads.
#include "Features/IModularFeatures.h"
#include "ILiveLinkClient.h"
#include "ILiveLinkSource.h"
#include "Misc/CoreDelegates.h"
#include "Modules/ModuleManager.h"
#include "Roles/LiveLinkAnimationRole.h"
#include "Roles/LiveLinkAnimationTypes.h"
#include "Roles/LiveLinkBasicRole.h"
#include "StandIn/LiveLinkHooks.h"

#include "EngineTestHelpers.h"

#include <atomic>
#include <thread>
#include <vector>

namespace
{
// The source records the client and guid handed over when it is added and counts shutdown
// requests. It reports itself valid once a client has been received.
class FTestSource : public ILiveLinkSource
{
public:
    void ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid) override
    {
        Client = InClient;
        Guid = InSourceGuid;
    }
    bool IsSourceStillValid() const override { return Client != nullptr; }
    bool RequestSourceShutdown() override
    {
        // This count lets the removal test expect exactly one shutdown request.
        ++Shutdowns;
        return true;
    }
    FText GetSourceType() const override { return FText::FromString(TEXT("Test")); }
    FText GetSourceMachineName() const override { return FText::FromString(TEXT("here")); }
    FText GetSourceStatus() const override { return FText::FromString(TEXT("Active")); }

    ILiveLinkClient* Client = nullptr;
    FGuid Guid;
    int32 Shutdowns = 0;
};

// Builds a skeleton whose bones are named b0 upward, each parented to the one before, so bone 0
// gets parent -1. Pushed frames must match this bone count.
FLiveLinkStaticDataStruct Skeleton(int32 Bones)
{
    FLiveLinkStaticDataStruct Data(FLiveLinkSkeletonStaticData::StaticStruct());
    for (int32 i = 0; i < Bones; ++i)
    {
        Data.Cast<FLiveLinkSkeletonStaticData>()->BoneNames.Add(FName(*FString::Printf(TEXT("b%d"), i)));
        Data.Cast<FLiveLinkSkeletonStaticData>()->BoneParents.Add(i - 1);
    }
    return Data;
}

// Builds a frame whose Bones transforms are all moved to X along the X axis. LatestX reads that X
// back from the first transform, so X tags which pushed frame is current.
FLiveLinkFrameDataStruct Pose(int32 Bones, float X)
{
    FLiveLinkFrameDataStruct Data(FLiveLinkAnimationFrameData::StaticStruct());
    for (int32 i = 0; i < Bones; ++i)
    {
        Data.Cast<FLiveLinkAnimationFrameData>()->Transforms.Add(FTransform(FVector(X, 0.f, 0.f)));
    }
    return Data;
}

class FLiveLinkClientTest : public ::testing::Test
{
protected:
    // A failed ASSERT here ends the test before the body runs. A fresh source is added and its
    // guid kept, because subjects are keyed by source guid.
    void SetUp() override
    {
        ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("LiveLink"))), nullptr);
        Client = &IModularFeatures::Get().GetModularFeature<ILiveLinkClient>(ILiveLinkClient::ModularFeatureName);
        Source = MakeShared<FTestSource>();
        Guid = Client->AddSource(Source);
    }
    void TearDown() override { FModuleManager::Get().UnloadModule(FName(TEXT("LiveLink"))); }

    // The engine loop samples input: the client takes in what was pushed since the last frame.
    static void EngineFrame() { FCoreDelegates::OnSamplingInput.Broadcast(); }

    // Returns -1 when the client has no subject, no frame or no matching role for the name. No
    // pose in these tests uses -1 as its X, so -1 means nothing is readable. Reading the first
    // transform needs at least one bone.
    float LatestX(FName Subject)
    {
        FLiveLinkSubjectFrameData Frame;
        if (!Client->EvaluateFrame_AnyThread(FLiveLinkSubjectName(Subject), ULiveLinkAnimationRole::StaticClass(), Frame))
        {
            return -1.f;
        }
        return Frame.FrameData.Cast<FLiveLinkAnimationFrameData>()->Transforms[0].GetTranslation().X;
    }

    ILiveLinkClient* Client = nullptr;
    TSharedPtr<FTestSource> Source;
    FGuid Guid;
};
}

TEST_F(FLiveLinkClientTest, AcceptsMatchingFramesAndDropsTheRest)
{
    FLogCapture Capture;
    EXPECT_EQ(Source->Client, Client);
    EXPECT_TRUE(Source->Guid.IsValid());
    const FLiveLinkSubjectKey Key(Guid, FName(TEXT("dancer")));
    // The count is read before pushing, so only the difference is checked.
    const uint64 AcceptedBefore = UE::StandIn::GetLiveLinkFramesAccepted();

    Client->PushSubjectFrameData_AnyThread(Key, Pose(3, 1.f)); // no static data yet: dropped
    EngineFrame();
    EXPECT_EQ(LatestX(FName(TEXT("dancer"))), -1.f);

    Client->PushSubjectStaticData_AnyThread(Key, ULiveLinkAnimationRole::StaticClass(), Skeleton(3));
    // Static data also wait for an engine frame before the subject exists.
    EXPECT_EQ(Client->GetSubjectRole(FLiveLinkSubjectName(FName(TEXT("dancer")))).Get(), nullptr) << "not before the engine's next frame";
    EngineFrame();
    // The subject is looked up as DANCER and still found, because the name compares without regard
    // to case.
    EXPECT_EQ(Client->GetSubjectRole(FLiveLinkSubjectName(FName(TEXT("DANCER")))).Get(), ULiveLinkAnimationRole::StaticClass());
    EXPECT_EQ(LatestX(FName(TEXT("dancer"))), -1.f) << "no frame yet";
    // Of these four pushes, only the first matches both the 3-bone skeleton and the animation
    // frame struct. The two 2-bone frames raise a single warning, which the log count below
    // expects.
    Client->PushSubjectFrameData_AnyThread(Key, Pose(3, 1.f));
    Client->PushSubjectFrameData_AnyThread(Key, Pose(2, 9.f)); // wrong bone count: dropped
    Client->PushSubjectFrameData_AnyThread(Key, Pose(2, 9.f));
    Client->PushSubjectFrameData_AnyThread(Key, FLiveLinkFrameDataStruct(FLiveLinkBaseFrameData::StaticStruct())); // wrong struct
    EXPECT_EQ(LatestX(FName(TEXT("dancer"))), -1.f) << "pushed frames wait for the engine's next frame";
    EngineFrame();
    EXPECT_EQ(LatestX(FName(TEXT("dancer"))), 1.f);
    Client->PushSubjectFrameData_AnyThread(Key, Pose(3, 2.f));
    // Pushes are accepted on any thread, yet the value read stays 1 until the next engine frame.
    EXPECT_EQ(LatestX(FName(TEXT("dancer"))), 1.f) << "an engine frame reads one frame throughout";
    EngineFrame();
    EXPECT_EQ(LatestX(FName(TEXT("dancer"))), 2.f) << "the latest frame wins";
    EngineFrame();
    EXPECT_EQ(LatestX(FName(TEXT("dancer"))), 2.f) << "and stays until a newer one comes";
    EXPECT_EQ(Capture.Count("transform count", ELogVerbosity::Warning), 1u) << "each problem is logged once";
    EXPECT_EQ(UE::StandIn::GetLiveLinkFramesAccepted() - AcceptedBefore, 2u) << "only the two frames taken are counted";

    // Asking for a more specific role than the subject has fails; a more general one works.
    FLiveLinkSubjectFrameData Frame;
    // The basic role is more general than the animation role, so the subject's frame is returned
    // along with its 3-name skeleton.
    EXPECT_TRUE(Client->EvaluateFrame_AnyThread(FLiveLinkSubjectName(FName(TEXT("dancer"))), ULiveLinkBasicRole::StaticClass(), Frame));
    EXPECT_EQ(Frame.StaticData.Cast<FLiveLinkSkeletonStaticData>()->BoneNames.Num(), 3);

    // A removed subject goes at the next engine frame, and the frames still waiting go with it.
    Client->PushSubjectFrameData_AnyThread(Key, Pose(3, 4.f));
    // The removal waits for the engine frame. The pending X = 4 frame is discarded with it, as the
    // reads after that frame find nothing.
    Client->RemoveSubject_AnyThread(Key);
    EXPECT_EQ(LatestX(FName(TEXT("dancer"))), 2.f);
    EngineFrame();
    EXPECT_EQ(LatestX(FName(TEXT("dancer"))), -1.f);
    EXPECT_EQ(Client->GetSubjects(true, true).Num(), 0);
}

// Subjects come only from sources the client holds; frames pushed faster than the engine takes them
// in are capped, the newest kept.
TEST_F(FLiveLinkClientTest, TakesSubjectsOnlyFromItsSourcesAndCapsWaitingFrames)
{
    // This key's guid belongs to no added source, so its static data are ignored and only Key
    // remains after the frame.
    Client->PushSubjectStaticData_AnyThread(FLiveLinkSubjectKey(FGuid::NewGuid(), FName(TEXT("stray"))), ULiveLinkAnimationRole::StaticClass(),
                                            Skeleton(1));
    const FLiveLinkSubjectKey Key(Guid, FName(TEXT("flood")));
    Client->PushSubjectStaticData_AnyThread(Key, ULiveLinkAnimationRole::StaticClass(), Skeleton(1));
    EngineFrame();
    ASSERT_EQ(Client->GetSubjects(true, true).Num(), 1);
    EXPECT_EQ(Client->GetSubjects(true, true)[0], Key);

    const uint64 AcceptedBefore = UE::StandIn::GetLiveLinkFramesAccepted();
    // 5000 frames are pushed within one engine frame. The test expects the newest one to be
    // readable and the accepted count to rise by 2048, so the waiting frames are capped at 2048
    // and the oldest 2952, X from 0 to 2951, are dropped.
    for (int32 i = 0; i < 5000; ++i)
    {
        Client->PushSubjectFrameData_AnyThread(Key, Pose(1, static_cast<float>(i)));
    }
    EngineFrame();
    EXPECT_EQ(LatestX(FName(TEXT("flood"))), 4999.f);
    EXPECT_EQ(UE::StandIn::GetLiveLinkFramesAccepted() - AcceptedBefore, 2048u);
}

// The received notification comes on the pushing thread for the subject it was registered for, with
// the data as pushed (before any check), and stops once unregistered.
TEST_F(FLiveLinkClientTest, FrameDataReceivedNotifiesOnlyItsSubjectUntilUnregistered)
{
    const FLiveLinkSubjectKey Key(Guid, FName(TEXT("dancer")));
    const FLiveLinkSubjectKey Other(Guid, FName(TEXT("other")));
    int32 Statics = 0;
    std::vector<float> FrameXs;
    FDelegateHandle StaticHandle;
    FDelegateHandle FrameHandle;
    // The callbacks are registered for Key alone and run on the pushing thread during the push,
    // here the test thread, so the counts can be checked without an engine frame. The lambdas hold
    // references to locals, so they are unregistered before the test ends.
    Client->RegisterForFrameDataReceived(
        Key, FOnLiveLinkSubjectStaticDataReceived::FDelegate::CreateLambda([&](const FLiveLinkStaticDataStruct&) { ++Statics; }),
        FOnLiveLinkSubjectFrameDataReceived::FDelegate::CreateLambda([&](const FLiveLinkFrameDataStruct& Frame) {
            const FLiveLinkAnimationFrameData* Pose = Frame.Cast<FLiveLinkAnimationFrameData>();
            // A frame without animation data or transforms is recorded as -1.
            FrameXs.push_back(Pose && Pose->Transforms.Num() > 0 ? Pose->Transforms[0].GetTranslation().X : -1.f);
        }),
        StaticHandle, FrameHandle);
    EXPECT_TRUE(StaticHandle.IsValid());
    EXPECT_TRUE(FrameHandle.IsValid());

    // Both subjects get static data and a 2-bone frame, but only Key's reach the callbacks, giving
    // one static call and X = 1.
    for (const FLiveLinkSubjectKey& K : {Key, Other})
    {
        Client->PushSubjectStaticData_AnyThread(K, ULiveLinkAnimationRole::StaticClass(), Skeleton(2));
        Client->PushSubjectFrameData_AnyThread(K, Pose(2, 1.f));
    }
    Client->PushSubjectFrameData_AnyThread(Key, Pose(3, 2.f)); // refused by the subject, but received
    Client->UnregisterForFrameDataReceived(Key, StaticHandle, FrameHandle);
    // After unregistering, this push is not reported, yet the subject still takes it: the read
    // after the next engine frame gives 3, not the refused 2.
    Client->PushSubjectFrameData_AnyThread(Key, Pose(2, 3.f));

    EXPECT_EQ(Statics, 1);
    EXPECT_EQ(FrameXs, (std::vector<float>{1.f, 2.f}));
    EngineFrame();
    EXPECT_EQ(LatestX(FName(TEXT("dancer"))), 3.f);
}

TEST_F(FLiveLinkClientTest, RemovingTheSourceShutsItDownAndDropsItsSubjects)
{
    Client->PushSubjectStaticData_AnyThread(FLiveLinkSubjectKey(Guid, FName(TEXT("a"))), ULiveLinkAnimationRole::StaticClass(), Skeleton(1));
    EngineFrame();
    EXPECT_EQ(Client->GetSubjects(false, false).Num(), 1);
    EXPECT_EQ(Utf8(Client->GetSourceType(Guid).ToString()), "Test");
    // Removing the source asks it to shut down once and drops both its subjects and its entry
    // among the sources.
    Client->RemoveSource(Guid);
    EXPECT_EQ(Source->Shutdowns, 1);
    EXPECT_EQ(Client->GetSubjects(false, false).Num(), 0);
    EXPECT_EQ(Client->GetSources().Num(), 0);
}

// Two threads push while a third reads and the game thread runs engine frames.
TEST_F(FLiveLinkClientTest, PushesAndReadsFromManyThreads)
{
    const FLiveLinkSubjectKey Key(Guid, FName(TEXT("busy")));
    Client->PushSubjectStaticData_AnyThread(Key, ULiveLinkAnimationRole::StaticClass(), Skeleton(24));
    EngineFrame();
    // Counts down as each pusher finishes; the game thread keeps running engine frames until it
    // reaches zero.
    std::atomic<int32> Pushing{2};
    std::atomic<bool> bStop{false};
    std::vector<std::thread> Threads;
    for (int32 t = 0; t < 2; ++t)
    {
        // Thread t pushes X = t * 1000 + i, so thread 0 ends at 499 and thread 1 at 1499. The 1000
        // frames in all stay under the 2048 cap.
        Threads.emplace_back([&, t] {
            for (int32 i = 0; i < 500; ++i)
            {
                Client->PushSubjectFrameData_AnyThread(Key, Pose(24, static_cast<float>(t * 1000 + i)));
            }
            --Pushing;
        });
    }
    // This thread reads while frames are pushed and taken in, until bStop is set.
    Threads.emplace_back([&] {
        while (!bStop)
        {
            (void)LatestX(FName(TEXT("busy")));
        }
    });
    int32 Frames = 0;
    while (Pushing > 0)
    {
        EngineFrame();
        ++Frames;
    }
    Threads[0].join();
    Threads[1].join();
    // One more engine frame takes in the frames pushed after the loop's last one, so the final
    // read sees the last push.
    EngineFrame();
    bStop = true;
    Threads[2].join();
    const float Last = LatestX(FName(TEXT("busy")));
    // Each thread's last push carries its largest X, so whichever thread pushed last decides the
    // value.
    EXPECT_TRUE(Last == 499.f || Last == 1499.f) << Last << " after " << Frames << " engine frames";
}
