/*
 * Feeds pose packets from the SDK wrapper into Live Link as an animation subject. A worker thread
 * runs Run and calls open every few passes until the SDK reports a connection. The SDK then calls
 * HandlePoseMessage on its own thread for each packet, which registers the subject's skeleton once
 * and pushes a frame. The running_, port_open_ and shutting_down_ flags and the subject list
 * guarded by subject_lock_ are shared by the game thread, the worker and the SDK callback. Each
 * stop path unregisters the SDK callbacks before clearing subjects, and ManualStart registers them
 * again.
 */
#include "kivamot_source.h"

#include "kivamot_bones.h"
#include "kivamot_pose_message.h"
#include "kivamot_profiler.h"
#include "kivamot_runtime.h"
#include "kivamot_source_settings.h"
#include "kivamot_trace.h"
#include "kivamot_ws_sdk_wrapper.h"

#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "HAL/RunnableThread.h"
#include "ILiveLinkClient.h"
#include "Misc/DateTime.h"
#include "Misc/ScopeLock.h"
#include "Modules/ModuleManager.h"
#include "Roles/LiveLinkAnimationRole.h"
#include "Roles/LiveLinkAnimationTypes.h"

#include <cmath>

#define LOCTEXT_NAMESPACE "KivamotSource"

FKivamotSourcePtr FKivamotSource::instance_;
std::mutex FKivamotSource::instance_lock_;
std::atomic<uint16> FKivamotSource::configured_port_{7690};
std::atomic<bool> FKivamotSource::bAutoSkeleton{true};
// When set, the skeleton static data are built only for a subject's first packet instead of for
// every packet.
std::atomic<bool> FKivamotSource::bZeroAllocStaticSubject{false};

namespace
{
constexpr uint16 DefaultPort = 7690;
const TCHAR* const AppId = TEXT("tovrik_app");
const TCHAR* const DefaultSubjectName = TEXT("kivamot");
constexpr uint32 WorkerStackSize = 0x80000;
// With 0.033 s per pass and an attempt every 10 passes, open is retried about every 0.33 s while
// the source is not connected.
constexpr float WorkerPassSeconds = 0.033f;
constexpr int32 PassesPerAttempt = 10;
constexpr double RateWindowSeconds = 0.5;
// A gap between packets longer than 0.12 s is written to the trace.
constexpr double PacketGapTraceSeconds = 0.12;
constexpr double FailureLogIntervalSeconds = 60.0;
constexpr double SceneFramesPerSecond = 60.0;
const TCHAR* const RuntimeDownloadLink = TEXT("https://aka.ms/vs/17/release/vc_redist.x64.exe");

// Arrival time of the previous packet of any source, platform seconds (0 = none yet).
std::atomic<double> PreviousPacketTime{0.0};

struct FJointLists
{
    TArray<FName> Names;
    TArray<int32> Parents;
};

// Built once on first use from the joint table. Names and Parents share indices, so a parent entry
// refers to a position in Names. Static local initialisation is thread-safe, which matters because
// the SDK callback may be the first caller.
const FJointLists& JointLists()
{
    static const FJointLists Lists = [] {
        FJointLists L;
        for (const FKivamotJointInfo& Joint : KivamotJoints)
        {
            L.Names.Add(*Joint.Name);
            L.Parents.Add(Joint.Parent);
        }
        return L;
    }();
    return Lists;
}

// Builds the static data for the animation role: bone names and parent indices from the joint
// table, the same for every subject.
FLiveLinkStaticDataStruct MakeSkeletonStaticData()
{
    FLiveLinkStaticDataStruct StaticData(FLiveLinkSkeletonStaticData::StaticStruct());
    FLiveLinkSkeletonStaticData& Skeleton = *StaticData.Cast<FLiveLinkSkeletonStaticData>();
    Skeleton.SetBoneNames(JointLists().Names);
    Skeleton.SetBoneParents(JointLists().Parents);
    return StaticData;
}

// The frame number of platform seconds at 60 Hz, as FFrameNumber's int32 can hold it. The plain count
// trunc(Seconds * 60) leaves that range at 2^31 frames, 35791394.13 platform seconds (about 219 days
// of uptime, the clock starting at 16777216 s); from there the number wraps to 0 every 2^31 frames
// (about 414 days), so it is the plain count until then and rises monotonically within each window.
FFrameNumber SceneFrameNumber(double PlatformSeconds)
{
    constexpr double FramesPerWrap = 2147483648.0;
    // For example, 100.5 s gives trunc(6030) = 6030 frames, far below the wrap.
    const double Frames = std::fmod(std::trunc(PlatformSeconds * SceneFramesPerSecond), FramesPerWrap);
    // Platform seconds are never negative; anything that is (or is not a number) stays in range too.
    return FFrameNumber(Frames >= 0.0 ? static_cast<int32>(Frames) : 0);
}

bool IsSdkLibraryLoaded()
{
    const FName ModuleName(TEXT("kivamot_runtime"));
    // The module is checked first because GetModuleChecked asserts on a module that is not loaded.
    return FModuleManager::Get().IsModuleLoaded(ModuleName) &&
           FModuleManager::GetModuleChecked<FKivamotRuntimeModule>(ModuleName).sdk_dll_handle_ != nullptr;
}
}

