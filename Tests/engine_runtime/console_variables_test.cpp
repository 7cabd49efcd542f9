// Console variables, the scalability groups kept in them, and the engine version.
#include "HAL/IConsoleManager.h"
#include "Misc/EngineVersion.h"
#include "Scalability.h"

#include "EngineTestHelpers.h"

TEST(ConsoleVariables, TheEngineOwnsItsVariablesAndTheScalabilityGroups)
{
    IConsoleManager& Manager = IConsoleManager::Get();
    struct FCase
    {
        const TCHAR* Name;
        const char* Value;
    };
    // Each engine variable holds its stock value and was last set by its constructor, so nothing
    // has overridden it yet.
    for (const FCase& Case : {FCase{TEXT("t.MaxFPS"), "0.0"}, FCase{TEXT("r.VSync"), "0"}, FCase{TEXT("r.ScreenPercentage"), "100.0"},
                              FCase{TEXT("sg.ViewDistanceQuality"), "3"}, FCase{TEXT("sg.FoliageQuality"), "3"},
                              FCase{TEXT("sg.ResolutionQuality"), "100.0"}})
    {
        const IConsoleVariable* Variable = Manager.FindConsoleVariable(Case.Name);
        ASSERT_NE(Variable, nullptr) << Utf8(Case.Name);
        EXPECT_EQ(Utf8(Variable->GetString()), Case.Value) << Utf8(Case.Name);
        // Masking with ECVF_SetByMask isolates which kind of caller last set the variable from its
        // other flags.
        EXPECT_EQ(Variable->GetFlags() & ECVF_SetByMask, ECVF_SetByConstructor);
    }
    // 4.26 has neither of these renderer switches.
    EXPECT_EQ(Manager.FindConsoleVariable(TEXT("r.Nanite")), nullptr);
    EXPECT_EQ(Manager.FindConsoleVariable(TEXT("r.Lumen.DiffuseIndirect.Allow")), nullptr);
    // Names ignore case.
    EXPECT_EQ(Manager.FindConsoleVariable(TEXT("T.MAXFPS")), Manager.FindConsoleVariable(TEXT("t.MaxFPS")));

    // The levels read back match a default-built FQualityLevels, with shadows at 3.
    EXPECT_EQ(Scalability::GetQualityLevels(), Scalability::FQualityLevels());
    EXPECT_EQ(Scalability::GetQualityLevels().ShadowQuality, 3);

    // Scalability levels live in their console variables. (After the defaults above: this changes them
    // for the rest of the process.)
    Scalability::FQualityLevels Levels;
    Levels.ViewDistanceQuality = 0;
    Levels.AntiAliasingQuality = 1;
    Levels.ShadowQuality = 2;
    Levels.PostProcessQuality = 4;
    Levels.TextureQuality = 1;
    Levels.EffectsQuality = 0;
    Levels.FoliageQuality = 2;
    // SetQualityLevels writes each level into its sg. console variable, as the direct read of
    // sg.PostProcessQuality shows.
    Scalability::SetQualityLevels(Levels);
    EXPECT_EQ(Scalability::GetQualityLevels(), Levels);
    EXPECT_EQ(IConsoleManager::Get().FindConsoleVariable(TEXT("sg.PostProcessQuality"))->GetInt(), 4);

    // The console outranks scalability: its value is read back and survives the next SetQualityLevels.
    IConsoleManager::Get().FindConsoleVariable(TEXT("sg.FoliageQuality"))->Set(TEXT("7"), ECVF_SetByConsole);
    EXPECT_EQ(Scalability::GetQualityLevels().FoliageQuality, 7);
    // The default levels would put foliage back to 3. The console-set 7 stays, while view distance
    // does return to 3.
    Scalability::SetQualityLevels(Scalability::FQualityLevels());
    EXPECT_EQ(Scalability::GetQualityLevels().FoliageQuality, 7);
    EXPECT_EQ(Scalability::GetQualityLevels().ViewDistanceQuality, 3);
}

