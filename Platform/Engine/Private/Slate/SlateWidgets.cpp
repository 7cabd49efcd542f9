// The stand-in's Slate widgets: what each one holds, draws and does when used.
#include "SlateAccess.h"

#include "Styling/CoreStyle.h"
#include "Styling/ISlateStyle.h"
#include "Widgets/Docking/SDockTab.h"
#include "Widgets/Input/SButton.h"
#include "Widgets/Input/SCheckBox.h"
#include "Widgets/Input/SNumericEntryBox.h"
#include "Widgets/Layout/SBorder.h"
#include "Widgets/Layout/SBox.h"
#include "Widgets/Layout/SSeparator.h"
#include "Widgets/Text/STextBlock.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace UE::StandIn
{
// SBox::StandInDraw calls this after drawing its child, with the slot and the record that child
// was drawn into.
void DescribeSimpleSlot(const FSimpleSlot& Slot, FDrawnWidget& Child);

namespace
{
// Adds one key/value text pair to the drawn widget. Every draw method below reports its look only
// through these pairs, Role, Text and bChecked.
void AddStyle(FDrawnWidget& Out, const TCHAR* Key, const FString& Value) { Out.Style.Add(TPair<FString, FString>(Key, Value)); }

// Typeface name, then size: a typeface named Regular at size 10 gives "Regular 10".
FString FontText(const FSlateFontInfo& Font)
{
    return FString::Printf(TEXT("%s %d"), *Font.TypefaceFontName.ToString(), Font.Size);
}

// What a brush looks like once tinted: its colour for a colour brush, the engine's image tone for an
// image one.
FLinearColor BrushColor(const FSlateBrush* Brush, const FLinearColor& Tint)
{
    // A null brush, or one with no specified tint colour, counts as white, so the result is just
    // Tint. Otherwise each channel is multiplied: brush (0.5, 0.5, 0.5, 1) under tint (1, 0, 0, 1)
    // gives (0.5, 0, 0, 1).
    const FLinearColor Base = Brush && Brush->TintColor.IsColorSpecified() ? Brush->TintColor.GetSpecifiedColor() : FLinearColor(1.f, 1.f, 1.f, 1.f);
    return FLinearColor(Base.R * Tint.R, Base.G * Tint.G, Base.B * Tint.B, Base.A * Tint.A);
}

// The editor's foreground: the colour of text that takes it.
const FLinearColor Foreground(0.72f, 0.72f, 0.72f, 1.f);
}

// Leading and trailing whitespace is trimmed, then the whole remainder must parse as one finite
// double, or the result is unset. For example " 12.5 " gives 12.5, while "12px" and "" give unset,
// and "1e400" overflows to infinity and is rejected.
TOptional<double> ParseTypedNumber(const FString& Text)
{
    const std::string Utf8 = TCHAR_TO_UTF8(*Text.TrimStartAndEnd());
    if (Utf8.empty())
    {
        return TOptional<double>();
    }
    char* End = nullptr;
    const double Value = std::strtod(Utf8.c_str(), &End);
    // End stopping short of the string's end means strtod left trailing characters unread. The
    // finiteness test also rejects text that strtod reads as infinity or NaN.
    if (End != Utf8.c_str() + Utf8.size() || !std::isfinite(Value))
    {
        return TOptional<double>();
    }
    return Value;
}

// The width is printed with %g, so 64.0 becomes "64". The slider bounds are joined by one space,
// so "0" and "100" give "0 100".
void DrawNumericEntryBox(FDrawnWidget& Out, const FString& ValueText, bool bAllowSpin, float MinDesiredValueWidth, const FString& MinSlider,
                         const FString& MaxSlider)
{
    Out.Role = TEXT("number");
    Out.Text = ValueText;
    AddStyle(Out, TEXT("min-width"), FString::Printf(TEXT("%g"), MinDesiredValueWidth));
    AddStyle(Out, TEXT("spin"), bAllowSpin ? TEXT("yes") : TEXT("no"));
    AddStyle(Out, TEXT("slider"), MinSlider + TEXT(" ") + MaxSlider);
}

// Buttons run their click delegate and pass its reply back. Check boxes flip state and always
// report handled. Any other widget is left alone and reported unhandled.
FReply FSlateAccess::Click(SWidget& W)
{
    if (SButton* Button = dynamic_cast<SButton*>(&W))
    {
        return Button->ExecuteOnClick();
    }
    if (SCheckBox* CheckBox = dynamic_cast<SCheckBox*>(&W))
    {
        CheckBox->ToggleCheckedState();
        return FReply::Handled();
    }
    return FReply::Unhandled();
}

// Only numeric entry boxes of uint16, int32 or float take typed text, committed as if Enter was
// pressed. True only means such a box was found, not that the text parsed.
bool FSlateAccess::TypeInto(SWidget& W, const FString& Text)
{
    if (SNumericEntryBox<uint16>* Box = dynamic_cast<SNumericEntryBox<uint16>*>(&W))
    {
        Box->StandInCommitText(Text, ETextCommit::OnEnter);
        return true;
    }
    if (SNumericEntryBox<int32>* Box = dynamic_cast<SNumericEntryBox<int32>*>(&W))
    {
        Box->StandInCommitText(Text, ETextCommit::OnEnter);
        return true;
    }
    if (SNumericEntryBox<float>* Box = dynamic_cast<SNumericEntryBox<float>*>(&W))
    {
        Box->StandInCommitText(Text, ETextCommit::OnEnter);
        return true;
    }
    return false;
}

// Same three numeric box types as TypeInto: Pixels goes to the box unchanged, and false means W is
// none of them.
bool FSlateAccess::Drag(SWidget& W, float Pixels)
{
    if (SNumericEntryBox<uint16>* Box = dynamic_cast<SNumericEntryBox<uint16>*>(&W))
    {
        Box->StandInDrag(Pixels);
        return true;
    }
    if (SNumericEntryBox<int32>* Box = dynamic_cast<SNumericEntryBox<int32>*>(&W))
    {
        Box->StandInDrag(Pixels);
        return true;
    }
    if (SNumericEntryBox<float>* Box = dynamic_cast<SNumericEntryBox<float>*>(&W))
    {
        Box->StandInDrag(Pixels);
        return true;
    }
    return false;
}

// False when the tab has no manager or was not among that manager's live tabs.
bool FSlateAccess::CloseTab(SDockTab& Tab) { return Tab.RequestCloseTab(); }
}

