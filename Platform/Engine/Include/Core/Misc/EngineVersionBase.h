// Stand-in for the engine's Misc/EngineVersionBase.h: a major.minor.patch version with a changelist.
#pragma once

#include "CoreTypes.h"

class CORE_API FEngineVersionBase
{
public:
    FEngineVersionBase() = default;
    // Patch and changelist default to zero, so (4, 26) builds version 4.26.0 with changelist 0.
    FEngineVersionBase(uint16 InMajor, uint16 InMinor, uint16 InPatch = 0, uint32 InChangelist = 0)
        : Major(InMajor), Minor(InMinor), Patch(InPatch), Changelist(InChangelist)
    {
    }

    uint16 GetMajor() const { return Major; }
    uint16 GetMinor() const { return Minor; }
    uint16 GetPatch() const { return Patch; }
    uint32 GetChangelist() const { return Changelist; }
    // The changelist is not looked at here. A default-constructed version is empty, and so is
    // 0.0.0 with changelist 5.
    bool IsEmpty() const { return Major == 0 && Minor == 0 && Patch == 0; }

protected:
    uint16 Major = 0;
    uint16 Minor = 0;
    uint16 Patch = 0;
    uint32 Changelist = 0;
};
