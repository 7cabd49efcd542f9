// The interface of the module library that the module manager tests load by name.
#pragma once

#include "Modules/ModuleInterface.h"

class ITestModule : public IModuleInterface
{
public:
    virtual int32 GetStartupCount() const = 0;
};
