// The stand-in Live Link client: sources, and subjects keyed by (source, name) holding their role,
// static data and latest frame. Started by the "LiveLink" module, which registers it as the
// "LiveLinkClient" modular feature.
//
// As in 4.26, what sources push from their threads waits in the client until the engine's next frame:
// on FCoreDelegates::OnSamplingInput (game thread) the client drops removed subjects, takes in the
// pushed static data and then the pushed frames, updates its sources and fixes each enabled subject's
// frame for the rest of that engine frame. Subject lookups by name and evaluation see only what that
// tick took in; until a frame loop broadcasts the delegate, nothing pushed is readable.
#include "ILiveLinkClient.h"

#include "CoreGlobals.h"
#include "Features/IModularFeatures.h"
#include "ILiveLinkSource.h"
#include "LiveLinkSourceSettings.h"
#include "Misc/CoreDelegates.h"
#include "Misc/ScopeLock.h"
#include "Modules/ModuleInterface.h"
#include "Modules/ModuleManager.h"
#include "Roles/LiveLinkAnimationRole.h"
#include "Roles/LiveLinkAnimationTypes.h"
#include "StandIn/LiveLinkHooks.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <atomic>

FName ILiveLinkClient::ModularFeatureName(TEXT("LiveLinkClient"));

namespace
{
std::atomic<uint64> FramesAccepted{0};

// Frames pushed and not yet taken in are capped as 4.26 caps them (LiveLink.Client.MaxNewFrameDataPerUpdate):
// past it the oldest are dropped, so a stream into a client nobody ticks does not grow without end.
constexpr int32 MaxPendingFrames = 2048;

class FLiveLinkClient final : public ILiveLinkClient
{
public:
    FLiveLinkClient() { FCoreDelegates::OnSamplingInput.AddRaw(this, &FLiveLinkClient::Tick); }
    ~FLiveLinkClient() override
    {
        FCoreDelegates::OnSamplingInput.RemoveAll(this);
        RemoveAllSources();
    }

    FGuid AddSource(TSharedPtr<ILiveLinkSource> InSource) override
    {
        if (!InSource.IsValid())
        {
            return FGuid();
        }
        const FGuid Guid = FGuid::NewGuid();
        UClass* SettingsClass = InSource->GetSettingsClass().Get();
        if (!SettingsClass)
        {
            SettingsClass = ULiveLinkSourceSettings::StaticClass();
        }
        ULiveLinkSourceSettings* Settings = NewObject<ULiveLinkSourceSettings>(GetTransientPackage(), SettingsClass);
        {
            FScopeLock Lock(&SourcesLock);
            Sources.Add(FSourceEntry{Guid, InSource, Settings});
        }
        InSource->ReceiveClient(this, Guid);
        InSource->InitializeSettings(Settings);
        return Guid;
    }

    void RemoveSource(FGuid InEntryGuid) override
    {
        TSharedPtr<ILiveLinkSource> Removed;
        {
            FScopeLock Lock(&SourcesLock);
            const int32 Index = Sources.IndexOfByPredicate([&](const FSourceEntry& E) { return E.Guid == InEntryGuid; });
            if (Index == INDEX_NONE)
            {
                return;
            }
            Removed = Sources[Index].Source;
            Sources.RemoveAt(Index);
        }
        // Outside the lock: a source clears its subjects through this client while shutting down.
        Removed->RequestSourceShutdown();
        FScopeLock Lock(&SubjectsLock);
        for (auto It = Subjects.CreateIterator(); It; ++It)
        {
            if (It.Key().Source == InEntryGuid)
            {
                It.RemoveCurrent();
            }
        }
    }

    void RemoveSource(TSharedPtr<ILiveLinkSource> InSource) override
    {
        FGuid Guid;
        {
            FScopeLock Lock(&SourcesLock);
            for (const FSourceEntry& E : Sources)
            {
                if (E.Source == InSource)
                {
                    Guid = E.Guid;
                }
            }
        }
        if (Guid.IsValid())
        {
            RemoveSource(Guid);
        }
    }

