/*
 * Records a bounded diagnostic sample of per-frame viewport FPS, mocap receive rate and mocap
 * packet arrival times, then builds a plain-text report and saves it under the project's
 * Saved/Logs folder. A single process-wide recorder holds all state behind lock_. StartRecording
 * clears and sizes the two arrays. SampleFrame, called each frame, appends samples until the
 * duration has passed, then stops and builds the report itself; RecordPacketArrival appends from
 * the SDK thread. The report text is built while the lock is held, but writing the file and
 * opening the folder happen after the lock is released. The report runs a fixed header, then an
 * ordered table of section functions that all read one FReportInputs view.
 */
#include "kivamot_profiler.h"

#include "kivamot_source.h"

#include "HAL/FileManager.h"
#include "HAL/IConsoleManager.h"
#include "HAL/PlatformMemory.h"
#include "HAL/PlatformMisc.h"
#include "HAL/PlatformProcess.h"
#include "HAL/PlatformTime.h"
#include "Interfaces/IPluginManager.h"
#include "Misc/DateTime.h"
#include "Misc/EngineVersion.h"
#include "Misc/FileHelper.h"
#include "Misc/Paths.h"
#include "Misc/ScopeLock.h"
#include "Scalability.h"

#include <cmath>

namespace
{
// Shorter requests are raised to this: 0.2 s gives a 1 s recording with 120 entries reserved per
// array.
constexpr float MinRecordingSeconds = 1.f;
// A recording is a diagnostic sample, not a log: one hour at most, whatever a Blueprint asks for (an
// infinite or huge duration included). That bounds the room reserved at the start to 432000 entries
// per array, about 10 MB, and what a recording at normal frame and packet rates collects.
constexpr float MaxRecordingSeconds = 3600.f;
// Entries reserved per second of recording, so that neither array grows at up to 120 frames or packets per second.
constexpr float ReservedEntriesPerSecond = 120.f;

// Runs only after the lock is released, so the disk write and the folder window never hold up the
// packet thread. The file is written as UTF-8 without a byte order mark, which keeps the symbol
// characters readable. The folder is opened only if the save succeeds; a failure is just logged.
void SaveAndShowReport(const FString& Report, const FString& Path)
{
    // The true flag creates every missing parent folder. A failure here is not checked separately,
    // because the save below then fails and logs.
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

// What the report sections read: the recorder's fields (its lock held while the report is built) and
// the link state, evaluated once per report.
struct FReportInputs
{
    // The references bind directly to the recorder's arrays, so an FReportInputs must not outlive
    // the lock scope that built it.
    const TArray<FKivamotFrameSample>& FrameSamples;
    const TArray<double>& PacketArrivals; // platform seconds
    const FKivamotBoneMappingInfo* SkeletalContext; // null until the pose node reported one
    const FKivamotNodeConfigSnapshot* NodeConfig;   // null until the pose node reported one
    bool bConnected; // a current source exists and its connection is up
};

// The "=" rule frames the whole report and the "-" rule frames each section title.
const TCHAR* const RuleE = TEXT("================================================================================\n");
const TCHAR* const RuleD = TEXT("--------------------------------------------------------------------------------\n");
// The report's symbols, written as escapes so that the source stays ASCII for every compiler.
const TCHAR* const SymbolCross = TEXT("\u274C");
const TCHAR* const SymbolCheck = TEXT("\u2713");
const TCHAR* const SymbolWarning = TEXT("\u26A0\uFE0F");
const TCHAR* const SymbolIdle = TEXT("\u25CB");
const TCHAR* const SymbolActive = TEXT("\u25CF");
const TCHAR* const SymbolTip = TEXT("\U0001F4A1");

const TCHAR* OnOff(bool bValue) { return bValue ? TEXT("On") : TEXT("Off"); }
const TCHAR* EnabledDisabled(bool bValue) { return bValue ? TEXT("Enabled") : TEXT("Disabled"); }

// Scalability levels 0 to 4 map to names. Any other value prints as a custom level, for example 7
// gives "Custom (7)" and -1 gives "Custom (-1)".
FString QualityLevelName(int32 Level)
{
    static const TCHAR* const Names[] = {TEXT("Low"), TEXT("Medium"), TEXT("High"), TEXT("Epic"), TEXT("Cinematic")};
    if (Level >= 0 && Level < static_cast<int32>(UE_ARRAY_COUNT(Names)))
    {
        return Names[Level];
    }
    return FString::Printf(TEXT("Custom (%d)"), Level);
}

// If no console variable with that name is registered, Fallback is returned. The render section
// picks its fallbacks this way, so a missing r.Nanite reads as Enabled.
float ConsoleFloat(const TCHAR* Name, float Fallback)
{
    const IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name);
    return Variable ? Variable->GetFloat() : Fallback;
}

int32 ConsoleInt(const TCHAR* Name, int32 Fallback)
{
    const IConsoleVariable* Variable = IConsoleManager::Get().FindConsoleVariable(Name);
    return Variable ? Variable->GetInt() : Fallback;
}

// The comparison ignores case, so "none" and "NONE" count as unmapped too.
bool IsUnmapped(const FString& BoneName) { return BoneName.IsEmpty() || BoneName.Equals(TEXT("None"), ESearchCase::IgnoreCase); }

// "V3" is replaced only by a non-empty descriptor VersionName. The build suffix is added only for
// FileVersion 1 or above, so "1.2" with FileVersion 3 gives "1.2 (Build 3)". A plugin that is not
// found gives just "V3".
FString PluginVersionText()
{
    FString VersionName = TEXT("V3");
    int32 FileVersion = 0;
    const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(TEXT("kivamot"));
    if (Plugin.IsValid())
    {
        const FPluginDescriptor& Descriptor = Plugin->GetDescriptor();
        if (!Descriptor.VersionName.IsEmpty())
        {
            VersionName = Descriptor.VersionName;
        }
        FileVersion = Descriptor.FileVersion;
    }
    return FileVersion >= 1 ? FString::Printf(TEXT("%s (Build %d)"), *VersionName, FileVersion) : VersionName;
}

// Written before the section table, so it carries no section rules. The run-mode line is fixed
// text.
void AppendHeader(FString& Report)
{
    Report += RuleE;
    Report += TEXT("        KIVAMOT UE plugin in-depth runtime and performance diagnostics report (AI analysis edition)\n");
    Report += RuleE;
    Report += FString::Printf(TEXT("Generated at: %s\n"), *FDateTime::Now().ToString(TEXT("%Y-%m-%d %H:%M:%S")));
    Report += FString::Printf(TEXT("Plugin version: %s\n"), *PluginVersionText());
    const FEngineVersion& Engine = FEngineVersion::Current();
    Report += FString::Printf(TEXT("Unreal Engine version: %d.%d.%d\n"), static_cast<int32>(Engine.GetMajor()),
                              static_cast<int32>(Engine.GetMinor()), static_cast<int32>(Engine.GetPatch()));
    Report += TEXT("Run mode: Unreal Editor (editor)\n");
}

// Reads live platform values when the report is built, not during the recording. Integer division
// rounds down, so 17179869184 bytes print as 16384 MB.
void AppendHardware(const FReportInputs&, FString& Report)
{
    constexpr uint64 BytesPerMegabyte = 1048576;
    const FPlatformMemoryStats Memory = FPlatformMemory::GetStats();
    Report += FString::Printf(TEXT("- OS: %s\n"), *FPlatformMisc::GetOSVersion());
    Report += FString::Printf(TEXT("- CPU: %s (physical cores: %d, logical threads: %d)\n"), *FPlatformMisc::GetCPUBrand(),
                              FPlatformMisc::NumberOfCores(), FPlatformMisc::NumberOfCoresIncludingHyperthreads());
    Report += FString::Printf(TEXT("- RAM: %llu MB (available: %llu MB)\n"),
                              static_cast<unsigned long long>(Memory.TotalPhysical / BytesPerMegabyte),
                              static_cast<unsigned long long>(Memory.AvailablePhysical / BytesPerMegabyte));
    Report += FString::Printf(TEXT("- GPU: %s\n"), *FPlatformMisc::GetPrimaryGPUBrand());
}

void AppendRenderSettings(const FReportInputs&, FString& Report)
{
    const float MaxFps = ConsoleFloat(TEXT("t.MaxFPS"), 0.f);
    Report += FString::Printf(TEXT("- Frame rate cap (t.MaxFPS): %.1f %s\n"), MaxFps, MaxFps > 0.f ? TEXT("") : TEXT("(unlimited)"));
    Report += FString::Printf(TEXT("- V-Sync (r.VSync): %s\n"), EnabledDisabled(ConsoleInt(TEXT("r.VSync"), 0) >= 1));
    Report += FString::Printf(TEXT("- Screen render percentage: %.1f%%\n"), ConsoleFloat(TEXT("r.ScreenPercentage"), 100.f));
    Report += FString::Printf(TEXT("- Lumen global illumination: %s\n"),
                              EnabledDisabled(ConsoleInt(TEXT("r.Lumen.DiffuseIndirect.Allow"), 1) >= 1));
    Report += FString::Printf(TEXT("- Nanite virtualized geometry: %s\n"), EnabledDisabled(ConsoleInt(TEXT("r.Nanite"), 1) >= 1));
    const Scalability::FQualityLevels Levels = Scalability::GetQualityLevels();
    Report += TEXT("- Global quality level:\n");
    Report += FString::Printf(TEXT("  * View distance: %s | Anti-aliasing: %s | Shadows: %s | Post processing: %s\n"),
                              *QualityLevelName(Levels.ViewDistanceQuality), *QualityLevelName(Levels.AntiAliasingQuality),
                              *QualityLevelName(Levels.ShadowQuality), *QualityLevelName(Levels.PostProcessQuality));
    Report += FString::Printf(TEXT("  * Textures: %s | Effects: %s | Vegetation: %s\n"), *QualityLevelName(Levels.TextureQuality),
                              *QualityLevelName(Levels.EffectsQuality), *QualityLevelName(Levels.FoliageQuality));
}

// One line is printed per entry in BoneMappings, in map order. An empty map leaves Unmapped at 0,
// so it also ends with the all-mapped line.
void AppendCharacter(const FReportInputs& In, FString& Report)
{
    if (!In.SkeletalContext)
    {
        Report += FString::Printf(TEXT("%s Kivamot Body Pose node is not active in the current viewport or anim blueprint, so no character bone bindings were captured.\n"),
                                  SymbolIdle);
        return;
    }
    const FKivamotBoneMappingInfo& Context = *In.SkeletalContext;
    Report += FString::Printf(TEXT("- Skeletal Mesh: %s\n"), *Context.SkeletalMeshName);
    Report += FString::Printf(TEXT("- Skeleton: %s\n"), *Context.SkeletonName);
    Report += FString::Printf(TEXT("- Total bones: %d | current LOD: %d\n"), Context.TotalBones, Context.CurrentLOD);
    Report += FString::Printf(TEXT("- Retarget Asset: %s\n"), *Context.RetargetAssetName);
    Report += TEXT("- 24 core bone mappings:\n");
    int32 Unmapped = 0;
    for (const TPair<FString, FString>& Mapping : Context.BoneMappings)
    {
        if (IsUnmapped(Mapping.Value))
        {
            ++Unmapped;
            Report += FString::Printf(TEXT("  %s %-16s -> %-24s [warning: unmapped / None]\n"), SymbolCross, *Mapping.Key, *Mapping.Value);
        }
        else
        {
            Report += FString::Printf(TEXT("  %s  %-16s -> %-24s\n"), SymbolCheck, *Mapping.Key, *Mapping.Value);
        }
    }
    if (Unmapped > 0)
    {
        Report += FString::Printf(TEXT("%s %d bones are unmapped! The matching body parts may not be driven by mocap.\n"), SymbolWarning, Unmapped);
    }
    else
    {
        Report += FString::Printf(TEXT("%s All 24 bones are mapped and bound successfully.\n"), SymbolCheck);
    }
}

// Shows the last snapshot pushed by UpdateNodeConfig. That snapshot may come from before this
// recording, because starting a recording does not clear it.
void AppendNodeConfig(const FReportInputs& In, FString& Report)
{
    if (!In.NodeConfig)
    {
        Report += FString::Printf(TEXT("%s Node config not ready.\n"), SymbolIdle);
        return;
    }
    const FKivamotNodeConfigSnapshot& Config = *In.NodeConfig;
    Report += FString::Printf(TEXT("- Auto-connect mocap (Connect Kivamot): %s\n"), OnOff(Config.bAutoConnect));
    Report += FString::Printf(TEXT("- Auto submit skeleton data: %s\n"), OnOff(Config.bAutoSkeleton));
    Report += FString::Printf(TEXT("- Enable Frame Interpolation: %s (rate: %.1f)\n"), OnOff(Config.bEnableInterpolation), Config.InterpolationSpeed);
    Report += FString::Printf(TEXT("- Hold Pose On Dropout: %s (timeout: %.1fs)\n"), OnOff(Config.bHoldPoseOnDropout), Config.DropoutTimeout);
    Report += FString::Printf(TEXT("- Experimental switches: skeleton throttle=%s | zero allocation=%s | thread lock optimization=%s\n"),
                              OnOff(Config.bThrottleSkeletonRegistration), OnOff(Config.bZeroAllocStaticSubject),
                              OnOff(Config.bOptimizeFrameEvaluation));
}

// The packet count covers the whole recording, whatever its duration. Interval statistics need at
// least two arrival stamps.
void AppendPacketTiming(const FReportInputs& In, FString& Report)
{
    const TArray<double>& Arrivals = In.PacketArrivals;
    Report += FString::Printf(TEXT("- WebSocket port: 7690 | link state: %s\n"),
                              *FString::Printf(TEXT("%s %s"), In.bConnected ? SymbolActive : SymbolIdle,
                                               In.bConnected ? TEXT("Streaming normally") : TEXT("Not connected")));
    Report += FString::Printf(TEXT("- Mocap packets received during the 10 s sample: %d\n"), Arrivals.Num());
    if (Arrivals.Num() < 2)
    {
        return;
    }
    // Interval lengths in milliseconds: 12..20 is a 60 Hz packet on time, above 50 a stutter or a
    // lost packet, anything else (early packets included) a minor delay.
    constexpr double OnTimeMinMs = 12.0;
    constexpr double OnTimeMaxMs = 20.0;
    constexpr double SevereAboveMs = 50.0;
    // N stamps give N-1 gaps. The guard above keeps this at 1 or more, so the mean and percentage
    // below never divide by zero.
    const int32 Intervals = Arrivals.Num() - 1;
    double SumSeconds = 0.0;
    double MaxSeconds = 0.0;
    int32 OnTime = 0;
    int32 Minor = 0;
    int32 Severe = 0;
    // Example: stamps at 0, 0.016, 0.040 and 0.100 s give gaps of 16 ms (on time), 24 ms (minor)
    // and 60 ms (severe). That prints a mean of 33.33 ms, 33.3% (1/3) on time and a max gap of
    // 60.0 ms.
    for (int32 i = 1; i < Arrivals.Num(); ++i)
    {
        const double Seconds = Arrivals[i] - Arrivals[i - 1];
        const double Ms = 1000.0 * Seconds;
        SumSeconds += Seconds;
        // Seeding from the first gap keeps the maximum a real gap, not the 0 start value.
        MaxSeconds = i == 1 ? Seconds : FMath::Max(MaxSeconds, Seconds);
        // Both bounds are inclusive, so exactly 12 or 20 ms is on time. Exactly 50 ms falls
        // through to minor.
        if (Ms >= OnTimeMinMs && Ms <= OnTimeMaxMs)
        {
            ++OnTime;
        }
        else if (Ms > SevereAboveMs)
        {
            ++Severe;
        }
        else
        {
            ++Minor;
        }
    }
    Report += FString::Printf(TEXT("- Average packet arrival interval: %.2f ms (60 Hz ideal: 16.67 ms)\n"), 1000.0 * SumSeconds / Intervals);
    Report += FString::Printf(TEXT("- On-time 60 Hz arrival rate (12~20 ms): %.1f%% (%d/%d)\n"),
                              static_cast<double>(OnTime) / Intervals * 100.0, OnTime, Intervals);
    Report += FString::Printf(TEXT("- Minor network delay (20~50 ms): %d times\n"), Minor);
    Report += FString::Printf(TEXT("- Severe stutter / packet drop (>50 ms): %d times\n"), Severe);
    Report += FString::Printf(TEXT("- Max gap without data: %.1f ms\n"), 1000.0 * MaxSeconds);
}

// Mean, minimum and maximum of a series; the minimum starts high and the maximum at 0, so an empty
// series reads 0 / 999999 / 0 before the caller decides what to print.
struct FSeriesStats
{
    double Sum = 0.0;
    float Min = 999999.f;
    float Max = 0.f;
    int32 Count = 0;

