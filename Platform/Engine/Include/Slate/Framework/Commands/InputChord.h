// Stand-in for the engine's Slate Framework/Commands/InputChord.h: a key with its modifiers. Only the
// empty chord (no key) is used here; the key is kept by name.
#pragma once

#include "CoreMinimal.h"

struct FInputChord
{
    FInputChord() : bShift(0), bCtrl(0), bAlt(0), bCmd(0) {}

    bool IsValidChord() const { return !Key.IsNone(); }
    bool operator==(const FInputChord& Other) const
    {
        return Key == Other.Key && bShift == Other.bShift && bCtrl == Other.bCtrl && bAlt == Other.bAlt && bCmd == Other.bCmd;
    }

    FName Key;
    uint32 bShift : 1;
    uint32 bCtrl : 1;
    uint32 bAlt : 1;
    uint32 bCmd : 1;
};
