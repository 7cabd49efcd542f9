// Stand-in for the engine's UObject/WeakObjectPtrTemplates.h: TWeakObjectPtr, a reference to an object
// that does not keep it alive and reads as null once the object is gone.
#pragma once

#include "UObject/WeakObjectPtr.h"