    void Add(float Value)
    {
        Sum += Value;
        Min = FMath::Min(Min, Value);
        Max = FMath::Max(Max, Value);
        ++Count;
    }
    double Mean() const { return Count > 0 ? Sum / Count : 0.0; }
};

// Frames sampled with a zero delta time carry 0 FPS and pull this mean down.
double MeanViewportFps(const TArray<FKivamotFrameSample>& Samples)
{
    FSeriesStats Viewport;
    for (const FKivamotFrameSample& Sample : Samples)
    {
        Viewport.Add(Sample.ViewportFps);
    }
    return Viewport.Mean();
}

// With no samples the section shows only its title.
void AppendFrameRates(const FReportInputs& In, FString& Report)
{
    const TArray<FKivamotFrameSample>& Samples = In.FrameSamples;
    if (Samples.Num() == 0)
    {
        return;
    }
    FSeriesStats Viewport;
    FSeriesStats Mocap; // only samples taken while connected and receiving
    for (const FKivamotFrameSample& Sample : Samples)
    {
        Viewport.Add(Sample.ViewportFps);
        // A sample taken while disconnected, or reporting 0 Hz, is left out of the mocap
        // statistics. When none qualify, the minimum prints 0 instead of the 999999 start value.
        if (Sample.bConnected && Sample.MocapHz > 0.f)
        {
            Mocap.Add(Sample.MocapHz);
        }
    }
    Report += FString::Printf(TEXT("- Viewport framerate: avg %.1f FPS | min %.1f FPS | max %.1f FPS\n"), Viewport.Mean(), Viewport.Min, Viewport.Max);
    Report += FString::Printf(TEXT("- Mocap receive rate: avg %.1f Hz  | min %.1f Hz  | max %.1f Hz\n"), Mocap.Mean(),
                              Mocap.Count > 0 ? Mocap.Min : 0.f, Mocap.Max);

    // Buckets of about a quarter second: the sample that reaches 0.25 s past the bucket's start (or
    // the last sample) closes the bucket, and its time opens the next one.
    constexpr float BucketSeconds = 0.25f;
    constexpr float MocapJitterBelowHz = 45.f;
    Report += TEXT("\n--- Sampling waveform (0.25 s buckets) ---\n");
    // Example: samples at 0.1, 0.2, 0.3, 0.4 and 0.6 s. The first bucket closes at 0.3 (0.3 - 0 >=
    // 0.25) with three samples and is labelled 0.00 to 0.30. The next starts at 0.30 and closes at
    // 0.6 with two samples.
    float BucketStart = 0.f;
    int32 Count = 0;
    double FpsSum = 0.0;
    double HzSum = 0.0;
    for (int32 j = 0; j < Samples.Num(); ++j)
    {
        const FKivamotFrameSample& Sample = Samples[j];
        ++Count;
        FpsSum += Sample.ViewportFps;
        // Unlike the summary above, every sample's MocapHz enters the bucket mean, whatever its
        // bConnected flag.
        HzSum += Sample.MocapHz;
        if (Sample.Elapsed - BucketStart >= BucketSeconds || j == Samples.Num() - 1)
        {
            const double MeanHz = HzSum / Count;
            // The jitter mark tests the link state at report time, not the flags stored in the
            // bucket's samples.
            Report += FString::Printf(TEXT("  [%5.2fs ~ %5.2fs] viewport: %5.1f FPS | mocap: %5.1f Hz %s\n"), BucketStart, Sample.Elapsed,
                                      FpsSum / Count, MeanHz,
                                      MeanHz < MocapJitterBelowHz && In.bConnected ? TEXT("<< [host frame drop / jitter]") : TEXT(""));
            BucketStart = Sample.Elapsed;
            Count = 0;
            FpsSum = 0.0;
            HzSum = 0.0;
        }
    }
}

// The link verdict uses the report-time state. FPS advice needs samples: below 25 lists throttling
// causes, and above 100 gives a tip unless a snapshot shows interpolation on. A missing snapshot
// counts as off, and 25 to 100 adds nothing.
void AppendAdvice(const FReportInputs& In, FString& Report)
{
    if (In.bConnected)
    {
        Report += FString::Printf(TEXT("%s Mocap link is connected and healthy.\n"), SymbolCheck);
    }
    else
    {
        Report += FString::Printf(TEXT("%s [Mocap not connected] Not connected to the Kivamot host app (port 7690). Make sure the Kivamot app is running and streaming.\n"),
                                  SymbolCross);
    }
    if (In.FrameSamples.Num() == 0)
    {
        return;
    }
    constexpr double LowFps = 25.0;
    constexpr double HighRefreshFps = 100.0;
    const double AverageFps = MeanViewportFps(In.FrameSamples);
    if (AverageFps < LowFps)
    {
        Report += FString::Printf(TEXT("%s [Viewport framerate too low] Viewport framerate is below 25 FPS. Possible causes:\n"), SymbolWarning);
        Report += TEXT("   1. The viewport is not in Realtime mode (press Ctrl+R to enable it).\n");
        Report += TEXT("   2. The editor lost focus, which triggered background throttling.\n");
    }
    else if (AverageFps > HighRefreshFps && !(In.NodeConfig && In.NodeConfig->bEnableInterpolation))
    {
        Report += FString::Printf(TEXT("%s [High-refresh smoothing tip] Viewport framerate is above 100 FPS. Enable [Enable Frame Interpolation] on the anim blueprint node to remove the micro-stutter caused by unsynchronized 60 Hz mocap sampling.\n"),
                                  SymbolTip);
    }
}

// A section is a title line plus a plain function that appends its body. The table's order is the
// report's order.
struct FReportSection
{
    const TCHAR* Title;
    void (*Append)(const FReportInputs& In, FString& Report);
};

// The report's sections in order; each opens with an empty line and its title between two rules.
const FReportSection ReportSections[] = {
    {TEXT("[1. Hardware and system environment]\n"), &AppendHardware},
    {TEXT("[2. Engine viewport and render quality settings]\n"), &AppendRenderSettings},
    {TEXT("[3. Character model and 24-bone retarget mapping]\n"), &AppendCharacter},
    {TEXT("[4. Current anim node runtime config snapshot]\n"), &AppendNodeConfig},
    {TEXT("[5. Mocap packet jitter and arrival timing analysis]\n"), &AppendPacketTiming},
    {TEXT("[6. Viewport framerate sampling stats and waveform]\n"), &AppendFrameRates},
    {TEXT("[7. Diagnostic findings and troubleshooting advice]\n"), &AppendAdvice},
};
}

