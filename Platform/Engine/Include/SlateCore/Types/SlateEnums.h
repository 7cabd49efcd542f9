// Stand-in for the engine's SlateCore Types/SlateEnums.h: alignment, orientation and how a text
// entry was committed.
#pragma once

#include "CoreMinimal.h"

enum EHorizontalAlignment : uint8
{
    HAlign_Fill = 0,
    HAlign_Left = 1,
    HAlign_Center = 2,
    HAlign_Right = 3,
};

enum EVerticalAlignment : uint8
{
    VAlign_Fill = 0,
    VAlign_Top = 1,
    VAlign_Center = 2,
    VAlign_Bottom = 3,
};

enum EOrientation : uint8
{
    Orient_Horizontal,
    Orient_Vertical,
};

namespace ETextCommit
{
enum Type
{
    Default,
    OnEnter,
    OnUserMovedFocus,
    OnCleared,
};
}

enum class ETextJustify : uint8
{
    Left,
    Center,
    Right,
};
