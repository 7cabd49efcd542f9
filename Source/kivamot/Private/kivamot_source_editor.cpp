/*
 * Builds the port panel: a 200 by 200 box holding a label, a numeric box and a Connect button in
 * one row. The numeric box reads Port through GetPort each time it draws and writes it through
 * SetPort on every change, so Port holds the last value shown. Connect passes that value to the
 * delegate given at construction.
 */
#include "kivamot_source_editor.h"

#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SNumericEntryBox.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

#define LOCTEXT_NAMESPACE "KivamotSourceEditor"

void SKivamotSourceEditor::Construct(const FArguments& InArgs)
{
    OnPortSelected = InArgs._OnPortSelected;

    ChildSlot
    [
        SNew(SBox)
        .WidthOverride(200.f)
        .HeightOverride(200.f)
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().HAlign(HAlign_Left).FillWidth(0.3f)
                [
                    SNew(STextBlock).Text(LOCTEXT("Port", "Port"))
                ]
                + SHorizontalBox::Slot().FillWidth(0.4f)
                [
                    // The whole 16-bit range, typed or dragged.
                    SNew(SNumericEntryBox<uint16>)
                    .AllowSpin(true)
                    .MinValue(0)
                    .MaxValue(65535)
                    .MinSliderValue(0)
                    .MaxSliderValue(65535)
                    .MinDesiredValueWidth(75.f)
                    .Value(this, &SKivamotSourceEditor::GetPort)
                    .OnValueChanged(this, &SKivamotSourceEditor::SetPort)
                ]
                + SHorizontalBox::Slot().FillWidth(0.3f)
                [
                    SNew(SHorizontalBox)
                    + SHorizontalBox::Slot().FillWidth(0.5f)
                    [
                        SNew(SButton)
                        .OnClicked(this, &SKivamotSourceEditor::OnConnectClicked)
                        [
                            SNew(STextBlock).Text(LOCTEXT("Connect", "Connect"))
                        ]
                    ]
                ]
            ]
        ]
    ];
}

FReply SKivamotSourceEditor::OnConnectClicked()
{
    // With no delegate bound, the click does nothing. If the port was never touched, the value
    // sent is 7690.
    OnPortSelected.ExecuteIfBound(Port);
    // The click is handled either way, so it goes no further up the widget tree.
    return FReply::Handled();
}

#undef LOCTEXT_NAMESPACE
