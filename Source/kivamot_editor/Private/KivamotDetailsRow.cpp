/*
 * Builds one row of buttons in a named details category. Each FButton becomes an SButton with its
 * label, tooltip, enable attribute and click handler, and the buttons are laid out left to right
 * in array order inside a single custom row.
 */
#include "KivamotDetailsRow.h"

#include "DetailCategoryBuilder.h"
#include "DetailWidgetRow.h"
#include "EditorStyleSet.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

namespace KivamotDetailsRow
{
void AddButtonRow(IDetailLayoutBuilder& DetailBuilder, FName CategoryName, const FText& CategoryDisplayName, const FText& FilterText,
                  const TArray<FButton>& Buttons)
{
    IDetailCategoryBuilder& Category = DetailBuilder.EditCategory(CategoryName, CategoryDisplayName, ECategoryPriority::Important);
    TSharedRef<SHorizontalBox> Row = SNew(SHorizontalBox);
    for (int32 Index = 0; Index < Buttons.Num(); ++Index)
    {
        const FButton& Button = Buttons[Index];
        // Copied so each button's lambda owns its own handler, because Buttons may be a temporary
        // list that is gone by the time the button is clicked.
        const TFunction<FReply()> OnClicked = Button.OnClicked;
        Row->AddSlot()
            .AutoWidth()
            .Padding(Index == 0 ? FMargin(0.f, 4.f, 4.f, 4.f) : FMargin(4.f, 4.f, 0.f, 4.f))
                [SNew(SButton)
                     .ButtonStyle(FEditorStyle::Get(), "Button")
                     .ContentPadding(FMargin(10.f, 4.f, 10.f, 4.f))
                     .ToolTipText(Button.ToolTip)
                     .IsEnabled(Button.IsEnabled)
                     .OnClicked_Lambda([OnClicked]() { return OnClicked(); })
                         [SNew(STextBlock).Text(Button.Label).Font(FEditorStyle::GetFontStyle("NormalFontBold"))]];
    }
    // The details search matches against FilterText to decide whether this row stays visible.
    Category.AddCustomRow(FilterText).WholeRowContent()[Row];
}
}
