// The AnimGraph editor module: its start-up registers the details panel buttons of the bone mapping
// asset and of the A2T node with the property editor.
#include "CoreMinimal.h"
#include "AnimGraphNode_KivamotA2T.h"
#include "KivamotA2TDetails.h"
#include "KivamotMapDataDetails.h"
#include "Modules/ModuleManager.h"
#include "PropertyEditorModule.h"
#include "kivamot_body_remap_asset.h"

class FKivamotEditorModule : public IModuleInterface
{
public:
    void StartupModule() override
    {
        FPropertyEditorModule& PropertyEditor = FModuleManager::LoadModuleChecked<FPropertyEditorModule>("PropertyEditor");
        PropertyEditor.RegisterCustomClassLayout(UKivamotMapData::StaticClass()->GetFName(),
                                                 FOnGetDetailCustomizationInstance::CreateStatic(&FKivamotMapDataDetails::MakeInstance));
        PropertyEditor.RegisterCustomClassLayout(UAnimGraphNode_KivamotA2T::StaticClass()->GetFName(),
                                                 FOnGetDetailCustomizationInstance::CreateStatic(&FKivamotA2TDetails::MakeInstance));
        UE_LOG(LogTemp, Display, TEXT("KivamotEditor module started and registered custom details"));
    }

    void ShutdownModule() override
    {
        // The property editor may have gone first at editor exit; then there is nothing to undo.
        if (FModuleManager::Get().IsModuleLoaded("PropertyEditor"))
        {
            FPropertyEditorModule& PropertyEditor = FModuleManager::GetModuleChecked<FPropertyEditorModule>("PropertyEditor");
            PropertyEditor.UnregisterCustomClassLayout(UKivamotMapData::StaticClass()->GetFName());
            PropertyEditor.UnregisterCustomClassLayout(UAnimGraphNode_KivamotA2T::StaticClass()->GetFName());
        }
        UE_LOG(LogTemp, Display, TEXT("KivamotEditor module shut down"));
    }
};

IMPLEMENT_MODULE(FKivamotEditorModule, kivamot_editor)
