/*
 * Runs a fixed timeline of editor actions from one process-wide driver object, which the core
 * ticker advances every half second. Start stamps the start time once. Each Tick compares the
 * elapsed time with the threshold of the next step; once that threshold is passed, it runs the
 * step's action and moves on. Steps therefore fire in order, at most one per tick. The actions
 * spawn a configured character, start Play-In-Editor, and disconnect and reconnect the Live Link
 * source through the Blueprint manager, each leaving a trace line.
 */
#include "kivamot_ui_driver.h"

#include "KivamotLivelinkBluePrintManager.h"
#include "kivamot_ui_driver_settings.h"

#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshActor.h"
#include "Components/SkeletalMeshComponent.h"
#include "Containers/Ticker.h"
#include "Editor.h"
#include "Editor/EditorEngine.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "HAL/PlatformTime.h"
#include "Logging/LogMacros.h"

namespace
{
constexpr float TickIntervalSeconds = 0.5f;
// Above the floor, so the character stands on it rather than in it (centimetres).
const FVector SpawnLocation(0.f, 0.f, 120.f);
constexpr int32 RestorePort = 7690;
// A port on which no capture application listens.
constexpr int32 BadPort = 7777;

FKivamotUiDriver& ProcessDriver()
{
    // The driver is built on first use and kept until the process exits, so repeated starts and
    // all ticks share one timeline.
    static FKivamotUiDriver Driver;
    return Driver;
}
}

// Gives the threshold table a definition outside the class for Tick's run-time indexing. Since
// C++17 the in-class constexpr member is already a definition, and this line is allowed as a
// redeclaration.
constexpr double FKivamotUiDriver::StepThresholds[6];

void StartKivamotUiDriver()
{
    ProcessDriver().Start();
    // The ticker holds this for the rest of the process; a second start must not double the pace.
    static bool bTickerAdded = false;
    if (!bTickerAdded)
    {
        bTickerAdded = true;
        FTicker::GetCoreTicker().AddTicker(FTickerDelegate::CreateStatic(&TickKivamotUiDriver), TickIntervalSeconds);
    }
}

bool TickKivamotUiDriver(float DeltaSeconds)
{
    ProcessDriver().Tick();
    return true;
}

void FKivamotUiDriver::Start()
{
    if (!bStarted)
    {
        bStarted = true;
        DriverStartTime = FPlatformTime::Seconds();
    }
    // The trace line is written on every call, even when the earlier start time is kept.
    UE_LOG(LogTemp, Warning, TEXT("[RTrace] t=%.3f ui_driver_start"), FPlatformTime::Seconds());
}

void FKivamotUiDriver::Tick()
{
    if (DriverStep >= FinalStep)
    {
        return;
    }
    const double Elapsed = FPlatformTime::Seconds() - DriverStartTime;
    // Worked example: at 9 s with step 0, the 8 s threshold is passed, so the spawn runs and step
    // 1 waits for 15 s. If ticks came late, past 35 s, steps 1 and 2 would still run, on
    // successive ticks.
    if (!(Elapsed > StepThresholds[DriverStep]))
    {
        return;
    }
    const int32 Step = DriverStep++;
    switch (Step)
    {
    case 0:
        SpawnScriptedCharacter();
        break;
    case 1:
        StartPlayInEditor();
        break;
    case 2:
        UE_LOG(LogTemp, Warning, TEXT("[RTrace] t=%.3f action=disconnect"), FPlatformTime::Seconds());
        UKivamotLivelinkBluePrintManager::DisconnectToKivamotLivelinkSource();
        break;
    case 3:
        UE_LOG(LogTemp, Warning, TEXT("[RTrace] t=%.3f action=connect_7690"), FPlatformTime::Seconds());
        UKivamotLivelinkBluePrintManager::ConnectToKivamotLivelinkSource(RestorePort);
        break;
    case 4:
        UE_LOG(LogTemp, Warning, TEXT("[RTrace] t=%.3f action=connect_7777_badport"), FPlatformTime::Seconds());
        UKivamotLivelinkBluePrintManager::ConnectToKivamotLivelinkSource(BadPort);
        break;
    // Only step 5 reaches here, 85 s after the start; step 6 is caught by the check at the top.
    default:
        UE_LOG(LogTemp, Warning, TEXT("[RTrace] t=%.3f action=connect_7690_restore"), FPlatformTime::Seconds());
        UKivamotLivelinkBluePrintManager::ConnectToKivamotLivelinkSource(RestorePort);
        break;
    }
}

void FKivamotUiDriver::SpawnScriptedCharacter()
{
    if (!GEditor)
    {
        return;
    }
    const UKivamotUiDriverSettings* Settings = GetDefault<UKivamotUiDriverSettings>();
    UWorld* World = GEditor->GetEditorWorldContext().World();
    USkeletalMesh* Mesh = LoadObject<USkeletalMesh>(nullptr, *Settings->ScriptedMeshPath);
    UClass* AnimClass = LoadClass<UAnimInstance>(nullptr, *Settings->ScriptedAnimClassPath);
    ASkeletalMeshActor* Actor = nullptr;
    if (World && Mesh && AnimClass)
    {
        Actor = World->SpawnActor<ASkeletalMeshActor>(SpawnLocation, FRotator::ZeroRotator);
        if (Actor)
        {
            USkeletalMeshComponent* Component = Actor->GetSkeletalMeshComponent();
            Component->SetSkeletalMesh(Mesh, true);
            Component->SetAnimInstanceClass(AnimClass);
        }
    }
    // Each flag is 1 or 0, so a failed spawn shows which of world, mesh, class or actor was
    // missing.
    UE_LOG(LogTemp, Warning, TEXT("[RTrace] t=%.3f action=spawn_actor world=%d mesh=%d anim=%d actor=%d"), FPlatformTime::Seconds(),
           World ? 1 : 0, Mesh ? 1 : 0, AnimClass ? 1 : 0, Actor ? 1 : 0);
}

void FKivamotUiDriver::StartPlayInEditor()
{
    if (!GEditor)
    {
        return;
    }
    // In this process, in a new window, from the player start, no preview mode: the defaults.
    FRequestPlaySessionParams Params;
    Params.WorldType = EPlaySessionWorldType::PlayInEditor;
    Params.SessionDestination = EPlaySessionDestinationType::InProcess;
    GEditor->RequestPlaySession(Params);
    // Starts the queued request now instead of at the editor's next tick.
    GEditor->StartQueuedPlaySessionRequest();
    UE_LOG(LogTemp, Warning, TEXT("[RTrace] t=%.3f action=start_pie"), FPlatformTime::Seconds());
}
