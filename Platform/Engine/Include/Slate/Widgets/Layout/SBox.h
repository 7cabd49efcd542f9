// Stand-in for the engine's Slate Widgets/Layout/SBox.h: one child in a box whose size can be fixed.
#pragma once

#include "CoreMinimal.h"
#include "Types/SlateEnums.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// A size, or none (then the child's desired size counts).
struct FOptionalSize
{
    // Unset is encoded as the size -1, so a default-constructed value reports IsSet() as false.
    FOptionalSize() : Size(Unspecified) {}
    // Implicit from float, so `.WidthOverride(200.f)` works; passing exactly -1.f gives the same
    // value as unset.
    FOptionalSize(const float SpecifiedSize) : Size(SpecifiedSize) {}
    bool IsSet() const { return Size != Unspecified; }
    // Returns -1 when unset, so callers check IsSet() before using the number.
    float Get() const { return Size; }

private:
    static constexpr float Unspecified = -1.f;
    float Size;
};

class SLATE_API SBox : public SPanel
{
public:
    // Defaults: no padding, both alignments Fill, and every size override and minimum unset.
    SLATE_BEGIN_ARGS(SBox)
        : _HAlign(HAlign_Fill), _VAlign(VAlign_Fill), _Padding(FMargin(0.f)), _Content(), _WidthOverride(FOptionalSize()),
          _HeightOverride(FOptionalSize()), _MinDesiredWidth(FOptionalSize()), _MinDesiredHeight(FOptionalSize())
    {
    }
    SLATE_ARGUMENT(EHorizontalAlignment, HAlign)
    SLATE_ARGUMENT(EVerticalAlignment, VAlign)
    SLATE_ATTRIBUTE(FMargin, Padding)
    SLATE_DEFAULT_SLOT(FArguments, Content)
    SLATE_ATTRIBUTE(FOptionalSize, WidthOverride)
    SLATE_ATTRIBUTE(FOptionalSize, HeightOverride)
    SLATE_ATTRIBUTE(FOptionalSize, MinDesiredWidth)
    SLATE_ATTRIBUTE(FOptionalSize, MinDesiredHeight)
    SLATE_END_ARGS()

    SBox();
    void Construct(const FArguments& InArgs);
    // Reports the box's own ChildSlot as its children; FSimpleSlot::Num is always 1, so the box
    // has exactly one child.
    FChildren* GetChildren() override { return &ChildSlot; }
    void SetContent(const TSharedRef<SWidget>& InContent) { ChildSlot[InContent]; }
    void SetWidthOverride(TAttribute<FOptionalSize> InWidthOverride) { WidthOverride = InWidthOverride; }
    void SetHeightOverride(TAttribute<FOptionalSize> InHeightOverride) { HeightOverride = InHeightOverride; }

protected:
    void StandInDraw(UE::StandIn::FDrawnWidget& Out) const override;

    FSimpleSlot ChildSlot;
    // Each size is an attribute of FOptionalSize, so one dimension can be fixed while the other
    // stays unset.
    TAttribute<FOptionalSize> WidthOverride;
    TAttribute<FOptionalSize> HeightOverride;
    TAttribute<FOptionalSize> MinDesiredWidth;
    TAttribute<FOptionalSize> MinDesiredHeight;
};
