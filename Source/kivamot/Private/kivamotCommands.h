// The module's command context "kivamot" and its one command, which opens the control panel.
#pragma once

#include "CoreMinimal.h"
#include "Framework/Commands/Commands.h"
#include "kivamotStyle.h"

class FkivamotCommands : public TCommands<FkivamotCommands>
{
public:
    FkivamotCommands()
        : TCommands<FkivamotCommands>(TEXT("kivamot"), NSLOCTEXT("Contexts", "kivamot", "kivamot Plugin"), NAME_None,
                                      FkivamotStyle::GetStyleSetName())
    {
    }

    void RegisterCommands() override;

    TSharedPtr<FUICommandInfo> OpenPluginWindow;
};