// A function-local static, so it is built on the first call, which C++ makes safe across threads,
// and lives until the process exits.
FKivamotProfiler& FKivamotProfiler::Get()
{
    static FKivamotProfiler Instance;
    return Instance;
}

// Calling this while a recording runs restarts it and throws away what was collected. Example: 10
// s reserves 1200 entries in each array.
void FKivamotProfiler::StartRecording(float DurationSeconds)
{
    FScopeLock Lock(&lock_);
    // A value that is not a number fails the comparison and also yields the one-second minimum.
    duration_ = DurationSeconds >= MinRecordingSeconds ? FMath::Min(DurationSeconds, MaxRecordingSeconds) : MinRecordingSeconds;
    // Only an over-long request is warned about. A short or not-a-number request is raised to the
    // minimum silently.
    if (DurationSeconds > MaxRecordingSeconds)
    {
        UE_LOG(LogTemp, Warning, TEXT("[Kivamot Profiler] A recording lasts at most %.0f seconds; %g seconds were asked for."),
               MaxRecordingSeconds, DurationSeconds);
    }
    start_time_ = FPlatformTime::Seconds();
    const int32 Capacity = static_cast<int32>(duration_ * ReservedEntriesPerSecond);
    // Empty with a capacity clears the entries and reserves room in one step, so a repeat
    // recording starts from nothing.
    frame_samples_.Empty(Capacity);
    packet_arrivals_.Empty(Capacity);
    recording_ = true;
    UE_LOG(LogTemp, Display, TEXT("[Kivamot Profiler] Started deep diagnostic recording for %.1f seconds..."), duration_);
}

