// Stand-in for the engine's SlateCore Layout/Children.h: the children of a widget, held in slots.
#pragma once

#include "CoreMinimal.h"
#include "Layout/Margin.h"
#include "SlotBase.h"
#include "Types/SlateEnums.h"

// The common interface for walking a widget's children: a count, plus an index lookup with mutable
// and const forms.
class SLATECORE_API FChildren
{
public:
    virtual ~FChildren() = default;
    virtual int32 Num() const = 0;
    virtual TSharedRef<SWidget> GetChildAt(int32 Index) = 0;
    virtual TSharedRef<const SWidget> GetChildAt(int32 Index) const = 0;
};

// For widgets without children: Num is 0, so a loop from 0 to Num never calls GetChildAt.
class SLATECORE_API FNoChildren : public FChildren
{
public:
    int32 Num() const override { return 0; }
    TSharedRef<SWidget> GetChildAt(int32 Index) override;
    TSharedRef<const SWidget> GetChildAt(int32 Index) const override;
};

// A panel's slots; the panel owns them (SNew's "+ SVerticalBox::Slot()" allocates one).
template <typename SlotType>
class TPanelChildren : public FChildren
{
public:
    // The container owns its slots, so destroying it deletes every slot through Empty.
    ~TPanelChildren() override { Empty(); }

    int32 Num() const override { return Slots.Num(); }
    // Index goes straight to the array, so it must be in [0, Num()).
    TSharedRef<SWidget> GetChildAt(int32 Index) override { return Slots[Index]->GetWidget(); }
    TSharedRef<const SWidget> GetChildAt(int32 Index) const override { return Slots[Index]->GetWidget(); }

    // Takes ownership of a slot made with new and returns its index. Each pointer may be added
    // only once, because Empty deletes every entry.
    int32 Add(SlotType* Slot) { return Slots.Add(Slot); }
    // Deletes each slot, then clears the array, so Num becomes 0 and the destructor will not touch
    // those pointers again.
    void Empty()
    {
        for (SlotType* Slot : Slots)
        {
            delete Slot;
        }
        Slots.Empty();
    }
    // Returns the slot itself, not its widget, so a caller can change the slot's padding or
    // alignment by index.
    SlotType& operator[](int32 Index) { return *Slots[Index]; }
    const SlotType& operator[](int32 Index) const { return *Slots[Index]; }

private:
    TArray<SlotType*> Slots;
};

// A mixin that gives a slot HAlign and VAlign setters. Each one returns the derived slot so calls
// chain, as in `.HAlign(HAlign_Center).VAlign(VAlign_Top)`.
template <typename MixedIntoType>
class TSupportsContentAlignmentMixin
{
public:
    TSupportsContentAlignmentMixin(const EHorizontalAlignment InHAlign, const EVerticalAlignment InVAlign)
        : HAlignment(InHAlign), VAlignment(InVAlign)
    {
    }
    MixedIntoType& HAlign(EHorizontalAlignment InHAlignment)
    {
        HAlignment = InHAlignment;
        // This cast is valid only when MixedIntoType really derives from this mixin, as
        // FSimpleSlot does.
        return *static_cast<MixedIntoType*>(this);
    }
    MixedIntoType& VAlign(EVerticalAlignment InVAlignment)
    {
        VAlignment = InVAlignment;
        return *static_cast<MixedIntoType*>(this);
    }

    EHorizontalAlignment HAlignment;
    EVerticalAlignment VAlignment;
};

template <typename MixedIntoType>
class TSupportsContentPaddingMixin
{
public:
    // Takes an attribute, so the padding can be fixed or bound.
    MixedIntoType& Padding(const TAttribute<FMargin> InPadding)
    {
        SlotPadding = InPadding;
        return *static_cast<MixedIntoType*>(this);
    }
    // These shorthands build an FMargin: Padding(4, 2) gives 4 on the left and right and 2 on the
    // top and bottom.
    MixedIntoType& Padding(float Uniform) { return Padding(FMargin(Uniform)); }
    MixedIntoType& Padding(float Horizontal, float Vertical) { return Padding(FMargin(Horizontal, Vertical)); }
    MixedIntoType& Padding(float Left, float Top, float Right, float Bottom) { return Padding(FMargin(Left, Top, Right, Bottom)); }

    TAttribute<FMargin> SlotPadding;
};

// The one child of a compound widget (its ChildSlot).
class SLATECORE_API FSimpleSlot : public TSlotBase<FSimpleSlot>,
                                  public TSupportsContentAlignmentMixin<FSimpleSlot>,
                                  public TSupportsContentPaddingMixin<FSimpleSlot>,
                                  public FChildren
{
public:
    // Both alignments start as Fill. Owner is a plain pointer to the widget that holds this slot
    // and is not owned by it.
    explicit FSimpleSlot(SWidget* InOwner) : TSupportsContentAlignmentMixin<FSimpleSlot>(HAlign_Fill, VAlign_Fill), Owner(InOwner) {}

    // Always reports one child, whatever widget the slot holds.
    int32 Num() const override { return 1; }
    TSharedRef<SWidget> GetChildAt(int32 Index) override;
    TSharedRef<const SWidget> GetChildAt(int32 Index) const override;

private:
    SWidget* Owner;
};
