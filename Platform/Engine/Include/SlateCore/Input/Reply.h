// Stand-in for the engine's SlateCore Input/Reply.h: what an input handler answers, whether it
// handled the event.
#pragma once

#include "CoreMinimal.h"

class FReply
{
public:
    static FReply Handled() { return FReply(true); }
    static FReply Unhandled() { return FReply(false); }

    bool IsEventHandled() const { return bIsHandled; }

private:
    explicit FReply(bool bHandled) : bIsHandled(bHandled) {}
    bool bIsHandled;
};

DECLARE_DELEGATE_RetVal(FReply, FOnClicked)
