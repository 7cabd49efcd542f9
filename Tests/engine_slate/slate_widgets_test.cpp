// Widgets as the stand-in draws them and as a person uses them: attributes read on every draw, only
// visible and enabled controls take clicks, number boxes hold their two ranges.
#include "EngineTestHelpers.h"

#include "StandIn/SlateHooks.h"
#include "Styling/CoreStyle.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SCheckBox.h"
#include "Widgets/Input/SNumericEntryBox.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/SBoxPanel.h"
#include "Widgets/Text/STextBlock.h"

#include <gtest/gtest.h>

using UE::StandIn::FDrawnWidget;

// The root is a vertical box of three slots: a text whose bound lambda counts its own calls, a
// border whose visibility is bound to bBannerVisible around a button named Inside, and a button
// named Gated whose enabled state is bound to bEnabled. Both buttons add to Clicks. The four
// locals are captured by reference, so changing them after construction changes what the next draw
// reads.
TEST(SlateWidgets, BoundAttributesAreReadOnEveryDrawAndHiddenControlsTakeNoClicks)
{
    // Each call of the text lambda pre-increments Reads and prints the result, so the drawn text
    // tells which read produced it.
    int32 Reads = 0;
    int32 Clicks = 0;
    // Both start false, so the first draw has Inside collapsed and Gated disabled.
    bool bBannerVisible = false;
    bool bEnabled = false;
    const TSharedRef<SWidget> Root =
        SNew(SVerticalBox)
        + SVerticalBox::Slot().AutoHeight().Padding(1.f, 2.f, 3.f, 4.f)
        [
            SNew(STextBlock).Text_Lambda([&Reads] { return FText::FromString(FString::Printf(TEXT("read %d"), ++Reads)); })
        ]
        + SVerticalBox::Slot().FillHeight(0.5f)
        [
            SNew(SBorder)
            .Visibility_Lambda([&bBannerVisible] { return bBannerVisible ? EVisibility::Visible : EVisibility::Collapsed; })
            [
                SNew(SButton).Text(FText::FromString(TEXT("Inside"))).OnClicked_Lambda([&Clicks] { ++Clicks; return FReply::Handled(); })
            ]
        ]
        + SVerticalBox::Slot()
        [
            SNew(SButton).IsEnabled_Lambda([&bEnabled] { return bEnabled; }).Text(FText::FromString(TEXT("Gated"))).OnClicked_Lambda([&Clicks] {
                ++Clicks;
                return FReply::Handled();
            })
        ];

    // First is kept as a snapshot so the test can show later that clicks act on what was drawn,
    // not on the current flags.
    const FDrawnWidget First = UE::StandIn::DrawWidget(Root);
    EXPECT_NE(UE::StandIn::FindByText(First, TEXT("read 1")), nullptr);
    // A second draw with nothing else changed calls the lambda again and shows "read 2", so the
    // text is not cached between draws.
    EXPECT_NE(UE::StandIn::FindByText(UE::StandIn::DrawWidget(Root), TEXT("read 2")), nullptr);
    // The first slot's padding comes back in the order it was given to Padding.
    EXPECT_EQ(Utf8(First.Children[0].GetSlot(TEXT("padding"))), "1 2 3 4");
    EXPECT_EQ(Utf8(First.Children[0].GetSlot(TEXT("size"))), "auto");
    EXPECT_EQ(Utf8(First.Children[1].GetSlot(TEXT("size"))), "fill 0.5");
    // The third slot sets no size and is drawn as fill with weight 1.
    EXPECT_EQ(Utf8(First.Children[2].GetSlot(TEXT("size"))), "fill 1") << "a slot fills by default";

    EXPECT_FALSE(UE::StandIn::Click(First, TEXT("Inside"))) << "inside a collapsed border";
    EXPECT_FALSE(UE::StandIn::Click(First, TEXT("Gated"))) << "disabled";
    // Zero clicks shows that neither refused click reached its handler.
    EXPECT_EQ(Clicks, 0);
    bBannerVisible = true;
    bEnabled = true;
    // What was drawn before the change still holds the old state; a person sees the new one only
    // after a redraw.
    EXPECT_FALSE(UE::StandIn::Click(First, TEXT("Inside")));
    // Only a fresh draw picks up the flipped flags, so Second has Inside visible and Gated
    // enabled, and each click runs its handler once, for a total of 2.
    const FDrawnWidget Second = UE::StandIn::DrawWidget(Root);
    EXPECT_TRUE(UE::StandIn::Click(Second, TEXT("Inside")));
    EXPECT_TRUE(UE::StandIn::Click(Second, TEXT("Gated")));
    EXPECT_EQ(Clicks, 2);
}