    // Not on the interface in the engine either: the LiveLink module calls it on its own client.
    void RemoveAllSources()
    {
        for (const FGuid& Guid : GetSources())
        {
            RemoveSource(Guid);
        }
    }

    TArray<FGuid> GetSources(bool bEvenIfPendingKill = false) const override
    {
        FScopeLock Lock(&SourcesLock);
        TArray<FGuid> Out;
        for (const FSourceEntry& E : Sources)
        {
            Out.Add(E.Guid);
        }
        return Out;
    }

    FText GetSourceType(FGuid EntryGuid) const override
    {
        const TSharedPtr<ILiveLinkSource> Source = FindSource(EntryGuid);
        return Source.IsValid() ? Source->GetSourceType() : FText::GetEmpty();
    }
    FText GetSourceMachineName(FGuid EntryGuid) const override
    {
        const TSharedPtr<ILiveLinkSource> Source = FindSource(EntryGuid);
        return Source.IsValid() ? Source->GetSourceMachineName() : FText::GetEmpty();
    }
    FText GetSourceStatus(FGuid EntryGuid) const override
    {
        const TSharedPtr<ILiveLinkSource> Source = FindSource(EntryGuid);
        return Source.IsValid() ? Source->GetSourceStatus() : FText::GetEmpty();
    }
    ULiveLinkSourceSettings* GetSourceSettings(const FGuid& EntryGuid) const override
    {
        FScopeLock Lock(&SourcesLock);
        for (const FSourceEntry& E : Sources)
        {
            if (E.Guid == EntryGuid)
            {
                return E.Settings;
            }
        }
        return nullptr;
    }

    void PushSubjectStaticData_AnyThread(const FLiveLinkSubjectKey& SubjectKey, TSubclassOf<ULiveLinkRole> Role,
                                         FLiveLinkStaticDataStruct&& StaticData) override
    {
        {
            FScopeLock Lock(&ReceivedHandlersLock);
            if (const FReceivedHandlers* Handlers = ReceivedHandlers.Find(SubjectKey))
            {
                Handlers->OnStaticDataReceived.Broadcast(StaticData);
            }
        }
        FScopeLock Lock(&SubjectsLock);
        StaticToPush.Add(FPendingStatic{SubjectKey, Role, MoveTemp(StaticData)});
    }

    void PushSubjectFrameData_AnyThread(const FLiveLinkSubjectKey& SubjectKey, FLiveLinkFrameDataStruct&& FrameData) override
    {
        {
            FScopeLock Lock(&ReceivedHandlersLock);
            if (const FReceivedHandlers* Handlers = ReceivedHandlers.Find(SubjectKey))
            {
                Handlers->OnFrameDataReceived.Broadcast(FrameData);
            }
        }
        FScopeLock Lock(&SubjectsLock);
        if (FrameToPush.Num() >= MaxPendingFrames)
        {
            FrameToPush.RemoveAt(0, FrameToPush.Num() - MaxPendingFrames + 1);
        }
        FrameToPush.Add(FPendingFrame{SubjectKey, MoveTemp(FrameData)});
    }

    void RegisterForFrameDataReceived(const FLiveLinkSubjectKey& InSubjectKey,
                                      const FOnLiveLinkSubjectStaticDataReceived::FDelegate& OnStaticDataReceived_AnyThread,
                                      const FOnLiveLinkSubjectFrameDataReceived::FDelegate& OnFrameDataReceived_AnyThread,
                                      FDelegateHandle& OutStaticDataReceivedHandle, FDelegateHandle& OutFrameDataReceivedHandle) override
    {
        OutStaticDataReceivedHandle.Reset();
        OutFrameDataReceivedHandle.Reset();
        FScopeLock Lock(&ReceivedHandlersLock);
        FReceivedHandlers& Handlers = ReceivedHandlers.FindOrAdd(InSubjectKey);
        if (OnStaticDataReceived_AnyThread.IsBound())
        {
            OutStaticDataReceivedHandle = Handlers.OnStaticDataReceived.Add(OnStaticDataReceived_AnyThread);
        }
        if (OnFrameDataReceived_AnyThread.IsBound())
        {
            OutFrameDataReceivedHandle = Handlers.OnFrameDataReceived.Add(OnFrameDataReceived_AnyThread);
        }
    }