using UE::StandIn::AddStyle;
using UE::StandIn::BrushColor;
using UE::StandIn::FDrawnWidget;
using UE::StandIn::FontText;

// ---- SBorder

SBorder::SBorder() : BorderImage(DefaultBorderImage()), BorderBackgroundColor(FLinearColor(1.f, 1.f, 1.f, 1.f)) {}

// The default constructor starts each border with this core-style brush until Construct assigns
// the brush from its arguments.
const FSlateBrush* SBorder::DefaultBorderImage() { return FCoreStyle::Get().GetBrush(TEXT("Border")); }

void SBorder::Construct(const FArguments& InArgs)
{
    BorderImage = InArgs._BorderImage;
    BorderBackgroundColor = InArgs._BorderBackgroundColor;
    ForegroundColorAttribute = InArgs._ForegroundColor;
    ColorAndOpacityAttribute = InArgs._ColorAndOpacity;
    // StandInDraw reads back the padding set on the slot here.
    ChildSlot.HAlign(InArgs._HAlign).VAlign(InArgs._VAlign).Padding(InArgs._Padding)[InArgs._Content.Widget];
}

void SBorder::StandInDraw(FDrawnWidget& Out) const
{
    Out.Role = TEXT("border");
    const FSlateBrush* Brush = BorderImage.Get();
    const FSlateColor Background = BorderBackgroundColor.Get();
    // The background is the brush colour times the border colour, with white passed to GetColor as
    // the fallback. A missing padding is reported as a zero margin.
    AddStyle(Out, TEXT("background"), UE::StandIn::LinearColorText(BrushColor(Brush, Background.GetColor(FLinearColor(1.f, 1.f, 1.f, 1.f)))));
    AddStyle(Out, TEXT("padding"), UE::StandIn::MarginText(ChildSlot.SlotPadding.Get(FMargin(0.f))));
    SCompoundWidget::StandInDraw(Out);
}

// ---- SBox

SBox::SBox() : ChildSlot(this) {}

void SBox::Construct(const FArguments& InArgs)
{
    WidthOverride = InArgs._WidthOverride;
    HeightOverride = InArgs._HeightOverride;
    MinDesiredWidth = InArgs._MinDesiredWidth;
    MinDesiredHeight = InArgs._MinDesiredHeight;
    ChildSlot.HAlign(InArgs._HAlign).VAlign(InArgs._VAlign).Padding(InArgs._Padding)[InArgs._Content.Widget];
}