// Without the library, no SDK wrapper is made and no worker thread starts, so the source reports
// Connecting and open returns false. In a commandlet the wrapper exists but no thread connects it.
FKivamotSource::FKivamotSource(uint16 Port, const FString& Host) : subject_name_(DefaultSubjectName), port_(Port), host_(Host)
{
    if (!IsSdkLibraryLoaded())
    {
        UE_LOG(LogTemp, Warning,
               TEXT("[Kivamot] Mocap runtime library not loaded (Microsoft vc_redist.x64 is the usual cause). Unreal Editor started normally; install it to enable mocap: %s"),
               RuntimeDownloadLink);
        return;
    }
    sdk_ = MakeShared<kivamot::KivamotWsSdk, ESPMode::ThreadSafe>(CoordinateSpace_EngineComponentOffsets, true);
    // Both callbacks capture this as a raw pointer, which is why every stop path unregisters them
    // before the source goes away.
    sdk_->SetPoseMsgCallback([this](const QuatMsg* Msg, kivamot::KivamotWsSdk*) { HandlePoseMessage(Msg); });
    // A connection dropped by the SDK clears port_open_, so the worker's next attempt opens it
    // again.
    sdk_->SetExceptionCloseCallback([this](kivamot::KivamotWsSdk*) { port_open_ = false; });

    if (IsRunningCommandlet())
    {
        UE_LOG(LogTemp, Warning, TEXT("Kivamot: Skipped connection thread during Commandlet/Cooking mode."));
        return;
    }
    CreateWorkerThread(FString::Printf(TEXT("FKivamotSource_%d_%lld"), static_cast<int32>(Port),
                                       static_cast<long long>(FDateTime::UtcNow().ToUnixTimestamp())));
    UE_LOG(LogTemp, Display, TEXT("New Kivamot Source created on port: %d"), static_cast<int32>(Port));
}

FKivamotSource::~FKivamotSource()
{
    UE_LOG(LogTemp, Display, TEXT("Destroying Kivamot Source..."));
    running_ = false;
    shutting_down_ = true;
    // First, so that no packet in flight re-adds a subject after they are cleared: unregistering
    // returns only once the SDK runs none of our callbacks.
    if (sdk_.IsValid())
    {
        sdk_->UnregisterCallbacks();
    }
    // Run leaves its loop at the next check of running_, which was cleared above, so the wait
    // lasts at most about one pass of sleep.
    if (worker_thread_)
    {
        worker_thread_->WaitForCompletion();
        delete worker_thread_;
        worker_thread_ = nullptr;
    }
    // Subjects are removed only after the thread is joined and the callbacks are gone, so nothing
    // can add one back.
    ClearSubjects();
    if (sdk_.IsValid())
    {
        sdk_->Close();
        sdk_.Reset();
    }
}

