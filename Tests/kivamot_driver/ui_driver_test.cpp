// The scripted UI driver's timeline in the stand-in editor on the test clock: when each action fires,
// what the spawn line reports, what a stall and a missing editor do, and the driver started by module
// start-up on the core ticker.
#include "kivamot_ui_driver.h"

#include "kivamot_ui_driver_settings.h"
#include "KivamotLivelinkBluePrintManager.h"
#include "SourceFixture.h"

#include "Animation/AnimInstance.h"
#include "Animation/SkeletalMeshActor.h"
#include "Components/SkeletalMeshComponent.h"
#include "Containers/Ticker.h"
#include "Editor.h"
#include "Engine/SkeletalMesh.h"
#include "Engine/World.h"
#include "Misc/CommandLine.h"
#include "StandIn/AnimHooks.h"
#include "StandIn/BlueprintHooks.h"
#include "StandIn/EditorHooks.h"

#include <cstdio>
#include <regex>

namespace
{
// Start of the test clock. Each tick sets the clock to this value plus the elapsed seconds, so the
// times in trace lines can be checked against it.
const double T0 = 16777216.0 + 1000.0;

// The part of a trace line after "t=<time> ", and its time.
struct FTraceLine
{
    double Time = 0.0;
    std::string Event;
};

// Keeps only LogTemp warnings that match the trace pattern, in the order they were logged. Any
// other category, verbosity or text is dropped.
std::vector<FTraceLine> TraceLines(const FLogCapture& Log)
{
    // The regex is compiled once for all calls. It requires exactly three decimals, so a time
    // printed with any other precision is not counted as a trace line.
    static const std::regex Pattern(R"(^\[RTrace\] t=([0-9]+\.[0-9]{3}) (.*)$)");
    std::vector<FTraceLine> Lines;
    for (const FCapturedLogLine& Line : Log.GetLines())
    {
        std::smatch Match;
        // All three checks must pass. The same text logged at Display verbosity, for example, is
        // skipped.
        if (Line.Category == "LogTemp" && Line.Verbosity == ELogVerbosity::Warning && std::regex_match(Line.Text, Match, Pattern))
        {
            Lines.push_back({std::stod(Match[1].str()), Match[2].str()});
        }
    }
    return Lines;
}

// Times are compared as printed strings, so both sides round the same way the trace's three
// decimals do and no exact double equality is needed.
std::string Formatted(double Seconds)
{
    char Text[64];
    std::snprintf(Text, sizeof(Text), "%.3f", Seconds);
    return Text;
}
}

class FUiDriverTest : public FSourceFixture
{
protected:
    // The editor engine must exist before any driver runs. The settings' defaults are saved before
    // UseFreshContentPaths overwrites them, so TearDown can put them back.
    void SetUp() override
    {
        FSourceFixture::SetUp();
        UE::StandIn::CreateEditorEngine();
        UE::StandIn::SetTestClock(T0);
        const UKivamotUiDriverSettings* Settings = GetDefault<UKivamotUiDriverSettings>();
        DefaultMeshPath = Settings->ScriptedMeshPath;
        DefaultAnimPath = Settings->ScriptedAnimClassPath;
        UseFreshContentPaths();
    }

    // The settings default object lives for the whole process, so the saved paths are restored to
    // keep the next test from seeing this test's folder.
    void TearDown() override
    {
        UE::StandIn::DestroyEngine();
        UKivamotUiDriverSettings* Settings = GetMutableDefault<UKivamotUiDriverSettings>();
        Settings->ScriptedMeshPath = DefaultMeshPath;
        Settings->ScriptedAnimClassPath = DefaultAnimPath;
        FSourceFixture::TearDown();
    }

