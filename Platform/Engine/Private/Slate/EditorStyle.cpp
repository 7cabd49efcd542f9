/*
 * Builds the style set named EditorStyle with two dark panel brushes, the default fonts, the
 * default text, button and check box styles, and a radio-button variant of the check box.
 * FEditorStyle::Get registers it with the style registry the first time it runs.
 */
#include "EditorStyleSet.h"

#include "Styling/CoreStyle.h"
#include "Styling/SlateStyle.h"
#include "Styling/SlateStyleRegistry.h"
#include "Styling/SlateTypes.h"

namespace
{
// The returned brush is owned by the style set it is passed to through Set.
FSlateBrush* PanelBrush(const FLinearColor& Color)
{
    FSlateBrush* Brush = new FSlateBrush();
    Brush->DrawAs = ESlateBrushDrawType::Box;
    Brush->TintColor = FSlateColor(Color);
    return Brush;
}

// The names editor tools use, with the tones of the editor's own images.
class FEditorStyleSet : public FSlateStyleSet
{
public:
    FEditorStyleSet() : FSlateStyleSet(TEXT("EditorStyle"))
    {
        Set(TEXT("ToolPanel.GroupBorder"), PanelBrush(FLinearColor(0.045f, 0.045f, 0.045f, 1.f)));
        Set(TEXT("ToolPanel.DarkGroupBorder"), PanelBrush(FLinearColor(0.02f, 0.02f, 0.02f, 1.f)));
        Set(TEXT("NormalFont"), FCoreStyle::GetDefaultFontStyle(TEXT("Regular"), 9));
        Set(TEXT("NormalFontBold"), FCoreStyle::GetDefaultFontStyle(TEXT("Bold"), 9));
        Set(TEXT("NormalText"), FTextBlockStyle::GetDefault());
        Set(TEXT("Button"), FButtonStyle::GetDefault());
        Set(TEXT("Checkbox"), FCheckBoxStyle::GetDefault());
        FCheckBoxStyle Radio;
        Radio.bIsRadioButton = true;
        Set(TEXT("RadioButton"), Radio);
    }
};
}

const ISlateStyle& FEditorStyle::Get()
{
    // Never deleted, so the raw pointer held by the registry stays valid.
    static FEditorStyleSet* const Style = [] {
        FEditorStyleSet* Set = new FEditorStyleSet();
        FSlateStyleRegistry::RegisterSlateStyle(*Set);
        return Set;
    }();
    return *Style;
}

const FName& FEditorStyle::GetStyleSetName() { return Get().GetStyleSetName(); }
