/*
 * Maps the engine's scalability group console variables to FQualityLevels and back, and registers
 * the engine's frame rate, v-sync, screen percentage and group variables. One function-local
 * static object registers all of them in its constructor and keeps pointers to the nine group
 * variables. A namespace-scope reference forces that construction while the library's statics are
 * initialized, so later calls only reach the same object. SetQualityLevels writes each level into
 * its variable at scalability priority, and GetQualityLevels reads the current values back,
 * including any changed from the console since.
 */
#include "Scalability.h"

#include "HAL/IConsoleManager.h"

namespace
{
// The engine's own console variables that the editor process always has, registered when the engine
// library loads: the frame rate cap, v-sync, the screen percentage and the scalability groups.
struct FEngineConsoleVariables
{
    // Filled once by the constructor and never reassigned; the setters and getters below
    // dereference these without checks, relying on registration having returned a variable.
    IConsoleVariable* ResolutionQuality;
    IConsoleVariable* ViewDistanceQuality;
    IConsoleVariable* AntiAliasingQuality;
    IConsoleVariable* ShadowQuality;
    IConsoleVariable* PostProcessQuality;
    IConsoleVariable* TextureQuality;
    IConsoleVariable* EffectsQuality;
    IConsoleVariable* FoliageQuality;
    IConsoleVariable* ShadingQuality;

    // The three non-group variables are registered but not kept, since nothing here reads them.
    // The defaults of the nine groups come from a default-constructed FQualityLevels, so the
    // registered defaults and GetQualityLevels on a fresh engine agree with that type's own
    // initial values.
    FEngineConsoleVariables()
    {
        IConsoleManager& Manager = IConsoleManager::Get();
        Manager.RegisterConsoleVariable(TEXT("t.MaxFPS"), 0.f, TEXT("Caps the frame rate; 0 = no cap."));
        Manager.RegisterConsoleVariable(TEXT("r.VSync"), 0, TEXT("0: v-sync off, 1: on."));
        Manager.RegisterConsoleVariable(TEXT("r.ScreenPercentage"), 100.f, TEXT("Render resolution as a percentage of the screen's."));
        const Scalability::FQualityLevels Defaults;
        // Registered directly rather than through Group, whose default parameter is int32, so this
        // variable takes the type of Defaults.ResolutionQuality; GetQualityLevels reads it back
        // with GetFloat to match.
        ResolutionQuality = Manager.RegisterConsoleVariable(TEXT("sg.ResolutionQuality"), Defaults.ResolutionQuality,
                                                            TEXT("Scalability group: screen percentage."), ECVF_ScalabilityGroup);
        ViewDistanceQuality = Group(TEXT("sg.ViewDistanceQuality"), Defaults.ViewDistanceQuality);
        AntiAliasingQuality = Group(TEXT("sg.AntiAliasingQuality"), Defaults.AntiAliasingQuality);
        ShadowQuality = Group(TEXT("sg.ShadowQuality"), Defaults.ShadowQuality);
        PostProcessQuality = Group(TEXT("sg.PostProcessQuality"), Defaults.PostProcessQuality);
        TextureQuality = Group(TEXT("sg.TextureQuality"), Defaults.TextureQuality);
        EffectsQuality = Group(TEXT("sg.EffectsQuality"), Defaults.EffectsQuality);
        FoliageQuality = Group(TEXT("sg.FoliageQuality"), Defaults.FoliageQuality);
        ShadingQuality = Group(TEXT("sg.ShadingQuality"), Defaults.ShadingQuality);
    }

    // Shared registration for the eight integer groups, giving each the same help text and the
    // scalability group flag.
    static IConsoleVariable* Group(const TCHAR* Name, int32 Default)
    {
        return IConsoleManager::Get().RegisterConsoleVariable(Name, Default, TEXT("Scalability group: 0 low .. 3 epic, 4 cinematic."),
                                                              ECVF_ScalabilityGroup);
    }
};

// A function-local static is built once, on first call, even if calls race, and later calls return
// that same instance.
const FEngineConsoleVariables& EngineConsoleVariables()
{
    static const FEngineConsoleVariables Variables;
    return Variables;
}

// Registered at load, as the engine's static console variables are, not on first use.
const FEngineConsoleVariables& RegisteredAtLoad = EngineConsoleVariables();
}

namespace Scalability
{
// Equal only when all nine levels match exactly; ResolutionQuality is compared with ==, so float
// values must be identical, not merely close.
bool FQualityLevels::operator==(const FQualityLevels& Other) const
{
    return ResolutionQuality == Other.ResolutionQuality && ViewDistanceQuality == Other.ViewDistanceQuality &&
           AntiAliasingQuality == Other.AntiAliasingQuality && ShadowQuality == Other.ShadowQuality &&
           PostProcessQuality == Other.PostProcessQuality && TextureQuality == Other.TextureQuality &&
           EffectsQuality == Other.EffectsQuality && FoliageQuality == Other.FoliageQuality && ShadingQuality == Other.ShadingQuality;
}

// Each Set passes ECVF_SetByScalability, so the console manager's priority rules decide whether a
// value already set at a higher priority is overwritten.
void SetQualityLevels(const FQualityLevels& QualityLevels, bool)
{
    const FEngineConsoleVariables& V = EngineConsoleVariables();
    V.ResolutionQuality->Set(QualityLevels.ResolutionQuality, ECVF_SetByScalability);
    V.ViewDistanceQuality->Set(QualityLevels.ViewDistanceQuality, ECVF_SetByScalability);
    V.AntiAliasingQuality->Set(QualityLevels.AntiAliasingQuality, ECVF_SetByScalability);
    V.ShadowQuality->Set(QualityLevels.ShadowQuality, ECVF_SetByScalability);
    V.PostProcessQuality->Set(QualityLevels.PostProcessQuality, ECVF_SetByScalability);
    V.TextureQuality->Set(QualityLevels.TextureQuality, ECVF_SetByScalability);
    V.EffectsQuality->Set(QualityLevels.EffectsQuality, ECVF_SetByScalability);
    V.FoliageQuality->Set(QualityLevels.FoliageQuality, ECVF_SetByScalability);
    V.ShadingQuality->Set(QualityLevels.ShadingQuality, ECVF_SetByScalability);
}

// Starts from default levels and overwrites every field, so the result reflects the live
// variables, not the defaults.
FQualityLevels GetQualityLevels()
{
    const FEngineConsoleVariables& V = EngineConsoleVariables();
    FQualityLevels Levels;
    Levels.ResolutionQuality = V.ResolutionQuality->GetFloat();
    Levels.ViewDistanceQuality = V.ViewDistanceQuality->GetInt();
    Levels.AntiAliasingQuality = V.AntiAliasingQuality->GetInt();
    Levels.ShadowQuality = V.ShadowQuality->GetInt();
    Levels.PostProcessQuality = V.PostProcessQuality->GetInt();
    Levels.TextureQuality = V.TextureQuality->GetInt();
    Levels.EffectsQuality = V.EffectsQuality->GetInt();
    Levels.FoliageQuality = V.FoliageQuality->GetInt();
    Levels.ShadingQuality = V.ShadingQuality->GetInt();
    return Levels;
}
}