    // Points the driver at paths nothing has used: objects live for the whole process.
    void UseFreshContentPaths()
    {
        // PathCount is shared by every test in the process, so each call gets a new folder:
        // /Game/DriverTest1, then /Game/DriverTest2, and so on.
        const FString Folder = FString::Printf(TEXT("/Game/DriverTest%d"), ++PathCount);
        MeshPath = Folder + TEXT("/SKM_Body");
        AnimPath = Folder + TEXT("/ABP_Body");
        UKivamotUiDriverSettings* Settings = GetMutableDefault<UKivamotUiDriverSettings>();
        // The settings hold object paths of the form package.object. The animation path names the
        // generated class, which ends in _C.
        Settings->ScriptedMeshPath = MeshPath + TEXT(".SKM_Body");
        Settings->ScriptedAnimClassPath = AnimPath + TEXT(".ABP_Body_C");
    }

    // The scripted assets, as a project holds them in its content folder.
    void MakeContent(bool bMesh, bool bAnim)
    {
        // The assets are made at the paths chosen by the most recent UseFreshContentPaths call, so
        // that call must come first.
        if (bMesh)
        {
            ASSERT_NE(UE::StandIn::MakeSkeletalMeshAsset(UE::StandIn::MakeMannequin(), MeshPath), nullptr);
        }
        if (bAnim)
        {
            ASSERT_NE(UE::StandIn::MakeBlueprintClass(UAnimInstance::StaticClass(), AnimPath), nullptr);
        }
    }

    // Ticks Driver with the clock Elapsed seconds after the start; returns the trace lines it wrote.
    std::vector<FTraceLine> TickAt(FKivamotUiDriver& Driver, double Elapsed)
    {
        // The log is cleared before the tick, so the returned lines come from this tick alone.
        UE::StandIn::SetTestClock(T0 + Elapsed);
        Log.Clear();
        Driver.Tick();
        return TraceLines(Log);
    }

    static std::vector<std::string> Events(const std::vector<FTraceLine>& Lines)
    {
        std::vector<std::string> Out;
        for (const FTraceLine& Line : Lines)
        {
            Out.push_back(Line.Event);
        }
        return Out;
    }

    // Needs an editor engine, since it dereferences GEditor.
    UWorld* EditorWorld() const { return GEditor->GetEditorWorldContext().World(); }

    FLogCapture Log;
    FString MeshPath;
    FString AnimPath;
    FString DefaultMeshPath;
    FString DefaultAnimPath;
    static inline int PathCount = 0;
};

