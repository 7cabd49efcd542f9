/*
 * Defines the constructors of the retarget asset base and its remap subclass; the default bone
 * remapping returns each name unchanged.
 */
#include "LiveLinkRemapAsset.h"

ULiveLinkRetargetAsset::ULiveLinkRetargetAsset(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer) {}

ULiveLinkRemapAsset::ULiveLinkRemapAsset(const FObjectInitializer& ObjectInitializer) : Super(ObjectInitializer) {}

FName ULiveLinkRemapAsset::GetRemappedBoneName_Implementation(FName BoneName) const
{
    return BoneName;
}
