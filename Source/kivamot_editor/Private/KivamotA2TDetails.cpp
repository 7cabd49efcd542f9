/*
 * Builds the A2T node's action row of export, import and bone-name fill buttons and hands it to
 * KivamotDetailsRow::AddButtonRow. Each button's lambda holds weak pointers to the selected
 * objects, so on a click it acts on whatever is still alive and skips anything that is not an A2T
 * graph node. Import and fill change node data, so afterwards they force the panel to rebuild;
 * export only writes out and does not.
 */
#include "KivamotA2TDetails.h"

#include "AnimGraphNode_KivamotA2T.h"
#include "DetailLayoutBuilder.h"
#include "KivamotDetailsRow.h"
#include "Templates/Casts.h"
#include "UObject/WeakObjectPtrTemplates.h"

#define LOCTEXT_NAMESPACE "KivamotA2TDetails"

TSharedRef<IDetailCustomization> FKivamotA2TDetails::MakeInstance()
{
    return MakeShareable(new FKivamotA2TDetails());
}

void FKivamotA2TDetails::CustomizeDetails(IDetailLayoutBuilder& DetailBuilder)
{
    TArray<TWeakObjectPtr<UObject>> Objects;
    // These are weak pointers copied into every lambda, so a destroyed selection turns into null
    // and fails the cast.
    DetailBuilder.GetObjectsBeingCustomized(Objects);
    IDetailLayoutBuilder* Builder = &DetailBuilder;

    KivamotDetailsRow::FButton Export;
    Export.Label = LOCTEXT("ExportA2TJsonButton", "📤 Export to JSON");
    Export.ToolTip = LOCTEXT("ExportA2TJsonTooltip", "Export current A2T calibration angles and bone mappings to JSON.");
    Export.OnClicked = [Objects]() {
        for (const TWeakObjectPtr<UObject>& Object : Objects)
        {
            if (UAnimGraphNode_KivamotA2T* A2TNode = Cast<UAnimGraphNode_KivamotA2T>(Object.Get()))
            {
                A2TNode->ExportToJson();
                // Only the first A2T node in the selection is exported.
                break;
            }
        }
        return FReply::Handled();
    };

    KivamotDetailsRow::FButton Import;
    Import.Label = LOCTEXT("ImportA2TJsonButton", "📥 Import from JSON");
    Import.ToolTip = LOCTEXT("ImportA2TJsonTooltip", "Import an A2T calibration JSON to auto-fill limb angles and bone mappings.");
    Import.OnClicked = [Objects, Builder]() {
        for (const TWeakObjectPtr<UObject>& Object : Objects)
        {
            if (UAnimGraphNode_KivamotA2T* A2TNode = Cast<UAnimGraphNode_KivamotA2T>(Object.Get()))
            {
                // Unlike export, every selected A2T node imports.
                A2TNode->ImportFromJson();
            }
        }
        // Rebuilds the panel so the imported angles and bone names show.
        Builder->ForceRefreshDetails();
        return FReply::Handled();
    };

    KivamotDetailsRow::FButton Fill;
    Fill.Label = LOCTEXT("ApplyRetargetButton", "🗺 Fill Bone Names");
    Fill.ToolTip = LOCTEXT("ApplyRetargetTooltip", "Resolve the 20 bone names through the selected Retarget Asset.");
    // Read each time the panel draws, so that choosing an asset enables the button.
    Fill.IsEnabled = TAttribute<bool>::Create(TAttribute<bool>::FGetter::CreateLambda([Objects]() {
        for (const TWeakObjectPtr<UObject>& Object : Objects)
        {
            if (const UAnimGraphNode_KivamotA2T* A2TNode = Cast<UAnimGraphNode_KivamotA2T>(Object.Get()))
            {
                // Only the first A2T node decides, even when several are selected. With no A2T
                // node selected the button stays disabled.
                return A2TNode->Node.HasRetargetAsset();
            }
        }
        return false;
    }));
    Fill.OnClicked = [Objects, Builder]() {
        for (const TWeakObjectPtr<UObject>& Object : Objects)
        {
            if (UAnimGraphNode_KivamotA2T* A2TNode = Cast<UAnimGraphNode_KivamotA2T>(Object.Get()))
            {
                A2TNode->Node.ApplyRetargetAssetBones();
            }
        }
        // The same refresh as import, so the filled bone names appear.
        Builder->ForceRefreshDetails();
        return FReply::Handled();
    };

    KivamotDetailsRow::AddButtonRow(DetailBuilder, TEXT("0. Presets & Control"), LOCTEXT("A2TPresetCategoryName", "0. Presets & Control"),
                                    LOCTEXT("A2TPresetActionsFilter", "Preset Actions Export Import JSON A2T"), {Export, Import, Fill});
}

#undef LOCTEXT_NAMESPACE