bool FKivamotSource::CreateWorkerThread(const FString& ThreadName)
{
    worker_thread_ = FRunnableThread::Create(this, *ThreadName, WorkerStackSize, thread_priority_,
                                             FPlatformAffinity::GetNoAffinityMask(), EThreadCreateFlags::None);
    return worker_thread_ != nullptr;
}

void FKivamotSource::ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid)
{
    // The release store pairs with the acquire loads in HandlePoseMessage and ClearSubjects, so a
    // thread that sees the client also sees source_guid_.
    source_guid_ = InSourceGuid;
    client_.store(InClient, std::memory_order_release);
}

void FKivamotSource::InitializeSettings(ULiveLinkSourceSettings* Settings)
{
    settings_ = Settings && Settings->IsA(UKivamotSourceSettings::StaticClass()) ? Settings : nullptr;
}

bool FKivamotSource::IsSourceStillValid() const { return client_.load() != nullptr; }

bool FKivamotSource::RequestSourceShutdown()
{
    // The client deletes the source some time after this returns true; from here on nothing may
    // reach it, even if it is started again while still current. Unregistering waits for a callback
    // in flight, so the subjects are cleared after it.
    running_ = false;
    shutting_down_ = true;
    if (sdk_.IsValid())
    {
        sdk_->UnregisterCallbacks();
    }
    ClearSubjects();
    return true;
}

FText FKivamotSource::GetSourceType() const { return LOCTEXT("SourceType", "Kivamot"); }

FText FKivamotSource::GetSourceMachineName() const
{
    // For example, an empty host on port 7690 shows as WS:localhost:7690.
    return FText::FromString(FString::Printf(TEXT("WS:%s:%d"), host_.IsEmpty() ? TEXT("localhost") : *host_, static_cast<int32>(port_.load())));
}

FText FKivamotSource::GetSourceStatus() const
{
    return port_open_ ? LOCTEXT("StatusActive", "Active") : LOCTEXT("StatusConnecting", "Connecting");
}

TSubclassOf<ULiveLinkSourceSettings> FKivamotSource::GetSettingsClass() const { return UKivamotSourceSettings::StaticClass(); }

uint32 FKivamotSource::Run()
{
    // Pass is 16 bits and wraps after 65535. Since 65536 is not a multiple of 10, the attempt
    // right after a wrap comes early, which shifts the cadence once.
    uint16 Pass = 0;
    while (running_)
    {
        if (Pass % PassesPerAttempt == 0)
        {
            // open returns at once while connected, so calling it on every tenth pass also
            // reconnects after the SDK drops the link.
            open();
        }
        FPlatformProcess::Sleep(WorkerPassSeconds);
        ++Pass;
    }
    return 0;
}

void FKivamotSource::Stop() { running_ = false; }

// The lock guards the holder itself; the thread-safe count lets each copy be released on its own thread.
FKivamotSourcePtr FKivamotSource::GetInstance()
{
    std::lock_guard<std::mutex> Lock(instance_lock_);
    return instance_;
}

void FKivamotSource::SetInstance(FKivamotSourcePtr InInstance)
{
    FKivamotSourcePtr Previous;
    {
        std::lock_guard<std::mutex> Lock(instance_lock_);
        Previous = instance_;
        instance_ = InInstance;
    }
    // The previous source may be destroyed here, outside the lock: its destructor joins its thread.
}

TSharedPtr<ILiveLinkSource> FKivamotSource::MakeLiveLinkHandle(const FKivamotSourcePtr& Source)
{
    if (!Source.IsValid())
    {
        return nullptr;
    }
    // Two counts of different modes cannot share one object's ownership, so the client's handle owns
    // a thread-safe reference and drops it when the client deletes the handle.
    return MakeShareable(static_cast<ILiveLinkSource*>(Source.Get()), [Keep = Source](ILiveLinkSource*) mutable { Keep.Reset(); });
}

