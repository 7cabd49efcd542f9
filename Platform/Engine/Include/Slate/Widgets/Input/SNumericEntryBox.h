// Stand-in for the engine's Slate Widgets/Input/SNumericEntryBox.h: a box that shows a number and
// takes a typed one; with AllowSpin the mouse can also drag the value.
//
// Two ranges, as in the engine: a typed value is held to [MinValue, MaxValue] (by default the
// type's whole range), a dragged one also to [MinSliderValue, MaxSliderValue] (by default 0 to 100,
// unless set). A typed commit reports OnValueChanged and OnValueCommitted; each drag step reports
// OnValueChanged and the release OnValueCommitted. Text that is not a number changes nothing.
#pragma once

#include "CoreMinimal.h"
#include "Fonts/SlateFontInfo.h"
#include "Types/SlateEnums.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

namespace UE::StandIn
{
// A typed number as the box reads it: optional surrounding spaces, a decimal number; unset otherwise.
SLATE_API TOptional<double> ParseTypedNumber(const FString& Text);
// Fills the record of a numeric box (value text, ranges) for the stand-in's drawing.
SLATE_API void DrawNumericEntryBox(FDrawnWidget& Out, const FString& ValueText, bool bAllowSpin, float MinDesiredValueWidth,
                                   const FString& MinSlider, const FString& MaxSlider);
}

template <typename NumericType>
class SNumericEntryBox : public SCompoundWidget
{
    static_assert(std::is_arithmetic<NumericType>::value, "SNumericEntryBox holds numbers");

public:
    DECLARE_DELEGATE_OneParam(FOnValueChanged, NumericType)
    DECLARE_DELEGATE_TwoParams(FOnValueCommitted, NumericType, ETextCommit::Type)

    SLATE_BEGIN_ARGS(SNumericEntryBox)
        : _Value(), _UndeterminedString(NSLOCTEXT("SNumericEntryBox", "MultipleValues", "Multiple Values")), _Font(), _AllowSpin(false),
          _Delta(0), _MinValue(std::numeric_limits<NumericType>::lowest()), _MaxValue(std::numeric_limits<NumericType>::max()),
          _MinSliderValue(NumericType(0)), _MaxSliderValue(NumericType(100)), _MinDesiredValueWidth(0.f)
    {
    }
    SLATE_ATTRIBUTE(TOptional<NumericType>, Value)
    SLATE_ARGUMENT(FText, UndeterminedString)
    SLATE_ATTRIBUTE(FSlateFontInfo, Font)
    SLATE_ARGUMENT(bool, AllowSpin)
    SLATE_ATTRIBUTE(NumericType, Delta)
    SLATE_ATTRIBUTE(TOptional<NumericType>, MinValue)
    SLATE_ATTRIBUTE(TOptional<NumericType>, MaxValue)
    SLATE_ATTRIBUTE(TOptional<NumericType>, MinSliderValue)
    SLATE_ATTRIBUTE(TOptional<NumericType>, MaxSliderValue)
    SLATE_ATTRIBUTE(float, MinDesiredValueWidth)
    SLATE_EVENT(FOnValueChanged, OnValueChanged)
    SLATE_EVENT(FOnValueCommitted, OnValueCommitted)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs)
    {
        ValueAttribute = InArgs._Value;
        UndeterminedString = InArgs._UndeterminedString;
        bAllowSpin = InArgs._AllowSpin;
        Delta = InArgs._Delta;
        MinValue = InArgs._MinValue;
        MaxValue = InArgs._MaxValue;
        MinSliderValue = InArgs._MinSliderValue;
        MaxSliderValue = InArgs._MaxSliderValue;
        MinDesiredValueWidth = InArgs._MinDesiredValueWidth;
        OnValueChanged = InArgs._OnValueChanged;
        OnValueCommitted = InArgs._OnValueCommitted;
    }