TEST_F(FUiDriverTest, EachActionFiresOnTheFirstTickAfterItsThresholdNotAtIt)
{
    MakeContent(true, true);
    FKivamotUiDriver Driver;
    Driver.Start();
    // Start writes its trace line at once, stamped with the clock set in SetUp.
    ASSERT_EQ(Events(TraceLines(Log)), std::vector<std::string>{"ui_driver_start"});
    EXPECT_EQ(Formatted(TraceLines(Log)[0].Time), Formatted(T0));

    const struct
    {
        double Threshold;
        const char* Event;
    } Steps[] = {
        {8.0, "action=spawn_actor world=1 mesh=1 anim=1 actor=1"},
        {15.0, "action=start_pie"},
        {35.0, "action=disconnect"},
        {50.0, "action=connect_7690"},
        {65.0, "action=connect_7777_badport"},
        {85.0, "action=connect_7690_restore"},
    };
    // For each step, a tick exactly at the threshold must do nothing and leave the step index
    // unchanged. A tick 1 ms later fires the action and advances the step. For step 0: at 8.0 s
    // nothing happens and GetStep stays 0; at 8.001 s the spawn line appears and GetStep becomes
    // 1.
    for (int32 Step = 0; Step < 6; ++Step)
    {
        SCOPED_TRACE(Steps[Step].Event);
        EXPECT_TRUE(TickAt(Driver, Steps[Step].Threshold).empty());
        EXPECT_EQ(Driver.GetStep(), Step);
        const std::vector<FTraceLine> Lines = TickAt(Driver, Steps[Step].Threshold + 0.001);
        ASSERT_EQ(Events(Lines), std::vector<std::string>{Steps[Step].Event});
        // The time printed is the platform clock, not the elapsed time.
        EXPECT_EQ(Formatted(Lines[0].Time), Formatted(T0 + Steps[Step].Threshold + 0.001));
        EXPECT_EQ(Driver.GetStep(), Step + 1);

        // Checks what each action left behind once it has fired.
        switch (Step)
        {
        case 0:
        {
            // Exactly one actor is expected, because the tick at 8.0 s spawned nothing.
            ASSERT_EQ(EditorWorld()->GetActors().Num(), 1);
            const ASkeletalMeshActor* Actor = Cast<ASkeletalMeshActor>(EditorWorld()->GetActors()[0]);
            ASSERT_NE(Actor, nullptr);
            EXPECT_EQ(Actor->GetActorLocation(), FVector(0.f, 0.f, 120.f));
            EXPECT_EQ(Actor->GetActorRotation(), FRotator::ZeroRotator);
            const USkeletalMeshComponent* Component = Actor->GetSkeletalMeshComponent();
            EXPECT_EQ(Component->SkeletalMesh->GetPathName(), MeshPath + TEXT(".SKM_Body"));
            ASSERT_NE(Component->GetAnimInstance(), nullptr);
            EXPECT_EQ(Component->GetAnimInstance()->GetClass()->GetPathName(), AnimPath + TEXT(".ABP_Body_C"));
            break;
        }
        case 1:
        {
            ASSERT_TRUE(GEditor->IsPlayingSessionInEditor());
            EXPECT_FALSE(GEditor->IsPlaySessionRequestQueued());
            // The recorded request asks for an in-process play-in-editor session with no start
            // location and no preview override.
            const FRequestPlaySessionParams Asked = GEditor->GetPlayInEditorSessionInfo()->OriginalRequestParams;
            EXPECT_EQ(Asked.WorldType, EPlaySessionWorldType::PlayInEditor);
            EXPECT_EQ(Asked.SessionDestination, EPlaySessionDestinationType::InProcess);
            EXPECT_FALSE(Asked.StartLocation.IsSet());
            EXPECT_FALSE(Asked.SessionPreviewTypeOverride.IsSet());
            ASSERT_NE(GEditor->PlayWorld, nullptr);
            // The play world runs the spawned character.
            EXPECT_EQ(GEditor->PlayWorld->GetActors().Num(), 1);
            break;
        }
        case 2:
            // The disconnect step at 35 s comes before any connect step, so there is no source
            // instance yet.
            EXPECT_FALSE(FKivamotSource::GetInstance().IsValid()) << "nothing was connected, so there is nothing to stop";
            break;
        case 3:
            ASSERT_TRUE(FKivamotSource::GetInstance().IsValid());
            EXPECT_EQ(FKivamotSource::GetInstance()->GetPort(), 7690);
            break;
        case 4:
            // Dereferences without a validity check; this relies on the instance made at step 3
            // still existing.
            EXPECT_EQ(FKivamotSource::GetInstance()->GetPort(), 7777);
            break;
        default:
            EXPECT_EQ(FKivamotSource::GetInstance()->GetPort(), 7690);
            break;
        }
    }
    // Once all six steps have run, even a tick far in the future writes nothing, and the step
    // index stays at 6.
    EXPECT_TRUE(TickAt(Driver, 10000.0).empty());
    EXPECT_EQ(Driver.GetStep(), 6);
    // The connect steps leave a running source behind, and it is stopped here.
    FKivamotSource::GetInstance()->ManualStop(true);
}

