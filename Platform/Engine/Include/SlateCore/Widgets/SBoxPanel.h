// Stand-in for the engine's SlateCore Widgets/SBoxPanel.h: SHorizontalBox and SVerticalBox, a row or
// a column of slots. A slot either takes its child's natural size (AutoWidth, AutoHeight) or a share
// of the space left (FillWidth, FillHeight; the default, with weight 1).
#pragma once

#include "CoreMinimal.h"
#include "Layout/Children.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SPanel.h"

// Value is a TAttribute, so a stretch weight can be bound as well as fixed. The `= 1.f` relies on
// TAttribute converting implicitly from a plain value.
struct FSizeParam
{
    enum ESizeRule
    {
        SizeRule_Auto,
        SizeRule_Stretch,
    };
    ESizeRule SizeRule = SizeRule_Stretch;
    TAttribute<float> Value = 1.f;
};

class SLATECORE_API SBoxPanel : public SPanel
{
public:
    // The base of both orientations' slots. The defaults are fill alignment on both axes, no
    // padding, stretch with weight 1 and no size limit.
    class SLATECORE_API FSlot : public TSlotBase<FSlot>
    {
    public:
        FSlot() = default;

        EHorizontalAlignment HAlignment = HAlign_Fill;
        EVerticalAlignment VAlignment = VAlign_Fill;
        TAttribute<FMargin> SlotPadding = FMargin(0.f);
        FSizeParam SizeParam;
        float MaxSize = 0.f; // 0 = no limit
    };

    FChildren* GetChildren() override { return &Children; }
    int32 NumSlots() const { return Children.Num(); }
    // Empties Children. Any FSlot* saved through Expose should not be used after this.
    void ClearChildren() { Children.Empty(); }

protected:
    // Protected, so only SHorizontalBox and SVerticalBox choose an orientation.
    explicit SBoxPanel(EOrientation InOrientation) : Orientation(InOrientation) {}

    void StandInDraw(UE::StandIn::FDrawnWidget& Out) const override;

    TPanelChildren<FSlot> Children;
    // Fixed at construction. One panel never switches between row and column.
    const EOrientation Orientation;
};

class SLATECORE_API SHorizontalBox : public SBoxPanel
{
public:
    class FSlot : public SBoxPanel::FSlot
    {
    public:
        // Changes only the rule and leaves Value as it was. FillWidth(2) then AutoWidth() gives an
        // auto slot still holding 2. AutoWidth() then FillWidth(2) gives a stretch slot of weight
        // 2.
        FSlot& AutoWidth()
        {
            SizeParam.SizeRule = FSizeParam::SizeRule_Auto;
            return *this;
        }
        FSlot& FillWidth(const TAttribute<float>& StretchCoefficient)
        {
            SizeParam.SizeRule = FSizeParam::SizeRule_Stretch;
            SizeParam.Value = StretchCoefficient;
            return *this;
        }
        // Stored in the shared MaxSize field, which SVerticalBox's MaxHeight also writes.
        FSlot& MaxWidth(float InMaxWidth)
        {
            MaxSize = InMaxWidth;
            return *this;
        }
        FSlot& HAlign(EHorizontalAlignment InHAlignment)
        {
            HAlignment = InHAlignment;
            return *this;
        }
        FSlot& VAlign(EVerticalAlignment InVAlignment)
        {
            VAlignment = InVAlignment;
            return *this;
        }
        FSlot& Padding(const TAttribute<FMargin>& InPadding)
        {
            SlotPadding = InPadding;
            return *this;
        }
        FSlot& Padding(float Uniform) { return Padding(TAttribute<FMargin>(FMargin(Uniform))); }
        // Horizontal goes to both left and right, and Vertical to both top and bottom.
        FSlot& Padding(float Horizontal, float Vertical) { return Padding(TAttribute<FMargin>(FMargin(Horizontal, Vertical))); }
        FSlot& Padding(float Left, float Top, float Right, float Bottom)
        {
            return Padding(TAttribute<FMargin>(FMargin(Left, Top, Right, Bottom)));
        }
        // AttachWidget comes from TSlotBase. Returning the slot lets padding or alignment calls
        // follow the child.
        FSlot& operator[](const TSharedRef<SWidget>& InWidget)
        {
            AttachWidget(InWidget);
            return *this;
        }
        // The pointer stays valid as long as the heap-allocated slot exists.
        FSlot& Expose(FSlot*& OutVarToInit)
        {
            OutVarToInit = this;
            return *this;
        }
    };

