/*
 * Builds the mapping asset's action row of export and import buttons through
 * KivamotDetailsRow::AddButtonRow. Both lambdas hold weak pointers to the selected objects and
 * skip anything that is gone or is not a mapping asset. Export writes only the first mapping,
 * while import runs on every selected mapping and then rebuilds the panel so the imported values
 * show.
 */
#include "KivamotMapDataDetails.h"

#include "DetailLayoutBuilder.h"
#include "KivamotDetailsRow.h"
#include "Templates/Casts.h"
#include "UObject/WeakObjectPtrTemplates.h"
#include "kivamot_body_remap_asset.h"

#define LOCTEXT_NAMESPACE "KivamotMapDataDetails"

TSharedRef<IDetailCustomization> FKivamotMapDataDetails::MakeInstance()
{
    return MakeShareable(new FKivamotMapDataDetails());
}

void FKivamotMapDataDetails::CustomizeDetails(IDetailLayoutBuilder& DetailBuilder)
{
    TArray<TWeakObjectPtr<UObject>> Objects;
    // These are copied by value into the lambdas as weak pointers, so a selection destroyed before
    // the click drops out at the cast.
    DetailBuilder.GetObjectsBeingCustomized(Objects);
    IDetailLayoutBuilder* Builder = &DetailBuilder;

    KivamotDetailsRow::FButton Export;
    Export.Label = LOCTEXT("ExportJsonButton", "📤 Export to JSON");
    Export.ToolTip = LOCTEXT("ExportJsonTooltip", "Export current 24 bone names and foot vertices to JSON (fully compatible with the Blender plugin format).");
    Export.OnClicked = [Objects]() {
        // One file holds one mapping: the first selected asset's.
        for (const TWeakObjectPtr<UObject>& Object : Objects)
        {
            if (UKivamotMapData* Mapping = Cast<UKivamotMapData>(Object.Get()))
            {
                Mapping->ExportToJson();
                break;
            }
        }
        return FReply::Handled();
    };

    KivamotDetailsRow::FButton Import;
    Import.Label = LOCTEXT("ImportJsonButton", "📥 Import from JSON");
    Import.ToolTip = LOCTEXT("ImportJsonTooltip", "Select and import a JSON to auto-fill bone names and foot vertices (fully compatible with the Blender plugin format).");
    Import.OnClicked = [Objects, Builder]() {
        for (const TWeakObjectPtr<UObject>& Object : Objects)
        {
            if (UKivamotMapData* Mapping = Cast<UKivamotMapData>(Object.Get()))
            {
                // Every selected mapping asset imports, one after another.
                Mapping->ImportFromJson();
            }
        }
        // Rebuilds the panel so the imported bone names and foot vertices appear.
        Builder->ForceRefreshDetails();
        return FReply::Handled();
    };

    KivamotDetailsRow::AddButtonRow(DetailBuilder, TEXT("0. Presets & Actions"), LOCTEXT("PresetCategoryName", "0. Presets & Actions"),
                                    LOCTEXT("PresetActionsFilter", "Preset Actions Export Import JSON"), {Export, Import});
}

#undef LOCTEXT_NAMESPACE