    void UnregisterForFrameDataReceived(const FLiveLinkSubjectKey& InSubjectKey, FDelegateHandle InStaticDataReceivedHandle,
                                        FDelegateHandle InFrameDataReceivedHandle) override
    {
        FScopeLock Lock(&ReceivedHandlersLock);
        if (FReceivedHandlers* Handlers = ReceivedHandlers.Find(InSubjectKey))
        {
            Handlers->OnStaticDataReceived.Remove(InStaticDataReceivedHandle);
            Handlers->OnFrameDataReceived.Remove(InFrameDataReceivedHandle);
        }
    }

    // The subject stays readable until the engine's next frame drops it.
    void RemoveSubject_AnyThread(const FLiveLinkSubjectKey& SubjectKey) override
    {
        FScopeLock Lock(&SubjectsLock);
        if (FSubject* Subject = Subjects.Find(SubjectKey))
        {
            Subject->bPendingKill = true;
        }
    }

    TArray<FLiveLinkSubjectKey> GetSubjects(bool bIncludeDisabledSubject, bool) const override
    {
        FScopeLock Lock(&SubjectsLock);
        TArray<FLiveLinkSubjectKey> Keys;
        for (const auto& Pair : Subjects)
        {
            if (Pair.Value.bEnabled || bIncludeDisabledSubject)
            {
                Keys.Add(Pair.Key);
            }
        }
        return Keys;
    }

    // Whether the subject enabled at this engine frame has a frame to evaluate.
    bool IsSubjectValid(FLiveLinkSubjectName SubjectName) const override
    {
        FScopeLock Lock(&SubjectsLock);
        const FSubject* Subject = FindEnabledThisFrame(SubjectName);
        return Subject && Subject->Snapshot.IsValid();
    }

    TSubclassOf<ULiveLinkRole> GetSubjectRole(FLiveLinkSubjectName SubjectName) const override
    {
        FScopeLock Lock(&SubjectsLock);
        for (const auto& Pair : Subjects)
        {
            if (Pair.Value.bEnabled && Pair.Key.SubjectName == SubjectName)
            {
                return Pair.Value.Role;
            }
        }
        return TSubclassOf<ULiveLinkRole>();
    }

    // The frame this engine frame fixed for the subject enabled under that name.
    bool EvaluateFrame_AnyThread(FLiveLinkSubjectName SubjectName, TSubclassOf<ULiveLinkRole> Role,
                                 FLiveLinkSubjectFrameData& OutFrame) override
    {
        FScopeLock Lock(&SubjectsLock);
        const FSubject* Subject = FindEnabledThisFrame(SubjectName);
        if (!Subject || !Subject->Snapshot.IsValid() || !Role.Get() || !Subject->Role.Get()->IsChildOf(Role.Get()))
        {
            return false;
        }
        OutFrame.StaticData.InitializeWith(Subject->StaticData);
        OutFrame.FrameData.InitializeWith(Subject->Snapshot);
        return true;
    }

