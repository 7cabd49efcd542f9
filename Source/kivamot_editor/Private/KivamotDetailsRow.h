// The row of action buttons both details customizations put at the top of their panel.
#pragma once

#include "CoreMinimal.h"
#include "DetailLayoutBuilder.h"
#include "Input/Reply.h"
#include "Misc/Attribute.h"

namespace KivamotDetailsRow
{
struct FButton
{
    FText Label;
    FText ToolTip;
    TFunction<FReply()> OnClicked;
    TAttribute<bool> IsEnabled = true;
};

// Edits the category (important priority, near the top) and adds one row of Buttons, in order.
void AddButtonRow(IDetailLayoutBuilder& DetailBuilder, FName CategoryName, const FText& CategoryDisplayName, const FText& FilterText,
                  const TArray<FButton>& Buttons);
}
