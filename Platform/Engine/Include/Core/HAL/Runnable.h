// Stand-in for the engine's HAL/Runnable.h.
#pragma once

#include "CoreTypes.h"

class ENGINE_API FRunnable
{
public:
    virtual ~FRunnable() = default;
    virtual bool Init() { return true; }
    virtual uint32 Run() = 0;
    virtual void Stop() {}
    virtual void Exit() {}
};