uint16 FKivamotSource::GetConfiguredPort() { return configured_port_; }

void FKivamotSource::SetConfiguredPort(uint16 Port) { configured_port_ = Port == 0 ? DefaultPort : Port; }

bool FKivamotSource::open()
{
    if (port_open_)
    {
        return true;
    }
    if (!sdk_.IsValid())
    {
        return false;
    }
    // Local hosts, including an empty one, use Open on the port; any other host goes through
    // OpenRemote.
    const bool bLocal = host_.IsEmpty() || host_.Equals(TEXT("localhost"), ESearchCase::IgnoreCase) || host_ == TEXT("127.0.0.1") ||
                        host_ == TEXT("0.0.0.0");
    // After a failed attempt the SDK is closed before trying again, so each attempt starts from a
    // closed state.
    if (failure_count_ >= 1)
    {
        sdk_->Close();
    }
    const uint16 Port = port_;
    const int32 Result = bLocal ? sdk_->Open(Port, AppId, KIVAMOT_WS_SDK_PROTOCOL_REVISION)
                                : sdk_->OpenRemote(host_, Port, AppId, KIVAMOT_WS_SDK_PROTOCOL_REVISION);
    if (Result == 0)
    {
        // The counter is shared by all sources, and each successful open gets a new, larger
        // serial, so a reconnect can be told apart from the earlier connection.
        static std::atomic<uint64> LastConnectionSerial{0};
        connection_serial_ = ++LastConnectionSerial;
    }
    port_open_ = Result == 0;
    const TCHAR* ShownHost = host_.IsEmpty() ? TEXT("localhost") : *host_;
    if (port_open_)
    {
        failure_count_ = 0;
        last_failure_log_time_ = 0.0;
        UE_LOG(LogTemp, Display, TEXT("Kivamot SDK Connected on %s:%d!"), ShownHost, static_cast<int32>(Port));
        TraceEvent(TEXT("t=%.3f open_ok port=%d"), FPlatformTime::Seconds(), static_cast<int32>(Port));
        return true;
    }

    ++failure_count_;
    // A non-default port falls back to the default after its first failure, and only once until
    // ManualStart picks another port. failure_count_ restarts so the default port gets its own
    // count.
    if (Port != DefaultPort && !fell_back_)
    {
        fell_back_ = true;
        UE_LOG(LogTemp, Warning,
               TEXT("[Kivamot] No mocap data on custom port %d after several attempts; falling back to 7690. If your Kivamot app listens on %d, reconnect from the control panel."),
               static_cast<int32>(Port), static_cast<int32>(Port));
        sdk_->Close();
        port_ = DefaultPort;
        failure_count_ = 0;
        return false;
    }
    const double Now = FPlatformTime::Seconds();
    const double LastLog = last_failure_log_time_;
    // A value of 0 means nothing has been logged yet; after that, a failure is logged only when
    // more than 60 s have passed. For example, failures at 10 s, 40 s and 75 s are logged at 10 s
    // and 75 s.
    if (LastLog == 0.0 || Now - LastLog > FailureLogIntervalSeconds)
    {
        last_failure_log_time_ = Now;
        UE_LOG(LogTemp, Warning, TEXT("Kivamot SDK Open failed on %s:%d (ret: %d)"), ShownHost, static_cast<int32>(Port), Result);
        TraceEvent(TEXT("t=%.3f open_fail port=%d ret=%d"), Now, static_cast<int32>(Port), Result);
    }
    return false;
}

