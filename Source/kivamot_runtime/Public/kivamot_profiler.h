// The process-wide diagnostic recorder. For a chosen number of seconds it collects one sample per
// game frame (from the pose node), every packet arrival (from the Live Link source's SDK thread),
// and the pose node's settings and character context; when the time is up it writes the text
// report. Every member takes the recorder's re-entrant lock, so any thread may call it.
#pragma once

#include "CoreMinimal.h"
#include "HAL/CriticalSection.h"

// The pose node's settings as the recorder last saw them.
struct FKivamotNodeConfigSnapshot
{
    bool bAutoSkeleton = true;
    bool bAutoConnect = true;
    bool bEnableInterpolation = false;
    float InterpolationSpeed = 45.f;
    bool bHoldPoseOnDropout = true;
    float DropoutTimeout = 2.f; // seconds
    bool bThrottleSkeletonRegistration = false;
    bool bZeroAllocStaticSubject = false;
    bool bOptimizeFrameEvaluation = false;
};

// The character the pose node drives, reported during evaluation while a recording runs.
struct FKivamotBoneMappingInfo
{
    FString SkeletalMeshName; // empty when there is no mesh
    FString SkeletonName;
    int32 TotalBones = 0;
    int32 CurrentLOD = 0;
    FString RetargetAssetName; // "None" when there is none
    // Joint diagnostic label -> character bone name, in joint order; empty or "None" = unmapped.
    TMap<FString, FString> BoneMappings;
};

struct FKivamotFrameSample
{
    float Elapsed = 0.f;     // seconds since the recording started
    float ViewportFps = 0.f; // 1 / frame delta, 0 when the delta was not positive
    float MocapHz = 0.f;
    bool bConnected = false;
};

class KIVAMOT_RUNTIME_API FKivamotProfiler
{
public:
    static FKivamotProfiler& Get();

    // Starts (or restarts, dropping what was collected) a recording of at least one second and at
    // most one hour; a duration that is not a number records for one second.
    void StartRecording(float DurationSeconds);
    // Once per game frame. The first sample at or after the end stops the recording and writes the
    // report instead of being stored.
    void SampleFrame(float DeltaTime, float MocapHz, bool bConnected);
    void RecordPacketArrival(double Time);
    void UpdateNodeConfig(const FKivamotNodeConfigSnapshot& Config);
    void UpdateSkeletalContext(const FKivamotBoneMappingInfo& Context);

    bool IsRecording() const;
    float GetProgress() const;      // 0..1 while recording, else 0
    float GetRemainingTime() const; // seconds, 0 when idle

    // Stops, builds the report, saves it under the project's Saved/Logs and shows it. Does nothing
    // when no recording runs and nothing was sampled. The file is written and shown after the lock is
    // released, so that the SDK thread's packet arrivals never wait on the disk or the file browser.
    void StopRecordingAndGenerateReport();
    FString GenerateReportString() const;
    FString GetLastReportFilePath() const;

    // What the current or last recording collected, for the report and for tests.
    TArray<FKivamotFrameSample> GetFrameSamples() const;
    TArray<double> GetPacketArrivals() const;
    float GetDuration() const;

private:
    FKivamotProfiler() = default;
    FKivamotProfiler(const FKivamotProfiler&) = delete;
    FKivamotProfiler& operator=(const FKivamotProfiler&) = delete;

    // Clears recording, builds the report and chooses its path; the caller holds the lock, and saves
    // the report once it has released it.
    void StopAndBuildReportLocked(FString& OutReport, FString& OutPath);

    // Re-entrant: the report is built, by members that take it themselves, while it is held.
    mutable FCriticalSection lock_;
    bool recording_ = false;
    float duration_ = 10.f;   // seconds
    double start_time_ = 0.0; // platform seconds
    TArray<FKivamotFrameSample> frame_samples_;
    TArray<double> packet_arrivals_; // platform seconds
    FKivamotBoneMappingInfo skeletal_context_;
    bool has_skeletal_context_ = false;
    FKivamotNodeConfigSnapshot node_config_;
    bool has_node_config_ = false;
    FString last_report_path_;
};
