// The Live Link source of the capture stream. It keeps the SDK connection to the capture application
// up on a worker thread of its own, and publishes every pose record, on the SDK's thread, as a frame
// of the 24-bone animation subject (default "kivamot"). One instance is the process-wide current
// source that the pose node, the Blueprint functions and the editor panel share.
#pragma once

#include "CoreMinimal.h"
#include "GenericPlatform/GenericPlatformAffinity.h"
#include "HAL/CriticalSection.h"
#include "HAL/Runnable.h"
#include "ILiveLinkSource.h"

#include <atomic>
#include <mutex>

struct QuatMsg;

class FRunnableThread;
class ILiveLinkClient;

namespace kivamot
{
class KivamotWsSdk;
}

class FKivamotSource;

// Sources are owned through thread-safe pointers: the current source is copied and released on the
// animation threads while the game thread replaces it.
using FKivamotSourcePtr = TSharedPtr<FKivamotSource, ESPMode::ThreadSafe>;

class KIVAMOT_RUNTIME_API FKivamotSource : public ILiveLinkSource, public FRunnable
{
public:
    // An empty host means the capture application on this machine.
    FKivamotSource(uint16 Port, const FString& Host);
    FKivamotSource(const FString& Host, uint16 Port) : FKivamotSource(Port, Host) {}

    // ILiveLinkSource interface
    ~FKivamotSource() override;
    void ReceiveClient(ILiveLinkClient* InClient, FGuid InSourceGuid) override;
    void InitializeSettings(ULiveLinkSourceSettings* Settings) override;
    void Update() override {}
    bool CanBeDisplayedInUI() const override { return true; }
    bool IsSourceStillValid() const override;
    bool RequestSourceShutdown() override;
    FText GetSourceType() const override;
    FText GetSourceMachineName() const override;
    FText GetSourceStatus() const override;
    TSubclassOf<ULiveLinkSourceSettings> GetSettingsClass() const override;

    // FRunnable interface
    bool Init() override { return true; }
    uint32 Run() override;
    // Only asks the loop to end: the engine calls it from inside the thread's own Kill and delete.
    // The owner (destructor, ManualStart) waits for the thread and deletes it.
    void Stop() override;

    // The current source; copying it is safe from any thread.
    static FKivamotSourcePtr GetInstance();
    static void SetInstance(FKivamotSourcePtr InInstance);
    // What to hand to ILiveLinkClient::AddSource and RemoveSource, which take the engine's default
    // (not thread-safe) pointer: one of that kind, counted on the game thread only, that keeps one
    // thread-safe reference to Source until the client lets go of it.
    static TSharedPtr<ILiveLinkSource> MakeLiveLinkHandle(const FKivamotSourcePtr& Source);
    // The port the user chose; 0 is stored as 7690.
    static uint16 GetConfiguredPort();
    static void SetConfiguredPort(uint16 Port);

    // Game thread. Restarts the connection loop, on a new port if Port differs; false in a commandlet
    // or when no worker thread could be made.
    bool ManualStart(uint16 Port);
    // Game thread. Stops publishing and closes the connection; bUserStop marks it as the user's.
    void ManualStop(bool bUserStop);
    bool IsUserStopped() const { return user_stopped_; }
    bool IsPortOpen() const { return port_open_; }
    // Names the connection that is open now, unique across sources and never 0: a connection that
    // closed and opened again between two looks at IsPortOpen still shows as a new one.
    uint64 GetConnectionSerial() const { return connection_serial_; }
    uint16 GetPort() const { return port_; }

    // Packets per second over the last half second; 0 when not connected or no packet for 0.5 s.
    float GetMocapHz() const;
    // Platform seconds since the last packet; 1e9 before the first.
    double SecondsSinceLastPacket() const;

    void SetThreadPriority(EThreadPriority InPriority);
    EThreadPriority GetThreadPriority() const { return thread_priority_; }
    // The none name restores "kivamot".
    void SetSubjectName(FName InSubjectName);
    FName GetSubjectName() const;

    // Forwards to the SDK wrapper; -1 without one.
    int32 CalculateAndRegisterToKivamot(const TArray<FVector>& LeftPositions, const TArray<FVector>& LeftNormals,
                                        const TArray<FVector>& RightPositions, const TArray<FVector>& RightNormals,
                                        const TArray<FVector>& Joints, const FString& AxisOrder, TArray<FVector>& Out);

    // One connection attempt (worker thread); true when the connection is up.
    bool open();
    // The packet handler (SDK thread): one pose record in, one Live Link frame out.
    void HandlePoseMessage(const QuatMsg* Msg);

    // Copied from the pose node's settings every update; read by the pose node and the packet handler.
    static std::atomic<bool> bAutoSkeleton;
    static std::atomic<bool> bZeroAllocStaticSubject;

private:
    bool CreateWorkerThread(const FString& ThreadName);
    // Removes every subject this source registered from the client.
    void ClearSubjects();

    static FKivamotSourcePtr instance_;
    static std::mutex instance_lock_;
    static std::atomic<uint16> configured_port_;

    std::atomic<ILiveLinkClient*> client_{nullptr};
    FGuid source_guid_; // written before client_ is published
    ULiveLinkSourceSettings* settings_ = nullptr;
    TArray<FName> registered_subjects_;
    // Guards registered_subjects_ and subject_name_; held only for lookups, appends and the removal loop.
    mutable FCriticalSection subject_lock_;
    FName subject_name_;
    std::atomic<uint16> port_;
    std::atomic<int32> failure_count_{0};      // failed attempts since the last success, fallback or port change
    std::atomic<bool> fell_back_{false};       // a custom port was already replaced by 7690
    std::atomic<double> last_failure_log_time_{0.0}; // platform seconds, 0 = never logged
    const FString host_;
    std::atomic<bool> port_open_{false};
    std::atomic<uint64> connection_serial_{0}; // set before port_open_ turns true
    std::atomic<float> measured_rate_{0.f};    // Hz
    std::atomic<double> last_packet_time_{0.0}; // platform seconds, 0 = no packet yet
    std::atomic<bool> user_stopped_{false};
    double rate_window_start_ = 0.0; // SDK thread only
    uint32 packets_in_window_ = 0;   // SDK thread only
    FRunnableThread* worker_thread_ = nullptr; // owned; game thread only
    std::atomic<EThreadPriority> thread_priority_{TPri_Highest};
    std::atomic<bool> running_{true};
    std::atomic<bool> shutting_down_{false};
    // Used on the worker, game, SDK and animation threads.
    TSharedPtr<kivamot::KivamotWsSdk, ESPMode::ThreadSafe> sdk_;
};
