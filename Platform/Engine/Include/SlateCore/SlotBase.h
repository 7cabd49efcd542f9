// Stand-in for the engine's SlateCore SlotBase.h: a slot holds one child widget of a panel.
#pragma once

#include "CoreMinimal.h"
#include "Widgets/SNullWidget.h"
#include "Widgets/SWidget.h"

class SLATECORE_API FSlotBase
{
public:
    FSlotBase();
    virtual ~FSlotBase();
    // Copying is deleted, so a slot stays at one address, the address panels and Expose keep
    // pointers to.
    FSlotBase(const FSlotBase&) = delete;
    FSlotBase& operator=(const FSlotBase&) = delete;

    // Replaces the child the slot held before; the slot's shared reference to the old widget is
    // dropped.
    void AttachWidget(const TSharedRef<SWidget>& InWidget) { Widget = InWidget; }
    const TSharedRef<SWidget>& GetWidget() const { return Widget; }

private:
    TSharedRef<SWidget> Widget;
};

template <typename SlotType>
class TSlotBase : public FSlotBase
{
public:
    // Lets declarative code write `ChildSlot[Widget].Padding(2)`: it attaches the widget, then
    // returns the derived slot type so calls can chain.
    SlotType& operator[](const TSharedRef<SWidget>& InChildWidget)
    {
        AttachWidget(InChildWidget);
        return static_cast<SlotType&>(*this);
    }
    // Stores this slot's address in the caller's variable so the slot can be changed after
    // construction. The pointer is valid only while the slot exists.
    SlotType& Expose(SlotType*& OutVarToInit)
    {
        OutVarToInit = static_cast<SlotType*>(this);
        return static_cast<SlotType&>(*this);
    }
};
