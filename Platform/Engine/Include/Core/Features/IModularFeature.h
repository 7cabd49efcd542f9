// Stand-in for the engine's Features/IModularFeature.h.
#pragma once

class IModularFeature
{
public:
    virtual ~IModularFeature() = default;
};