// Width and height appear only when an override is set, so a box with no size limits lists just
// its padding. The child is drawn first, then the slot description is applied to the record that
// call returned.
void SBox::StandInDraw(FDrawnWidget& Out) const
{
    Out.Role = TEXT("box");
    const FOptionalSize Width = WidthOverride.Get();
    const FOptionalSize Height = HeightOverride.Get();
    if (Width.IsSet())
    {
        AddStyle(Out, TEXT("width"), FString::Printf(TEXT("%g"), Width.Get()));
    }
    if (Height.IsSet())
    {
        AddStyle(Out, TEXT("height"), FString::Printf(TEXT("%g"), Height.Get()));
    }
    AddStyle(Out, TEXT("padding"), UE::StandIn::MarginText(ChildSlot.SlotPadding.Get(FMargin(0.f))));
    FDrawnWidget& Child = StandInDrawChild(ChildSlot.GetWidget().Get(), Out);
    UE::StandIn::DescribeSimpleSlot(ChildSlot, Child);
}

// ---- STextBlock

STextBlock::STextBlock() = default;

void STextBlock::Construct(const FArguments& InArgs)
{
    BoundText = InArgs._Text;
    // The style is copied by value through the argument's pointer, so that pointer must be
    // non-null here. Later changes to the source style do not reach this block.
    TextStyle = *InArgs._TextStyle;
    Font = InArgs._Font;
    ColorAndOpacity = InArgs._ColorAndOpacity;
    AutoWrapText = InArgs._AutoWrapText;
    Justification = InArgs._Justification;
}

void STextBlock::StandInDraw(FDrawnWidget& Out) const
{
    Out.Role = TEXT("text");
    Out.Text = BoundText.Get().ToString();
    // Unset attributes fall back to the text style, as in the engine.
    const FSlateFontInfo DrawnFont = Font.IsSet() ? Font.Get() : TextStyle.Font;
    const FSlateColor Color = ColorAndOpacity.IsSet() ? ColorAndOpacity.Get() : TextStyle.ColorAndOpacity;
    AddStyle(Out, TEXT("font"), FontText(DrawnFont));
    AddStyle(Out, TEXT("color"), UE::StandIn::LinearColorText(Color.GetColor(UE::StandIn::Foreground)));
    // An unset wrap attribute reads as false, and "wrap" is added only when true, so if it is
    // absent the text does not wrap.
    if (AutoWrapText.Get(false))
    {
        AddStyle(Out, TEXT("wrap"), TEXT("yes"));
    }
}

// ---- SButton

SButton::SButton() = default;

void SButton::Construct(const FArguments& InArgs)
{
    Style = InArgs._ButtonStyle;
    OnClicked = InArgs._OnClicked;
    ContentPadding = InArgs._ContentPadding;
    TSharedRef<SWidget> Content = InArgs._Content.Widget;
    // Text makes the content when none was given.
    if (Content == SNullWidget::NullWidget && (InArgs._Text.IsSet() || InArgs._Text.IsBound()))
    {
        Content = SNew(STextBlock).Text(InArgs._Text).TextStyle(InArgs._TextStyle);
    }
    // The button colour becomes the border background, which StandInDraw reads back as the tint.
    // The brush is always the core "Border" brush, whatever ButtonStyle says.
    SBorder::Construct(SBorder::FArguments()
                           .BorderImage(FCoreStyle::Get().GetBrush(TEXT("Border")))
                           .Padding(InArgs._ContentPadding)
                           .BorderBackgroundColor(InArgs._ButtonColorAndOpacity)
                           .ForegroundColor(InArgs._ForegroundColor)
                           .HAlign(InArgs._HAlign)
                           .VAlign(InArgs._VAlign)[Content]);
}

// With no click delegate bound, a click still counts as handled.
FReply SButton::ExecuteOnClick()
{
    if (OnClicked.IsBound())
    {
        return OnClicked.Execute();
    }
    return FReply::Handled();
}

void SButton::StandInDraw(FDrawnWidget& Out) const
{
    Out.Role = TEXT("button");
    const FLinearColor Tint = BorderBackgroundColor.Get().GetColor(FLinearColor(1.f, 1.f, 1.f, 1.f));
    const FLinearColor Normal = Style ? Style->NormalColor : FButtonStyle::GetDefault().NormalColor;
    // Each channel of the normal colour is multiplied by the tint: normal (0.5, 0.5, 0.5, 1) and
    // tint (1, 0, 0, 1) give (0.5, 0, 0, 1).
    AddStyle(Out, TEXT("background"), UE::StandIn::LinearColorText(FLinearColor(Normal.R * Tint.R, Normal.G * Tint.G, Normal.B * Tint.B, Normal.A * Tint.A)));
    AddStyle(Out, TEXT("tint"), UE::StandIn::LinearColorText(Tint));
    AddStyle(Out, TEXT("padding"), UE::StandIn::MarginText(ContentPadding.Get(FMargin(0.f))));
    SCompoundWidget::StandInDraw(Out);
}

