// Stand-in for the engine's UnrealEd Kismet2/KismetEditorUtilities.h: compiling Blueprints.
#pragma once

#include "CoreMinimal.h"
#include "Misc/EnumClassFlags.h"

class FCompilerResultsLog;
class UBlueprint;

enum class EBlueprintCompileOptions
{
    None = 0x0,
    SkipGarbageCollection = 0x1,
    SaveIntermediateProducts = 0x2,
    SkeletonUpToDate = 0x4,
    BatchCompile = 0x8,
    SkipSave = 0x10,
};
ENUM_CLASS_FLAGS(EBlueprintCompileOptions)

class UNREALED_API FKismetEditorUtilities
{
public:
    // Compiles the Blueprint; its Status tells the outcome (BS_UpToDate, BS_UpToDateWithWarnings or
    // BS_Error). The messages go to pResults when given, else to the log.
    static void CompileBlueprint(UBlueprint* BlueprintObj, EBlueprintCompileOptions CompileFlags = EBlueprintCompileOptions::None,
                                 FCompilerResultsLog* pResults = nullptr);
};
