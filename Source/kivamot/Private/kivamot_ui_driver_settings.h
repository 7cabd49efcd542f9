// Where the scripted UI driver finds the character it spawns: a skeletal mesh and an animation
// Blueprint class of the project it runs in. Read on the editor's main thread when the driver spawns.
#pragma once

#include "CoreMinimal.h"
#include "UObject/Object.h"
#include "UObject/ObjectMacros.h"

#include "kivamot_ui_driver_settings.generated.h"

UCLASS(config = EditorPerProjectUserSettings)
class KIVAMOT_API UKivamotUiDriverSettings : public UObject
{
    GENERATED_BODY()

public:
    // Object path of a skeletal mesh ("/Game/Folder/Asset.Asset").
    UPROPERTY(config, EditAnywhere, Category = "Scripted UI Driver")
    FString ScriptedMeshPath = TEXT("/Game/Characters/Mannequins/Meshes/SKM_Manny_Simple.SKM_Manny_Simple");

    // Object path of an animation Blueprint's generated class ("/Game/Folder/Asset.Asset_C").
    UPROPERTY(config, EditAnywhere, Category = "Scripted UI Driver")
    FString ScriptedAnimClassPath = TEXT("/Game/新建文件夹/SK_Mannequin_AnimBlueprint.SK_Mannequin_AnimBlueprint_C");
};