protected:
    void StandInDraw(UE::StandIn::FDrawnWidget& Out) const override
    {
        const TOptional<NumericType> Current = ValueAttribute.Get();
        UE::StandIn::DrawNumericEntryBox(Out, Current.IsSet() ? ToText(Current.GetValue()) : UndeterminedString.ToString(), bAllowSpin,
                                         MinDesiredValueWidth.Get(), ToText(SliderLow()), ToText(SliderHigh()));
    }

private:
    friend struct UE::StandIn::FSlateAccess;

    // The user typed Text and committed it (Enter or focus moved away).
    void StandInCommitText(const FString& Text, ETextCommit::Type CommitType)
    {
        const TOptional<double> Typed = UE::StandIn::ParseTypedNumber(Text);
        if (!Typed.IsSet())
        {
            return;
        }
        const NumericType NewValue = Clamp(Typed.GetValue(), TypedLow(), TypedHigh());
        if (bAllowSpin)
        {
            OnValueChanged.ExecuteIfBound(NewValue);
        }
        OnValueCommitted.ExecuteIfBound(NewValue, CommitType);
    }

    // The user pressed on the value and dragged Pixels (negative: left), one step of Delta (1 when
    // Delta is 0) per pixel, then released. Without AllowSpin nothing moves.
    void StandInDrag(float Pixels)
    {
        if (!bAllowSpin)
        {
            return;
        }
        const TOptional<NumericType> Current = ValueAttribute.Get();
        const double Start = Current.IsSet() ? double(Current.GetValue()) : 0.0;
        const double Step = Delta.Get() != NumericType(0) ? double(Delta.Get()) : 1.0;
        const int32 Steps = static_cast<int32>(std::abs(Pixels));
        const double Direction = Pixels < 0.f ? -1.0 : 1.0;
        NumericType Last = Clamp(Start, SliderLow(), SliderHigh());
        for (int32 i = 1; i <= Steps; ++i)
        {
            Last = Clamp(Start + Direction * Step * i, SliderLow(), SliderHigh());
            OnValueChanged.ExecuteIfBound(Last);
        }
        OnValueCommitted.ExecuteIfBound(Last, ETextCommit::OnEnter);
    }

    double TypedLow() const { return double(MinValue.Get().Get(std::numeric_limits<NumericType>::lowest())); }
    double TypedHigh() const { return double(MaxValue.Get().Get(std::numeric_limits<NumericType>::max())); }
    // The slider's ends fall back to the typed range where unset, and never leave it.
    double SliderLow() const
    {
        const TOptional<NumericType> Low = MinSliderValue.Get();
        return Low.IsSet() ? std::max(double(Low.GetValue()), TypedLow()) : TypedLow();
    }
    double SliderHigh() const
    {
        const TOptional<NumericType> High = MaxSliderValue.Get();
        return High.IsSet() ? std::min(double(High.GetValue()), TypedHigh()) : TypedHigh();
    }

    static NumericType Clamp(double Value, double Low, double High)
    {
        double Held = Value < Low ? Low : (Value > High ? High : Value);
        if (std::is_integral<NumericType>::value)
        {
            Held = std::round(Held);
        }
        return static_cast<NumericType>(Held);
    }
    static FString ToText(double Value)
    {
        return std::is_integral<NumericType>::value ? FString::Printf(TEXT("%lld"), static_cast<long long>(Value))
                                                    : FString::SanitizeFloat(Value);
    }

    TAttribute<TOptional<NumericType>> ValueAttribute;
    FText UndeterminedString;
    bool bAllowSpin = false;
    TAttribute<NumericType> Delta;
    TAttribute<TOptional<NumericType>> MinValue;
    TAttribute<TOptional<NumericType>> MaxValue;
    TAttribute<TOptional<NumericType>> MinSliderValue;
    TAttribute<TOptional<NumericType>> MaxSliderValue;
    TAttribute<float> MinDesiredValueWidth;
    FOnValueChanged OnValueChanged;
    FOnValueCommitted OnValueCommitted;
};