// DeltaTime 0.016 gives 62.5 FPS, and a zero or negative delta gives 0 instead of dividing by
// zero. The frame that finds the duration over is not stored. It ends the recording instead.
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
        // This clears recording_, so later SampleFrame calls return early and this path builds
        // only one report per recording.
        StopAndBuildReportLocked(Report, Path);
    }
    SaveAndShowReport(Report, Path);
}

// Time uses platform seconds. Arrivals between the end of the duration and the next SampleFrame
// are still stored, because only a stop clears recording_.
void FKivamotProfiler::RecordPacketArrival(double Time)
{
    FScopeLock Lock(&lock_);
    if (recording_)
    {
        packet_arrivals_.Add(Time);
    }
}

// The snapshot and its flag persist across recordings. Nothing shown here sets the flag back to
// false.
void FKivamotProfiler::UpdateNodeConfig(const FKivamotNodeConfigSnapshot& Config)
{
    FScopeLock Lock(&lock_);
    node_config_ = Config;
    has_node_config_ = true;
}

// Like the config, this context stays until it is replaced and is not reset by StartRecording.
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

// Example: 4 s into a 10 s recording gives 0.4. Once the duration has passed, this reads 1.0 until
// the next SampleFrame stops the recording.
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

// Clamped at 0, so a recording waiting for its stopping frame reports no time left, not a negative
// value.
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