// A box with IsChecked bound draws whatever the lambda returns and only reports the toggled state
// through OnCheckStateChanged. A box without the binding toggles its own state.
TEST(SlateWidgets, CheckBoxBoundToAStateOnlyReportsTheNewState)
{
    // From Checked, one click reports Unchecked. The handler never writes State, so the next draw
    // still shows the box checked.
    ECheckBoxState State = ECheckBoxState::Checked;
    TArray<ECheckBoxState> Reported;
    const TSharedRef<SWidget> Bound = SNew(SCheckBox)
                                          .IsChecked_Lambda([&State] { return State; })
                                          .OnCheckStateChanged_Lambda([&Reported](ECheckBoxState New) { Reported.Add(New); })
                                          [SNew(STextBlock).Text(FText::FromString(TEXT("Bound")))];
    EXPECT_TRUE(UE::StandIn::Click(UE::StandIn::DrawWidget(Bound), TEXT("Bound")));
    EXPECT_EQ(Reported, TArray<ECheckBoxState>{ECheckBoxState::Unchecked});
    EXPECT_TRUE(UE::StandIn::DrawWidget(Bound).bChecked) << "a bound box shows what its owner says";
    // From Undetermined, a click reports Checked.
    State = ECheckBoxState::Undetermined;
    EXPECT_TRUE(UE::StandIn::Click(UE::StandIn::DrawWidget(Bound), TEXT("Bound")));
    EXPECT_EQ(Reported.Last(), ECheckBoxState::Checked);

    // Free has no IsChecked binding, so it starts unchecked and after one click is drawn checked
    // from its own state.
    const TSharedRef<SWidget> Free = SNew(SCheckBox)[SNew(STextBlock).Text(FText::FromString(TEXT("Free")))];
    EXPECT_FALSE(UE::StandIn::DrawWidget(Free).bChecked);
    EXPECT_TRUE(UE::StandIn::Click(UE::StandIn::DrawWidget(Free), TEXT("Free")));
    EXPECT_TRUE(UE::StandIn::DrawWidget(Free).bChecked) << "an unbound box keeps its own state";
}

