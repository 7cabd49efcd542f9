// The stand-in Live Link client: sources, and subjects keyed by (source, name) holding their role,
// static data and latest frame. Started by the "LiveLink" module, which registers it as the
// "LiveLinkClient" modular feature.
#include "ILiveLinkClient.h"

#include "CoreGlobals.h"
#include "Features/IModularFeatures.h"
#include "ILiveLinkSource.h"
#include "LiveLinkSourceSettings.h"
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

class FLiveLinkClient final : public ILiveLinkClient
{
public:
    ~FLiveLinkClient() override { RemoveAllSources(); }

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
        UClass* RoleClass = Role.Get();
        if (!RoleClass || !StaticData.IsValid())
        {
            WarnOnce(SubjectKey, TEXT("static data without a role or a value"));
            return;
        }
        const ULiveLinkRole* RoleObject = RoleClass->GetDefaultObject<ULiveLinkRole>();
        if (!StaticData.GetStruct()->IsChildOf(RoleObject->GetStaticDataStruct()))
        {
            WarnOnce(SubjectKey, TEXT("static data of the wrong struct for its role"));
            return;
        }
        FScopeLock Lock(&SubjectsLock);
        FSubject& Subject = Subjects.FindOrAdd(SubjectKey);
        Subject.Role = Role;
        Subject.StaticData = MoveTemp(StaticData);
        Subject.LatestFrame.Reset();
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
        FSubject* Subject = Subjects.Find(SubjectKey);
        if (!Subject || !Subject->StaticData.IsValid())
        {
            WarnOnceLocked(SubjectKey, TEXT("a frame for a subject without static data"));
            return;
        }
        const ULiveLinkRole* RoleObject = Subject->Role.Get()->GetDefaultObject<ULiveLinkRole>();
        if (!FrameData.IsValid() || !FrameData.GetStruct()->IsChildOf(RoleObject->GetFrameDataStruct()))
        {
            WarnOnceLocked(SubjectKey, TEXT("a frame of the wrong struct for its role"));
            return;
        }
        const FLiveLinkSkeletonStaticData* Skeleton = Subject->StaticData.Cast<FLiveLinkSkeletonStaticData>();
        const FLiveLinkAnimationFrameData* Pose = FrameData.Cast<FLiveLinkAnimationFrameData>();
        if (Skeleton && Pose && Pose->Transforms.Num() != Skeleton->BoneNames.Num())
        {
            WarnOnceLocked(SubjectKey, TEXT("a frame whose transform count differs from the bone count"));
            return;
        }
        Subject->LatestFrame = MoveTemp(FrameData);
        FramesAccepted.fetch_add(1, std::memory_order_relaxed);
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

    void RemoveSubject_AnyThread(const FLiveLinkSubjectKey& SubjectKey) override
    {
        FScopeLock Lock(&SubjectsLock);
        Subjects.Remove(SubjectKey);
    }

    TArray<FLiveLinkSubjectKey> GetSubjects(bool, bool) const override
    {
        FScopeLock Lock(&SubjectsLock);
        TArray<FLiveLinkSubjectKey> Keys;
        Subjects.GetKeys(Keys);
        return Keys;
    }

    bool IsSubjectValid(FLiveLinkSubjectName SubjectName) const override
    {
        FScopeLock Lock(&SubjectsLock);
        const FSubject* Subject = FindByName(SubjectName);
        return Subject && Subject->StaticData.IsValid();
    }

    TSubclassOf<ULiveLinkRole> GetSubjectRole(FLiveLinkSubjectName SubjectName) const override
    {
        FScopeLock Lock(&SubjectsLock);
        const FSubject* Subject = FindByName(SubjectName);
        return Subject ? Subject->Role : TSubclassOf<ULiveLinkRole>();
    }

    bool EvaluateFrame_AnyThread(FLiveLinkSubjectName SubjectName, TSubclassOf<ULiveLinkRole> Role,
                                 FLiveLinkSubjectFrameData& OutFrame) override
    {
        FScopeLock Lock(&SubjectsLock);
        const FSubject* Subject = FindByName(SubjectName);
        if (!Subject || !Subject->LatestFrame.IsValid() || !Role.Get() || !Subject->Role.Get()->IsChildOf(Role.Get()))
        {
            return false;
        }
        OutFrame.StaticData.InitializeWith(Subject->StaticData);
        OutFrame.FrameData.InitializeWith(Subject->LatestFrame);
        return true;
    }

    // Runs every source's Update once per engine tick, on the game thread. The engine's client ticks
    // itself from the engine loop; it is not part of ILiveLinkClient, so whoever hosts the engine calls it here.
    void Tick()
    {
        TArray<TSharedPtr<ILiveLinkSource>> ToUpdate;
        {
            FScopeLock Lock(&SourcesLock);
            for (const FSourceEntry& E : Sources)
            {
                ToUpdate.Add(E.Source);
            }
        }
        for (const TSharedPtr<ILiveLinkSource>& Source : ToUpdate)
        {
            Source->Update();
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
        FLiveLinkFrameDataStruct LatestFrame;
    };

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

    // The first subject of that name; names are unique per source, and one source per name is the
    // usual case.
    const FSubject* FindByName(const FLiveLinkSubjectName& SubjectName) const
    {
        for (const auto& Pair : Subjects)
        {
            if (Pair.Key.SubjectName == SubjectName)
            {
                return &Pair.Value;
            }
        }
        return nullptr;
    }

    // Rejected data arrive at the stream's rate: each problem is logged once per subject.
    void WarnOnce(const FLiveLinkSubjectKey& Key, const TCHAR* Problem)
    {
        FScopeLock Lock(&SubjectsLock);
        WarnOnceLocked(Key, Problem);
    }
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
    mutable FCriticalSection SubjectsLock;
    TMap<FLiveLinkSubjectKey, FSubject> Subjects;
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