void FKivamotSource::HandlePoseMessage(const QuatMsg* Msg)
{
    ILiveLinkClient* Client = client_.load(std::memory_order_acquire);
    // Runs on the SDK's thread. A packet that arrives while stopping, before a client is set, or
    // at engine exit is dropped.
    if (shutting_down_ || !Client || !running_ || IsEngineExitRequested() || !Msg)
    {
        return;
    }
    const double Now = FPlatformTime::Seconds();
    last_packet_time_ = Now;
    FKivamotProfiler::Get().RecordPacketArrival(Now);

    ++packets_in_window_;
    // The rate is packets divided by the elapsed window, so 30 packets over 0.5 s give 60 Hz. The
    // window closes only when a packet arrives, so a stalled stream keeps its last rate until
    // GetMocapHz hides it.
    if (Now - rate_window_start_ >= RateWindowSeconds)
    {
        measured_rate_ = static_cast<float>(packets_in_window_ / (Now - rate_window_start_));
        packets_in_window_ = 0;
        rate_window_start_ = Now;
    }

    const double Previous = PreviousPacketTime.exchange(Now);
    if (Previous > 0.0 && Now - Previous > PacketGapTraceSeconds)
    {
        TraceEvent(TEXT("t=%.3f packet_gap=%.3f"), Now, Now - Previous);
    }

    FName SubjectName;
    bool bRegistered;
    {
        // The name and registration are read under the lock, the client call is made outside it,
        // and the name is added afterwards. AddUnique keeps the list free of repeats if two
        // packets both saw the subject missing.
        FScopeLock Lock(&subject_lock_);
        SubjectName = subject_name_;
        bRegistered = registered_subjects_.Contains(SubjectName);
    }
    const FLiveLinkSubjectKey Key(source_guid_, SubjectName);
    if (bZeroAllocStaticSubject)
    {
        if (!bRegistered)
        {
            Client->PushSubjectStaticData_AnyThread(Key, ULiveLinkAnimationRole::StaticClass(), MakeSkeletonStaticData());
            TraceEvent(TEXT("t=%.3f subject_add %s"), Now, *SubjectName.ToString());
            FScopeLock Lock(&subject_lock_);
            registered_subjects_.AddUnique(SubjectName);
        }
    }
    else
    {
        // Without the switch the static data are built for every packet; only a subject's first is pushed.
        FLiveLinkStaticDataStruct StaticData = MakeSkeletonStaticData();
        if (!bRegistered)
        {
            Client->PushSubjectStaticData_AnyThread(Key, ULiveLinkAnimationRole::StaticClass(), MoveTemp(StaticData));
            FScopeLock Lock(&subject_lock_);
            registered_subjects_.AddUnique(SubjectName);
        }
    }

    FLiveLinkFrameDataStruct FrameData(FLiveLinkAnimationFrameData::StaticStruct());
    FLiveLinkAnimationFrameData& Frame = *FrameData.Cast<FLiveLinkAnimationFrameData>();
    // Both world time and scene time come from the packet's arrival time, not from anything in the
    // message.
    Frame.WorldTime = FLiveLinkWorldTime(Now, FPlatformTime::Seconds() - Now);
    Frame.MetaData.SceneTime = FQualifiedFrameTime(FFrameTime(SceneFrameNumber(Now)), FFrameRate(static_cast<int32>(SceneFramesPerSecond), 1));
    Frame.Transforms.Reserve(KivamotJointCount);
    kivamot::ApplyJointTransformRule(*Msg, Now, Frame.Transforms);
    Client->PushSubjectFrameData_AnyThread(Key, MoveTemp(FrameData));
}

float FKivamotSource::GetMocapHz() const
{
    const double Last = last_packet_time_;
    // Returns 0 unless the source is connected and a packet came within the last 0.5 s, so a stale
    // rate from a stopped stream is not shown.
    if (!port_open_ || Last <= 0.0 || FPlatformTime::Seconds() - Last > RateWindowSeconds)
    {
        return 0.f;
    }
    return measured_rate_;
}

double FKivamotSource::SecondsSinceLastPacket() const
{
    const double Last = last_packet_time_;
    // With no packet yet, 1e9 s stands for never, so any threshold comparison treats the source as
    // silent.
    return Last <= 0.0 ? 1e9 : FPlatformTime::Seconds() - Last;
}