TEST(ConsoleVariables, TextIsReadAsTheVariablesType)
{
    IConsoleManager& Manager = IConsoleManager::Get();
    IConsoleVariable* Int = Manager.RegisterConsoleVariable(TEXT("test.TypedInt"), 1, TEXT(""));
    IConsoleVariable* Float = Manager.RegisterConsoleVariable(TEXT("test.TypedFloat"), 1.f, TEXT(""));
    IConsoleVariable* Text = Manager.RegisterConsoleVariable(TEXT("test.TypedString"), FString(TEXT("a")), TEXT(""));
    // Text is parsed by the variable's type. The int takes 3.7 as 3, while the string keeps 12.9
    // as text and reads as 12 when asked for an int.
    Int->Set(TEXT("3.7"));
    Float->Set(TEXT("72.5"));
    Text->Set(TEXT("12.9"));
    EXPECT_EQ(Int->GetInt(), 3);
    EXPECT_EQ(Int->GetFloat(), 3.f);
    EXPECT_EQ(Float->GetFloat(), 72.5f);
    EXPECT_EQ(Float->GetInt(), 72);
    EXPECT_EQ(Utf8(Float->GetString()), "72.5");
    EXPECT_EQ(Utf8(Text->GetString()), "12.9");
    EXPECT_EQ(Text->GetInt(), 12);
    Int->Set(120);
    Float->Set(0.25f);
    EXPECT_EQ(Int->GetInt(), 120);
    EXPECT_EQ(Float->GetFloat(), 0.25f);
    EXPECT_EQ(Int->GetFlags() & ECVF_SetByMask, ECVF_SetByCode) << "the default setter is code";

    FLogCapture Log;
    // Names ignore case, so TEST.typedint is the same variable. The second registration keeps the
    // value 120, ignores the new default 9 and logs one error.
    EXPECT_EQ(Manager.RegisterConsoleVariable(TEXT("TEST.typedint"), 9, TEXT("")), Int) << "a second registration returns the first";
    EXPECT_EQ(Int->GetInt(), 120);
    EXPECT_EQ(Log.Count("already exists but is being registered again", ELogVerbosity::Error), 1u);
}

TEST(ConsoleVariables, ALowerPriorityCannotOverwriteAHigherOne)
{
    IConsoleManager& Manager = IConsoleManager::Get();
    IConsoleVariable* Variable = Manager.RegisterConsoleVariable(TEXT("test.Priority"), 0, TEXT(""));
    Variable->Set(TEXT("1"), ECVF_SetByScalability);
    Variable->Set(TEXT("2"), ECVF_SetByConsole);
    FLogCapture Log;
    // After the console has set 2, both the code write and the scalability write are dropped. The
    // log check counts only the code write's warning.
    Variable->Set(TEXT("3"), ECVF_SetByCode);
    Variable->Set(TEXT("4"), ECVF_SetByScalability);
    EXPECT_EQ(Variable->GetInt(), 2);
    EXPECT_EQ(Variable->GetFlags() & ECVF_SetByMask, ECVF_SetByConsole);
    EXPECT_EQ(Log.Count("with 'SetByCode' was ignored as it is lower priority than the previous 'SetByConsole'", ELogVerbosity::Warning), 1u);
    // A write at the same priority as the last setter is accepted.
    Variable->Set(TEXT("5"), ECVF_SetByConsole);
    EXPECT_EQ(Variable->GetInt(), 5) << "the same priority may set it again";

    // The read-only flag refuses the console write and accepts the code write that follows.
    IConsoleVariable* ReadOnly = Manager.RegisterConsoleVariable(TEXT("test.ReadOnly"), 7, TEXT(""), ECVF_ReadOnly);
    ReadOnly->Set(TEXT("8"), ECVF_SetByConsole);
    EXPECT_EQ(ReadOnly->GetInt(), 7) << "the console cannot change a read-only variable";
    ReadOnly->Set(TEXT("9"), ECVF_SetByCode);
    EXPECT_EQ(ReadOnly->GetInt(), 9) << "code can";
}

TEST(EngineVersion, IsTheReleaseThePluginTargets)
{
    const FEngineVersion& Version = FEngineVersion::Current();
    EXPECT_EQ(Version.GetMajor(), 4);
    EXPECT_EQ(Version.GetMinor(), 26);
    EXPECT_EQ(Version.GetPatch(), 2);
}