// Whenever either asset is missing, the spawn line reports actor=0 while still reporting world=1.
// Each case runs on its own fresh paths.
TEST_F(FUiDriverTest, MissingAssetsReportZeroSpawnNothingAndThePlaySessionStillStarts)
{
    const struct
    {
        bool bMesh;
        bool bAnim;
        const char* Event;
    } Cases[] = {
        {false, false, "action=spawn_actor world=1 mesh=0 anim=0 actor=0"},
        {true, false, "action=spawn_actor world=1 mesh=1 anim=0 actor=0"},
        {false, true, "action=spawn_actor world=1 mesh=0 anim=1 actor=0"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Event);
        // Ends the play session the previous case started, so this case's start_pie has to begin a
        // new one.
        GEditor->EndPlayMap();
        UseFreshContentPaths();
        MakeContent(Case.bMesh, Case.bAnim);
        // Resets the clock before Start, so every case's timeline begins at T0.
        UE::StandIn::SetTestClock(T0);
        FKivamotUiDriver Driver;
        Driver.Start();
        EXPECT_EQ(Events(TickAt(Driver, 8.5)), std::vector<std::string>{Case.Event});
        EXPECT_EQ(EditorWorld()->GetActors().Num(), 0);
        // At exactly 15 s nothing fires, the same threshold rule as in the first test.
        EXPECT_TRUE(TickAt(Driver, 15.0).empty());
        EXPECT_EQ(Events(TickAt(Driver, 15.5)), std::vector<std::string>{"action=start_pie"});
        EXPECT_TRUE(GEditor->IsPlayingSessionInEditor());
    }
}

// The first tick jumps straight to 40 s, when spawn, start_pie and disconnect are all due. Each
// tick runs only one of them. The connect step waits for 50 s, which leaves GetStep at 3.
TEST_F(FUiDriverTest, ALongStallRunsOnlyTheNextPendingStepOnEachTick)
{
    FKivamotUiDriver Driver;
    Driver.Start();
    EXPECT_EQ(Events(TickAt(Driver, 40.0)), std::vector<std::string>{"action=spawn_actor world=1 mesh=0 anim=0 actor=0"});
    EXPECT_EQ(Events(TickAt(Driver, 40.0)), std::vector<std::string>{"action=start_pie"});
    EXPECT_EQ(Events(TickAt(Driver, 40.0)), std::vector<std::string>{"action=disconnect"});
    EXPECT_TRUE(TickAt(Driver, 40.0).empty()) << "connecting waits for 50 s";
    EXPECT_EQ(Driver.GetStep(), 3);
}

TEST_F(FUiDriverTest, WithoutAnEditorEngineSpawnAndPlayAdvanceSilently)
{
    // No engine at all (a commandlet), and a game's engine that is not the editor's.
    for (const bool bGameEngine : {false, true})
    {
        SCOPED_TRACE(bGameEngine ? "game engine" : "no engine");
        // The engine is destroyed first, then a non-editor engine is made for the second case, so
        // GEditor is null either way.
        UE::StandIn::DestroyEngine();
        if (bGameEngine)
        {
            UE::StandIn::CreateEngine();
        }
        ASSERT_EQ(GEditor, nullptr);
        UE::StandIn::SetTestClock(T0);
        FKivamotUiDriver Driver;
        Driver.Start();
        // Without an editor, spawn and start_pie write no line but still advance the step.
        // Disconnect still writes its line.
        EXPECT_TRUE(TickAt(Driver, 8.5).empty());
        EXPECT_EQ(Driver.GetStep(), 1);
        EXPECT_TRUE(TickAt(Driver, 15.5).empty());
        EXPECT_EQ(Driver.GetStep(), 2);
        EXPECT_EQ(Events(TickAt(Driver, 35.5)), std::vector<std::string>{"action=disconnect"});
    }
}