// Each case builds a fresh uint16 box, types into it and may drag it. The bound value, the last
// committed value and the drawn text must all equal Expected.
TEST(SlateWidgets, NumberBoxHoldsTypedAndDraggedValuesToTheirRanges)
{
    // The four range optionals are applied only when MinValue is set, and a Drag of 0 means the
    // case does not drag.
    struct FCase
    {
        const char* Name;
        TOptional<uint16> MinValue, MaxValue, MinSlider, MaxSlider;
        const char* Typed;
        float Drag;
        uint16 Expected;
    };
    const TOptional<uint16> Unset;
    // Worked cases: typing 70000 stops at 65535, the top of uint16. Dragging 500 from 50 stops at
    // 100, the default slider top. With the slider starting at 1000, a drag of -5 from 80 lands on
    // 1000, the slider's bottom. With a typed range of 10 to 20 inside a 0 to 100 slider, a drag
    // of 30 ends at 20, so the typed range wins. Typing 7.6 rounds to 8.
    const FCase Cases[] = {
        // The engine's defaults: the whole type when typing, 0 to 100 when dragging.
        {"defaults, typed", Unset, Unset, Unset, Unset, "70000", 0.f, 65535},
        {"defaults, dragged up", Unset, Unset, Unset, Unset, "50", 500.f, 100},
        {"defaults, typed negative", Unset, Unset, Unset, Unset, "-3", 0.f, 0},
        {"slider from 1000, typed", uint16(0), uint16(65535), uint16(1000), uint16(65535), "80", 0.f, 80},
        {"slider from 1000, dragged", uint16(0), uint16(65535), uint16(1000), uint16(65535), "80", -5.f, 1000},
        {"typed range under the slider's", uint16(10), uint16(20), uint16(0), uint16(100), "5", 30.f, 20},
        {"rounded", Unset, Unset, Unset, Unset, "7.6", 0.f, 8},
    };
    for (const FCase& Case : Cases)
    {
        // Value starts at 7 in every case. The box reads it and OnValueChanged writes it, so a
        // later drag starts from what typing left.
        uint16 Value = 7;
        TArray<uint16> Committed;
        SNumericEntryBox<uint16>::FArguments Args;
        Args.AllowSpin(true)
            .Value_Lambda([&Value] { return TOptional<uint16>(Value); })
            .OnValueChanged_Lambda([&Value](uint16 New) { Value = New; })
            .OnValueCommitted_Lambda([&Committed](uint16 New, ETextCommit::Type) { Committed.Add(New); });
        // Cases set all four ranges together, so checking MinValue alone is enough to pick the
        // case.
        if (Case.MinValue.IsSet())
        {
            Args.MinValue(Case.MinValue).MaxValue(Case.MaxValue).MinSliderValue(Case.MinSlider).MaxSliderValue(Case.MaxSlider);
        }
        // The widget is made from Args with MakeTDecl so the conditional range setters above can
        // run before the widget exists.
        const TSharedRef<SWidget> Box = MakeTDecl<SNumericEntryBox<uint16>>("SNumericEntryBox<uint16>", __FILE__, __LINE__,
                                                                              RequiredArgs::MakeRequiredArgs()) <<= Args;
        const FDrawnWidget Drawn = UE::StandIn::DrawWidget(Box);
        ASSERT_TRUE(UE::StandIn::TypeInto(Drawn, UTF8_TO_TCHAR(Case.Typed))) << Case.Name;
        if (Case.Drag != 0.f)
        {
            // The drag goes to a new draw so it starts from the value typing left in Value.
            ASSERT_TRUE(UE::StandIn::DragNumber(UE::StandIn::DrawWidget(Box), Case.Drag)) << Case.Name;
        }
        EXPECT_EQ(Value, Case.Expected) << Case.Name;
        EXPECT_EQ(Committed.Last(), Case.Expected) << Case.Name;
        EXPECT_EQ(Utf8(UE::StandIn::DrawWidget(Box).Text), std::to_string(Case.Expected)) << Case.Name;
    }

    // Text that is no number (empty, letters, digits followed by letters, "inf") is taken by
    // TypeInto but leaves the bound value at 42.
    uint16 Untouched = 42;
    const TSharedRef<SWidget> Box = SNew(SNumericEntryBox<uint16>).AllowSpin(true).Value_Lambda([&Untouched] { return TOptional<uint16>(Untouched); })
                                        .OnValueChanged_Lambda([&Untouched](uint16 New) { Untouched = New; });
    for (const TCHAR* NotANumber : {TEXT(""), TEXT("abc"), TEXT("12abc"), TEXT("inf")})
    {
        EXPECT_TRUE(UE::StandIn::TypeInto(UE::StandIn::DrawWidget(Box), NotANumber));
        EXPECT_EQ(Untouched, 42) << Utf8(NotANumber);
    }
}
