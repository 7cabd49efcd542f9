#include "Misc/EngineVersion.h"

FEngineVersion::FEngineVersion(uint16 InMajor, uint16 InMinor, uint16 InPatch, uint32 InChangelist, const FString& InBranch)
    : FEngineVersionBase(InMajor, InMinor, InPatch, InChangelist), Branch(InBranch)
{
}

FString FEngineVersion::ToString() const
{
    return FString::Printf(TEXT("%u.%u.%u-%u+%s"), static_cast<uint32>(Major), static_cast<uint32>(Minor), static_cast<uint32>(Patch),
                           Changelist, *Branch);
}

const FEngineVersion& FEngineVersion::Current()
{
    // The release the plugin targets; the stand-in has no changelist of its own.
    static const FEngineVersion Version(4, 26, 2, 0, TEXT("++UE4+Release-4.26"));
    return Version;
}
