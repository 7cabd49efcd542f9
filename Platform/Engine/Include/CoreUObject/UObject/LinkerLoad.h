// Stand-in for the engine's UObject/LinkerLoad.h: the loader of one package, which can load an
// object of it on demand (Preload).
#pragma once

#include "CoreTypes.h"

class UObject;

class COREUOBJECT_API FLinkerLoad
{
public:
    // Loads Object's data now if it is still waiting for it (RF_NeedLoad), and clears that flag.
    void Preload(UObject* Object);
};
