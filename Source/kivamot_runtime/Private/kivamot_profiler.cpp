#include "kivamot_profiler.h"

#include "HAL/FileManager.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Misc/DateTime.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"

#include <cmath>

namespace
{
constexpr float MinRecordingSeconds = 1.f;
// A recording is a diagnostic sample, not a log: one hour at most, whatever a Blueprint asks for (an
// infinite or huge duration included). That bounds the room reserved at the start to 432000 entries
// per array, about 10 MB, and what a recording at normal frame and packet rates collects.
constexpr float MaxRecordingSeconds = 3600.f;
// Entries reserved per second of recording, so that neither array grows at up to 120 frames or packets per second.
constexpr float ReservedEntriesPerSecond = 120.f;

void SaveAndShowReport(const FString& Report, const FString& Path)
{
    IFileManager::Get().MakeDirectory(*FPaths::GetPath(Path), true);
    if (FFileHelper::SaveStringToFile(Report, *Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM))
    {
        UE_LOG(LogTemp, Display, TEXT("[Kivamot Profiler] Deep diagnostic report successfully saved to: %s"), *Path);
        FPlatformProcess::ExploreFolder(*Path);
    }
    else
    {
        UE_LOG(LogTemp, Error, TEXT("[Kivamot Profiler] Failed to save diagnostic report to: %s"), *Path);
    }
}
}

FKivamotProfiler& FKivamotProfiler::Get()
{
    static FKivamotProfiler Instance;
    return Instance;
}

void FKivamotProfiler::StartRecording(float DurationSeconds)
{
    FScopeLock Lock(&lock_);
    // A value that is not a number fails the comparison and also yields the one-second minimum.
    duration_ = DurationSeconds >= MinRecordingSeconds ? FMath::Min(DurationSeconds, MaxRecordingSeconds) : MinRecordingSeconds;
    if (DurationSeconds > MaxRecordingSeconds)
    {
        UE_LOG(LogTemp, Warning, TEXT("[Kivamot Profiler] A recording lasts at most %.0f seconds; %g seconds were asked for."),
               MaxRecordingSeconds, DurationSeconds);
    }
    start_time_ = FPlatformTime::Seconds();
    const int32 Capacity = static_cast<int32>(duration_ * ReservedEntriesPerSecond);
    frame_samples_.Empty(Capacity);
    packet_arrivals_.Empty(Capacity);
    recording_ = true;
    UE_LOG(LogTemp, Display, TEXT("[Kivamot Profiler] Started deep diagnostic recording for %.1f seconds..."), duration_);
}

void FKivamotProfiler::SampleFrame(float DeltaTime, float MocapHz, bool bConnected)
{
    FString Report;
    FString Path;
    {
        FScopeLock Lock(&lock_);
        if (!recording_)
        {
            return;
        }
        const float Elapsed = static_cast<float>(FPlatformTime::Seconds() - start_time_);
        if (Elapsed < duration_)
        {
            FKivamotFrameSample& Sample = frame_samples_.AddDefaulted_GetRef();
            Sample.Elapsed = Elapsed;
            Sample.ViewportFps = DeltaTime > 0.f ? 1.f / DeltaTime : 0.f;
            Sample.MocapHz = MocapHz;
            Sample.bConnected = bConnected;
            return;
        }
        StopAndBuildReportLocked(Report, Path);
    }
    SaveAndShowReport(Report, Path);
}

void FKivamotProfiler::RecordPacketArrival(double Time)
{
    FScopeLock Lock(&lock_);
    if (recording_)
    {
        packet_arrivals_.Add(Time);
    }
}

void FKivamotProfiler::UpdateNodeConfig(const FKivamotNodeConfigSnapshot& Config)
{
    FScopeLock Lock(&lock_);
    node_config_ = Config;
    has_node_config_ = true;
}

void FKivamotProfiler::UpdateSkeletalContext(const FKivamotBoneMappingInfo& Context)
{
    FScopeLock Lock(&lock_);
    skeletal_context_ = Context;
    has_skeletal_context_ = true;
}

bool FKivamotProfiler::IsRecording() const
{
    FScopeLock Lock(&lock_);
    return recording_;
}

float FKivamotProfiler::GetProgress() const
{
    FScopeLock Lock(&lock_);
    if (!recording_ || duration_ <= 0.f)
    {
        return 0.f;
    }
    const double Progress = (FPlatformTime::Seconds() - start_time_) / duration_;
    return static_cast<float>(Progress < 0.0 ? 0.0 : (Progress > 1.0 ? 1.0 : Progress));
}

float FKivamotProfiler::GetRemainingTime() const
{
    FScopeLock Lock(&lock_);
    if (!recording_)
    {
        return 0.f;
    }
    const double Remaining = duration_ - (FPlatformTime::Seconds() - start_time_);
    return static_cast<float>(Remaining > 0.0 ? Remaining : 0.0);
}

void FKivamotProfiler::StopRecordingAndGenerateReport()
{
    FString Report;
    FString Path;
    {
        FScopeLock Lock(&lock_);
        if (!recording_ && frame_samples_.Num() == 0)
        {
            return;
        }
        StopAndBuildReportLocked(Report, Path);
    }
    SaveAndShowReport(Report, Path);
}

void FKivamotProfiler::StopAndBuildReportLocked(FString& OutReport, FString& OutPath)
{
    recording_ = false;
    OutReport = GenerateReportString();
    const FString Folder = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Logs"));
    const FString FileName = FString::Printf(TEXT("Kivamot_Diagnostic_Report_%s.txt"), *FDateTime::Now().ToString(TEXT("%Y%m%d_%H%M%S")));
    OutPath = FPaths::Combine(Folder, FileName);
    last_report_path_ = OutPath;
}

FString FKivamotProfiler::GenerateReportString() const
{
    FScopeLock Lock(&lock_);
    // The detailed report sections are built by the report generator; until it is in, the report
    // says what was collected so that a recording is never silently lost.
    FString Report = TEXT("Kivamot diagnostic report (summary only: the detailed sections are not available in this build)\n");
    Report += FString::Printf(TEXT("Recording length: %.1f s\n"), duration_);
    Report += FString::Printf(TEXT("Frame samples: %d\n"), frame_samples_.Num());
    Report += FString::Printf(TEXT("Mocap packets: %d\n"), packet_arrivals_.Num());
    return Report;
}

FString FKivamotProfiler::GetLastReportFilePath() const
{
    FScopeLock Lock(&lock_);
    return last_report_path_;
}

TArray<FKivamotFrameSample> FKivamotProfiler::GetFrameSamples() const
{
    FScopeLock Lock(&lock_);
    return frame_samples_;
}

TArray<double> FKivamotProfiler::GetPacketArrivals() const
{
    FScopeLock Lock(&lock_);
    return packet_arrivals_;
}

float FKivamotProfiler::GetDuration() const
{
    FScopeLock Lock(&lock_);
    return duration_;
}
