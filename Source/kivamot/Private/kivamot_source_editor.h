// The creation panel the Live Link window shows for "Kivamot Source": a port box and a Connect button
// that hands the port to whoever built the panel. Game thread.
#pragma once

#include "CoreMinimal.h"
#include "Input/Reply.h"
#include "Widgets/DeclarativeSyntaxSupport.h"
#include "Widgets/SCompoundWidget.h"

DECLARE_DELEGATE_OneParam(FOnPortSelected, uint16);

class SKivamotSourceEditor : public SCompoundWidget
{
public:
    SLATE_BEGIN_ARGS(SKivamotSourceEditor) {}
    SLATE_EVENT(FOnPortSelected, OnPortSelected)
    SLATE_END_ARGS()

    void Construct(const FArguments& InArgs);

private:
    TOptional<uint16> GetPort() const { return Port; }
    void SetPort(uint16 InPort) { Port = InPort; }
    FReply OnConnectClicked();

    // Not remembered between showings of the panel.
    uint16 Port = 7690;
    FOnPortSelected OnPortSelected;
};
