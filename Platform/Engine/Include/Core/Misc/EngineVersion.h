// Stand-in for the engine's Misc/EngineVersion.h: the version of the running engine.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"
#include "Misc/EngineVersionBase.h"

class CORE_API FEngineVersion : public FEngineVersionBase
{
public:
    FEngineVersion() = default;
    FEngineVersion(uint16 InMajor, uint16 InMinor, uint16 InPatch, uint32 InChangelist, const FString& InBranch);

    const FString& GetBranch() const { return Branch; }
    // "4.26.2-0+++UE4+Release-4.26"
    FString ToString() const;

    // The engine this process runs: 4.26.2.
    static const FEngineVersion& Current();

private:
    FString Branch;
};