// Module start-up reads the switch once per process, so each of these needs a process of its own
// (as ctest runs them).
class FUiDriverStartUpTest : public FUiDriverTest
{
protected:
    void SetUp() override
    {
        // Only the first start-up test to run in a process goes ahead; any later one is skipped.
        if (bModuleStartedInThisProcess)
        {
            GTEST_SKIP() << "module start-up already read the command line in this process";
        }
        // The flag is set before the base SetUp, so even a SetUp that fails uses up this process.
        bModuleStartedInThisProcess = true;
        FUiDriverTest::SetUp();
        InstallPluginDescriptor();
    }
    void TearDown() override
    {
        // Unloading the module and clearing the switch leaves the process as the next fixture
        // expects.
        FModuleManager::Get().UnloadModule(FName(TEXT("kivamot")));
        FCommandLine::Set(TEXT(""));
        FUiDriverTest::TearDown();
    }
    static inline bool bModuleStartedInThisProcess = false;
};

TEST_F(FUiDriverStartUpTest, TheSwitchStartsTheTimelineOnTheCoreTickerEveryHalfSecond)
{
    MakeContent(true, true);
    // The switch must be on the command line before LoadModule, because start-up reads it there.
    FCommandLine::Set(TEXT("-KivamotTest"));
    ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("kivamot"))), nullptr);
    ASSERT_EQ(Events(TraceLines(Log)), std::vector<std::string>{"ui_driver_start"});
    EXPECT_EQ(Formatted(TraceLines(Log)[0].Time), Formatted(T0));

    UE::StandIn::SetTestClock(T0 + 9.0);
    Log.Clear();
    // The clock is already past the 8 s spawn threshold, but the ticker waits for 0.5 s of its own
    // time: the first 0.25 s tick writes nothing, and the second runs the spawn.
    FTicker::GetCoreTicker().Tick(0.25f);
    EXPECT_TRUE(TraceLines(Log).empty()) << "the first tick waits 0.5 s";
    FTicker::GetCoreTicker().Tick(0.25f);
    EXPECT_EQ(Events(TraceLines(Log)), std::vector<std::string>{"action=spawn_actor world=1 mesh=1 anim=1 actor=1"});

    UE::StandIn::SetTestClock(T0 + 20.0);
    Log.Clear();
    FTicker::GetCoreTicker().Tick(0.25f);
    EXPECT_TRUE(TraceLines(Log).empty()) << "ticks 0.5 s apart";
    FTicker::GetCoreTicker().Tick(0.25f);
    EXPECT_EQ(Events(TraceLines(Log)), std::vector<std::string>{"action=start_pie"});

    // Restarting the module neither restarts the clock nor adds a second ticker.
    Log.Clear();
    // On reload the start line is written again, but the timeline keeps its step, so the next
    // action is disconnect rather than spawn.
    FModuleManager::Get().UnloadModule(FName(TEXT("kivamot")));
    ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("kivamot"))), nullptr);
    EXPECT_EQ(Events(TraceLines(Log)), std::vector<std::string>{"ui_driver_start"});
    // Far enough on that a second ticker would run a second step on the same frame.
    UE::StandIn::SetTestClock(T0 + 60.0);
    Log.Clear();
    FTicker::GetCoreTicker().Tick(0.5f);
    EXPECT_EQ(Events(TraceLines(Log)), std::vector<std::string>{"action=disconnect"});
}

// The first load has no switch. The switch is set only before the second load, which does not read
// it again, so even at 100 s, with every step due, no trace line appears.
TEST_F(FUiDriverStartUpTest, WithoutTheSwitchNothingStartsAndTheSwitchIsReadOnce)
{
    ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("kivamot"))), nullptr);
    FModuleManager::Get().UnloadModule(FName(TEXT("kivamot")));
    FCommandLine::Set(TEXT("-KivamotTest"));
    ASSERT_NE(FModuleManager::Get().LoadModule(FName(TEXT("kivamot"))), nullptr);
    UE::StandIn::SetTestClock(T0 + 100.0);
    FTicker::GetCoreTicker().Tick(1.f);
    FTicker::GetCoreTicker().Tick(1.f);
    EXPECT_TRUE(TraceLines(Log).empty());
}