    // Once per engine frame, on the game thread (FCoreDelegates::OnSamplingInput).
    void Tick()
    {
        TArray<FGuid> LiveSources;
        TArray<TSharedPtr<ILiveLinkSource>> ToUpdate;
        {
            FScopeLock Lock(&SourcesLock);
            for (const FSourceEntry& E : Sources)
            {
                LiveSources.Add(E.Guid);
                ToUpdate.Add(E.Source);
            }
        }
        {
            FScopeLock Lock(&SubjectsLock);
            for (auto It = Subjects.CreateIterator(); It; ++It)
            {
                if (It.Value().bPendingKill)
                {
                    It.RemoveCurrent();
                }
            }
            TArray<FPendingStatic> Statics = MoveTemp(StaticToPush);
            StaticToPush.Reset();
            for (FPendingStatic& Pending : Statics)
            {
                TakeStaticData(Pending, LiveSources);
            }
            TArray<FPendingFrame> Frames = MoveTemp(FrameToPush);
            FrameToPush.Reset();
            for (FPendingFrame& Pending : Frames)
            {
                TakeFrame(Pending);
            }
        }
        for (const TSharedPtr<ILiveLinkSource>& Source : ToUpdate)
        {
            Source->Update();
        }
        FScopeLock Lock(&SubjectsLock);
        EnabledThisFrame.Reset();
        for (auto& Pair : Subjects)
        {
            if (Pair.Value.bEnabled)
            {
                EnabledThisFrame.Add(Pair.Key);
                if (Pair.Value.NewestFrame.IsValid())
                {
                    Pair.Value.Snapshot = MoveTemp(Pair.Value.NewestFrame);
                    Pair.Value.NewestFrame.Reset();
                }
            }
        }
    }

private:
    struct FSourceEntry
    {
        FGuid Guid;
        TSharedPtr<ILiveLinkSource> Source;
        ULiveLinkSourceSettings* Settings = nullptr;
    };

    struct FSubject
    {
        TSubclassOf<ULiveLinkRole> Role;
        FLiveLinkStaticDataStruct StaticData;
        // The last frame taken in since the subject's frame was last fixed, and that frame.
        FLiveLinkFrameDataStruct NewestFrame;
        FLiveLinkFrameDataStruct Snapshot;
        // One subject per name is enabled: the first one made.
        bool bEnabled = true;
        bool bPendingKill = false;
    };

    struct FPendingStatic
    {
        FLiveLinkSubjectKey Key;
        TSubclassOf<ULiveLinkRole> Role;
        FLiveLinkStaticDataStruct StaticData;
    };

    struct FPendingFrame
    {
        FLiveLinkSubjectKey Key;
        FLiveLinkFrameDataStruct FrameData;
    };

    // Static data create the subject or replace its role and data; either way it starts without frames.
    void TakeStaticData(FPendingStatic& Pending, const TArray<FGuid>& LiveSources)
    {
        UClass* RoleClass = Pending.Role.Get();
        if (!RoleClass || !Pending.StaticData.IsValid())
        {
            WarnOnceLocked(Pending.Key, TEXT("static data without a role or a value"));
            return;
        }
        const ULiveLinkRole* RoleObject = RoleClass->GetDefaultObject<ULiveLinkRole>();
        if (!Pending.StaticData.GetStruct()->IsChildOf(RoleObject->GetStaticDataStruct()))
        {
            WarnOnceLocked(Pending.Key, TEXT("static data of the wrong struct for its role"));
            return;
        }
        if (!LiveSources.Contains(Pending.Key.Source))
        {
            return;
        }
        FSubject* Subject = Subjects.Find(Pending.Key);
        if (!Subject)
        {
            bool bNameTaken = false;
            for (const auto& Pair : Subjects)
            {
                bNameTaken |= Pair.Value.bEnabled && Pair.Key.SubjectName == Pending.Key.SubjectName;
            }
            Subject = &Subjects.Add(Pending.Key);
            Subject->bEnabled = !bNameTaken;
        }
        Subject->Role = Pending.Role;
        Subject->StaticData = MoveTemp(Pending.StaticData);
        Subject->NewestFrame.Reset();
        Subject->Snapshot.Reset();
    }