    // Allocates a slot on the heap for use with + in FArguments. The slot is known to the panel
    // only through FArguments::Slots, which Construct reads.
    static FSlot& Slot() { return *(new FSlot()); }

    SLATE_BEGIN_ARGS(SHorizontalBox) {}
    SLATE_SUPPORTS_SLOT(SHorizontalBox::FSlot)
    SLATE_END_ARGS()

    SHorizontalBox() : SBoxPanel(Orient_Horizontal) {}
    void Construct(const FArguments& InArgs);
    // Adds a slot after construction, at the end of the row. Chain it as `AddSlot().AutoWidth()[
    // Widget ]`.
    FSlot& AddSlot()
    {
        FSlot& NewSlot = *(new FSlot());
        Children.Add(&NewSlot);
        return NewSlot;
    }
};

class SLATECORE_API SVerticalBox : public SBoxPanel
{
public:
    class FSlot : public SBoxPanel::FSlot
    {
    public:
        // Sets only the rule, like AutoWidth, so an earlier FillHeight weight stays stored in
        // Value.
        FSlot& AutoHeight()
        {
            SizeParam.SizeRule = FSizeParam::SizeRule_Auto;
            return *this;
        }
        FSlot& FillHeight(const TAttribute<float>& StretchCoefficient)
        {
            SizeParam.SizeRule = FSizeParam::SizeRule_Stretch;
            SizeParam.Value = StretchCoefficient;
            return *this;
        }
        FSlot& MaxHeight(float InMaxHeight)
        {
            MaxSize = InMaxHeight;
            return *this;
        }
        FSlot& HAlign(EHorizontalAlignment InHAlignment)
        {
            HAlignment = InHAlignment;
            return *this;
        }
        FSlot& VAlign(EVerticalAlignment InVAlignment)
        {
            VAlignment = InVAlignment;
            return *this;
        }
        FSlot& Padding(const TAttribute<FMargin>& InPadding)
        {
            SlotPadding = InPadding;
            return *this;
        }
        FSlot& Padding(float Uniform) { return Padding(TAttribute<FMargin>(FMargin(Uniform))); }
        FSlot& Padding(float Horizontal, float Vertical) { return Padding(TAttribute<FMargin>(FMargin(Horizontal, Vertical))); }
        FSlot& Padding(float Left, float Top, float Right, float Bottom)
        {
            return Padding(TAttribute<FMargin>(FMargin(Left, Top, Right, Bottom)));
        }
        FSlot& operator[](const TSharedRef<SWidget>& InWidget)
        {
            AttachWidget(InWidget);
            return *this;
        }
        FSlot& Expose(FSlot*& OutVarToInit)
        {
            OutVarToInit = this;
            return *this;
        }
    };

    // Works as SHorizontalBox::Slot does, allocating a vertical slot to pass with + in FArguments.
    static FSlot& Slot() { return *(new FSlot()); }

    SLATE_BEGIN_ARGS(SVerticalBox) {}
    SLATE_SUPPORTS_SLOT(SVerticalBox::FSlot)
    SLATE_END_ARGS()

    SVerticalBox() : SBoxPanel(Orient_Vertical) {}
    void Construct(const FArguments& InArgs);
    // Appends a slot below the existing ones after construction and returns it for chaining.
    FSlot& AddSlot()
    {
        FSlot& NewSlot = *(new FSlot());
        Children.Add(&NewSlot);
        return NewSlot;
    }
};
