/*
 * Registers the panel command as a tool-bar button with no default key chord.
 */
#include "kivamotCommands.h"

#define LOCTEXT_NAMESPACE "FkivamotModule"

void FkivamotCommands::RegisterCommands()
{
    UI_COMMAND(OpenPluginWindow, "kivamot", "Bring up kivamot window", EUserInterfaceActionType::Button, FInputChord());
}

#undef LOCTEXT_NAMESPACE
