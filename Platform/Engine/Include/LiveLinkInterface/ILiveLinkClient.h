// Stand-in for the engine's LiveLinkInterface ILiveLinkClient.h: the registry of sources and
// subjects, found as the modular feature "LiveLinkClient". The *_AnyThread calls may come from any
// thread at once.
#pragma once

#include "CoreMinimal.h"
#include "Features/IModularFeature.h"
#include "LiveLinkRole.h"
#include "LiveLinkTypes.h"
#include "Templates/SubclassOf.h"

class ILiveLinkSource;
class ULiveLinkSourceSettings;

// The engine declares these as thread-safe multicast delegates; the stand-in's multicast delegate does
// not lock itself, so the client calls and changes them under a lock of its own.
typedef TMulticastDelegate<void(const FLiveLinkStaticDataStruct& /*InStaticData*/)> FOnLiveLinkSubjectStaticDataReceived;
typedef TMulticastDelegate<void(const FLiveLinkFrameDataStruct& /*InFrameData*/)> FOnLiveLinkSubjectFrameDataReceived;

class LIVELINKINTERFACE_API ILiveLinkClient : public IModularFeature
{
public:
    static FName ModularFeatureName;

    virtual ~ILiveLinkClient() {}

    // Adds a source and hands it the client and its new id; returns the id.
    virtual FGuid AddSource(TSharedPtr<ILiveLinkSource> InSource) = 0;
    // Asks the source to shut down and forgets it and its subjects.
    virtual void RemoveSource(FGuid InEntryGuid) = 0;
    virtual void RemoveSource(TSharedPtr<ILiveLinkSource> InSource) = 0;
    virtual TArray<FGuid> GetSources(bool bEvenIfPendingKill = false) const = 0;
    virtual FText GetSourceType(FGuid EntryGuid) const = 0;
    virtual FText GetSourceMachineName(FGuid EntryGuid) const = 0;
    virtual FText GetSourceStatus(FGuid EntryGuid) const = 0;
    virtual ULiveLinkSourceSettings* GetSourceSettings(const FGuid& EntryGuid) const = 0;

    // Creates or replaces the subject with its role and static data, at the engine's next frame (see
    // FCoreDelegates::OnSamplingInput); later frames must match them.
    virtual void PushSubjectStaticData_AnyThread(const FLiveLinkSubjectKey& SubjectKey, TSubclassOf<ULiveLinkRole> Role,
                                                 FLiveLinkStaticDataStruct&& StaticData) = 0;
    // Adds a frame to a subject that has static data, at the engine's next frame; a frame that does not
    // fit them is dropped.
    virtual void PushSubjectFrameData_AnyThread(const FLiveLinkSubjectKey& SubjectKey, FLiveLinkFrameDataStruct&& FrameData) = 0;
    // The subject goes at the engine's next frame.
    virtual void RemoveSubject_AnyThread(const FLiveLinkSubjectKey& SubjectKey) = 0;

    // Calls the delegates, on the pushing thread, with each static data and frame pushed for the
    // subject, as it is handed over and before it is checked or stored. Unbound delegates get invalid
    // handles.
    virtual void RegisterForFrameDataReceived(const FLiveLinkSubjectKey& InSubjectKey,
                                              const FOnLiveLinkSubjectStaticDataReceived::FDelegate& OnStaticDataReceived_AnyThread,
                                              const FOnLiveLinkSubjectFrameDataReceived::FDelegate& OnFrameDataReceived_AnyThread,
                                              FDelegateHandle& OutStaticDataReceivedHandle, FDelegateHandle& OutFrameDataReceivedHandle) = 0;
    virtual void UnregisterForFrameDataReceived(const FLiveLinkSubjectKey& InSubjectKey, FDelegateHandle InStaticDataReceivedHandle,
                                                FDelegateHandle InFrameDataReceivedHandle) = 0;

    virtual TArray<FLiveLinkSubjectKey> GetSubjects(bool bIncludeDisabledSubject, bool bIncludeVirtualSubject) const = 0;
    virtual bool IsSubjectValid(FLiveLinkSubjectName SubjectName) const = 0;
    virtual TSubclassOf<ULiveLinkRole> GetSubjectRole(FLiveLinkSubjectName SubjectName) const = 0;
    // The subject's static data and the latest frame the current engine frame took in, when the subject
    // exists, has a frame and its role is (a kind of) Role.
    virtual bool EvaluateFrame_AnyThread(FLiveLinkSubjectName SubjectName, TSubclassOf<ULiveLinkRole> Role,
                                         FLiveLinkSubjectFrameData& OutFrame) = 0;
};
