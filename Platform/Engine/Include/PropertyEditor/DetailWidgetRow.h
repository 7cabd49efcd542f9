// Stand-in for the engine's PropertyEditor DetailWidgetRow.h: one custom row of a details panel.
#pragma once

#include "CoreMinimal.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

// One slot of a row: takes its content with operator[].
class FDetailWidgetDecl
{
public:
    FDetailWidgetDecl& operator[](const TSharedRef<SWidget>& InWidget)
    {
        Widget = InWidget;
        return *this;
    }
    TSharedRef<SWidget> Widget = SNullWidget::NullWidget;
};

// Lives in its category; the customization fills it while CustomizeDetails runs.
class FDetailWidgetRow
{
public:
    FDetailWidgetRow() = default;
    FDetailWidgetRow(const FDetailWidgetRow&) = delete;
    FDetailWidgetRow& operator=(const FDetailWidgetRow&) = delete;

    // The row's one widget across name and value columns.
    FDetailWidgetDecl& WholeRowContent()
    {
        bHasWholeRowContent = true;
        return WholeRowWidget;
    }
    FDetailWidgetRow& FilterString(const FText& InFilterString)
    {
        FilterTextString = InFilterString;
        return *this;
    }

    // What the panel's search box matches against.
    FText FilterTextString;
    FDetailWidgetDecl WholeRowWidget;
    bool bHasWholeRowContent = false;
};