bool FKivamotSource::ManualStart(uint16 Port)
{
    user_stopped_ = false;
    if (IsRunningCommandlet())
    {
        return false;
    }
    // A new port drops the connection and resets the fallback and the failure count, so the new
    // port gets its own fallback chance.
    if (Port != port_)
    {
        port_open_ = false;
        if (sdk_.IsValid())
        {
            sdk_->Close();
        }
        fell_back_ = false;
        failure_count_ = 0;
    }
    port_ = Port;
    // Already running: port_open_ is false after a port change, so the worker opens the new port
    // at its next attempt and no new thread is needed.
    if (running_)
    {
        return true;
    }
    if (worker_thread_)
    {
        // A thread left from an earlier stop is waited for and deleted before a new one is
        // created.
        worker_thread_->Kill(true);
        delete worker_thread_;
        worker_thread_ = nullptr;
    }
    running_ = true;
    // A stop took the SDK's callbacks away.
    if (sdk_.IsValid())
    {
        sdk_->RegisterCallbacks();
    }
    return CreateWorkerThread(FString::Printf(TEXT("FKivamotSource_%d_Restart"), static_cast<int32>(Port)));
}

void FKivamotSource::ManualStop(bool bUserStop)
{
    port_open_ = false;
    running_ = false;
    if (bUserStop)
    {
        // Module shutdown passes false, so user_stopped_ records only stops a user asked for.
        user_stopped_ = true;
    }
    // A packet already past the running check would re-add the subjects cleared below: unregistering
    // returns once no callback of ours runs. ManualStart registers them again.
    if (sdk_.IsValid())
    {
        sdk_->UnregisterCallbacks();
    }
    ClearSubjects();
    if (sdk_.IsValid())
    {
        sdk_->Close();
    }
}

void FKivamotSource::ClearSubjects()
{
    // With no client, the list is left as it is.
    ILiveLinkClient* Client = client_.load(std::memory_order_acquire);
    if (!Client)
    {
        return;
    }
    int32 Removed;
    {
        FScopeLock Lock(&subject_lock_);
        for (const FName& Name : registered_subjects_)
        {
            Client->RemoveSubject_AnyThread(FLiveLinkSubjectKey(source_guid_, Name));
        }
        Removed = registered_subjects_.Num();
        registered_subjects_.Empty();
    }
    TraceEvent(TEXT("t=%.3f subject_remove n=%d"), FPlatformTime::Seconds(), Removed);
}

// The priority is kept for threads created later and is also applied to a thread that is running.
void FKivamotSource::SetThreadPriority(EThreadPriority InPriority)
{
    thread_priority_ = InPriority;
    if (worker_thread_)
    {
        worker_thread_->SetThreadPriority(InPriority);
    }
}

void FKivamotSource::SetSubjectName(FName InSubjectName)
{
    FScopeLock Lock(&subject_lock_);
    // None maps back to the default name. A rename takes effect at the next packet, and the old
    // subject stays in the list until the subjects are cleared.
    subject_name_ = InSubjectName.IsNone() ? FName(DefaultSubjectName) : InSubjectName;
}

FName FKivamotSource::GetSubjectName() const
{
    FScopeLock Lock(&subject_lock_);
    return subject_name_;
}

int32 FKivamotSource::CalculateAndRegisterToKivamot(const TArray<FVector>& LeftPositions, const TArray<FVector>& LeftNormals,
                                                    const TArray<FVector>& RightPositions, const TArray<FVector>& RightNormals,
                                                    const TArray<FVector>& Joints, const FString& AxisOrder, TArray<FVector>& Out)
{
    // Forwards to the SDK wrapper, or returns -1 when the library was not loaded and no wrapper
    // exists.
    return sdk_.IsValid() ? sdk_->CalculateAndRegisterToKivamot(LeftPositions, LeftNormals, RightPositions, RightNormals, Joints, AxisOrder, Out)
                          : -1;
}

#undef LOCTEXT_NAMESPACE