// ---- SCheckBox

SCheckBox::SCheckBox() = default;

void SCheckBox::Construct(const FArguments& InArgs)
{
    Style = InArgs._Style;
    IsCheckboxChecked = InArgs._IsChecked;
    OnCheckStateChanged = InArgs._OnCheckStateChanged;
    // A padding argument wins; otherwise the padding comes from the style's Padding.
    ChildSlot.HAlign(InArgs._HAlign).Padding(InArgs._Padding.IsSet() ? InArgs._Padding : TAttribute<FMargin>(Style->Padding))[InArgs._Content.Widget];
}

// Any state other than Checked, including undetermined, becomes Checked. A bound attribute is not
// overwritten, so the shown state changes only if the handler updates whatever the binding reads.
// The handler gets the new state either way.
void SCheckBox::ToggleCheckedState()
{
    const ECheckBoxState State = IsCheckboxChecked.Get();
    const ECheckBoxState NewState = State == ECheckBoxState::Checked ? ECheckBoxState::Unchecked : ECheckBoxState::Checked;
    if (!IsCheckboxChecked.IsBound())
    {
        IsCheckboxChecked.Set(NewState);
    }
    OnCheckStateChanged.ExecuteIfBound(NewState);
}

void SCheckBox::StandInDraw(FDrawnWidget& Out) const
{
    Out.Role = Style && Style->bIsRadioButton ? TEXT("radio") : TEXT("checkbox");
    // Only Checked draws as checked; an undetermined box draws as unchecked.
    Out.bChecked = IsCheckboxChecked.Get() == ECheckBoxState::Checked;
    SCompoundWidget::StandInDraw(Out);
}

// ---- SSeparator

void SSeparator::Construct(const FArguments& InArgs)
{
    Orientation = InArgs._Orientation;
    Thickness = InArgs._Thickness;
    // The separator is a border with zero padding and no content.
    SBorder::Construct(SBorder::FArguments().Padding(0.f));
}

// Unlike SBorder, this does not call a base draw. Only role, orientation and thickness are
// reported, with no background and no children.
void SSeparator::StandInDraw(FDrawnWidget& Out) const
{
    Out.Role = TEXT("separator");
    AddStyle(Out, TEXT("orientation"), Orientation == Orient_Horizontal ? TEXT("horizontal") : TEXT("vertical"));
    // %g prints 1.0 as "1" and 0.5 as "0.5".
    AddStyle(Out, TEXT("thickness"), FString::Printf(TEXT("%g"), Thickness));
}

// ---- SDockTab

SDockTab::SDockTab() = default;

void SDockTab::Construct(const FArguments& InArgs)
{
    TabRole = InArgs._TabRole;
    TabLabel = InArgs._Label;
    OnTabClosed = InArgs._OnTabClosed;
    // Tab content sits in a border with the core "ToolPanel.GroupBorder" brush and the given
    // content padding.
    SBorder::Construct(SBorder::FArguments()
                           .BorderImage(FCoreStyle::Get().GetBrush(TEXT("ToolPanel.GroupBorder")))
                           .Padding(InArgs._ContentPadding)[InArgs._Content.Widget]);
}

bool SDockTab::RequestCloseTab()
{
    // A tab that no manager spawned, or one already closed, has no manager, so the request fails.
    TSharedPtr<FTabManager> Manager = MyTabManager.Pin();
    if (!Manager.IsValid())
    {
        return false;
    }
    // Self holds a strong reference, so the tab stays alive after LiveTabs drops its own, through
    // the end of this call and while OnTabClosed runs.
    TSharedRef<SDockTab> Self = StaticCastSharedRef<SDockTab>(AsShared());
    // Entries are matched by address, and Removed counts every one taken out.
    const int32 Removed = Manager->LiveTabs.RemoveAll([this](const TSharedRef<SDockTab>& Tab) { return &Tab.Get() == this; });
    // Clearing the link makes any second close request return false at once.
    MyTabManager.Reset();
    OnTabClosed.ExecuteIfBound(Self);
    return Removed > 0;
}

void SDockTab::StandInDraw(FDrawnWidget& Out) const
{
    // The border draw runs first so its background and padding styles are kept. The role and text
    // set afterwards replace what it wrote there.
    SBorder::StandInDraw(Out);
    Out.Role = TEXT("tab");
    Out.Text = TabLabel.Get().ToString();
}