// It also runs when not recording but samples remain from an earlier recording. Calling it after
// an automatic stop therefore writes a second report from the same data, under a new time-stamped
// name. It returns only when nothing is recording and no samples exist.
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

// The caller must hold lock_. The file name uses local time to the second, as year, month, day,
// then hour, minute, second.
void FKivamotProfiler::StopAndBuildReportLocked(FString& OutReport, FString& OutPath)
{
    recording_ = false;
    OutReport = GenerateReportString();
    const FString Folder = FPaths::Combine(FPaths::ProjectSavedDir(), TEXT("Logs"));
    const FString FileName = FString::Printf(TEXT("Kivamot_Diagnostic_Report_%s.txt"), *FDateTime::Now().ToString(TEXT("%Y%m%d_%H%M%S")));
    OutPath = FPaths::Combine(Folder, FileName);
    last_report_path_ = OutPath;
}

// Can also be called without a stop, for example mid-recording, and then reports on whatever has
// been collected so far.
FString FKivamotProfiler::GenerateReportString() const
{
    // The copy of the current source is dropped before the lock is taken: were it the last reference,
    // the source's destructor would wait for the SDK thread, which may be waiting for this lock to
    // record a packet. (When a stop calls this with the lock held, the source is still current: only
    // the game thread, which is building this report, replaces it.)
    const bool bConnected = [] {
        const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
        return Source.IsValid() && Source->IsPortOpen();
    }();
    FScopeLock Lock(&lock_);
    // A pointer stays null until its snapshot has been pushed, and the sections print "not ready"
    // or "not active" for a null pointer.
    const FReportInputs In{frame_samples_, packet_arrivals_, has_skeletal_context_ ? &skeletal_context_ : nullptr,
                           has_node_config_ ? &node_config_ : nullptr, bConnected};

    FString Report;
    AppendHeader(Report);
    for (const FReportSection& Section : ReportSections)
    {
        // Each section gets a blank line, then its title between two "-" rules, then its body.
        Report += TEXT("\n");
        Report += RuleD;
        Report += Section.Title;
        Report += RuleD;
        Section.Append(In, Report);
    }
    Report += RuleE;
    Report += TEXT("Report generation complete.\n");
    Report += RuleE;
    return Report;
}

FString FKivamotProfiler::GetLastReportFilePath() const
{
    FScopeLock Lock(&lock_);
    return last_report_path_;
}

// Returns a copy made under the lock, so the caller can read it while the packet thread keeps
// appending to the original.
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

// Returns the clamped duration from StartRecording, not the value that was asked for.
float FKivamotProfiler::GetDuration() const
{
    FScopeLock Lock(&lock_);
    return duration_;
}
