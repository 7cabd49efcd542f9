// Stand-in for the engine's SlateCore Widgets/SNullWidget.h: the one widget that stands for "no
// content"; it draws nothing and takes no space.
#pragma once

#include "CoreMinimal.h"

class SWidget;

class SLATECORE_API SNullWidget
{
public:
    static TSharedRef<SWidget> NullWidget;
};