    void TakeFrame(FPendingFrame& Pending)
    {
        // As in 4.26, quietly: frames of a subject removed, or not made yet, are routine.
        FSubject* Subject = Subjects.Find(Pending.Key);
        if (!Subject || !Subject->StaticData.IsValid() || !Subject->bEnabled)
        {
            return;
        }
        const ULiveLinkRole* RoleObject = Subject->Role.Get()->GetDefaultObject<ULiveLinkRole>();
        if (!Pending.FrameData.IsValid() || !Pending.FrameData.GetStruct()->IsChildOf(RoleObject->GetFrameDataStruct()))
        {
            WarnOnceLocked(Pending.Key, TEXT("a frame of the wrong struct for its role"));
            return;
        }
        const FLiveLinkSkeletonStaticData* Skeleton = Subject->StaticData.Cast<FLiveLinkSkeletonStaticData>();
        const FLiveLinkAnimationFrameData* Pose = Pending.FrameData.Cast<FLiveLinkAnimationFrameData>();
        if (Skeleton && Pose && Pose->Transforms.Num() != Skeleton->BoneNames.Num())
        {
            WarnOnceLocked(Pending.Key, TEXT("a frame whose transform count differs from the bone count"));
            return;
        }
        Subject->NewestFrame = MoveTemp(Pending.FrameData);
        FramesAccepted.fetch_add(1, std::memory_order_relaxed);
    }

    TSharedPtr<ILiveLinkSource> FindSource(const FGuid& Guid) const
    {
        FScopeLock Lock(&SourcesLock);
        for (const FSourceEntry& E : Sources)
        {
            if (E.Guid == Guid)
            {
                return E.Source;
            }
        }
        return nullptr;
    }

    // The subject enabled under that name when this engine frame began.
    const FSubject* FindEnabledThisFrame(const FLiveLinkSubjectName& SubjectName) const
    {
        for (const FLiveLinkSubjectKey& Key : EnabledThisFrame)
        {
            if (Key.SubjectName == SubjectName)
            {
                return Subjects.Find(Key);
            }
        }
        return nullptr;
    }

    // Rejected data arrive at the stream's rate: each problem is logged once per subject.
    void WarnOnceLocked(const FLiveLinkSubjectKey& Key, const TCHAR* Problem)
    {
        const FString Id = Key.Source.ToString() + Key.SubjectName.ToString() + Problem;
        bool bAlready = false;
        Warned.Add(Id, &bAlready);
        if (!bAlready)
        {
            UE_LOG(LogTemp, Warning, TEXT("LiveLink: subject '%s' dropped %s."), *Key.SubjectName.ToString(), Problem);
        }
    }

    mutable FCriticalSection SourcesLock;
    TArray<FSourceEntry> Sources;
    // Subjects, what waits to be taken in and the keys enabled this engine frame.
    mutable FCriticalSection SubjectsLock;
    TMap<FLiveLinkSubjectKey, FSubject> Subjects;
    TArray<FPendingStatic> StaticToPush;
    TArray<FPendingFrame> FrameToPush;
    TArray<FLiveLinkSubjectKey> EnabledThisFrame;
    TSet<FString> Warned;
    // Delegates of RegisterForFrameDataReceived, by subject; they run under this lock.
    struct FReceivedHandlers
    {
        FOnLiveLinkSubjectStaticDataReceived OnStaticDataReceived;
        FOnLiveLinkSubjectFrameDataReceived OnFrameDataReceived;
    };
    FCriticalSection ReceivedHandlersLock;
    TMap<FLiveLinkSubjectKey, FReceivedHandlers> ReceivedHandlers;
};

class FLiveLinkModule final : public IModuleInterface
{
public:
    void StartupModule() override { IModularFeatures::Get().RegisterModularFeature(ILiveLinkClient::ModularFeatureName, &Client); }
    void ShutdownModule() override
    {
        IModularFeatures::Get().UnregisterModularFeature(ILiveLinkClient::ModularFeatureName, &Client);
        Client.RemoveAllSources();
    }

private:
    FLiveLinkClient Client;
};

// The engine starts the LiveLink plugin's module; here it is linked into the engine library.
struct FLiveLinkModuleRegistrant
{
    FLiveLinkModuleRegistrant()
    {
        FModuleManager::Get().RegisterStaticallyLinkedModule(FName(TEXT("LiveLink")), []() -> IModuleInterface* { return new FLiveLinkModule(); });
    }
} LiveLinkModuleRegistrant;
}

uint64 UE::StandIn::GetLiveLinkFramesAccepted()
{
    return FramesAccepted.load(std::memory_order_relaxed);
}
