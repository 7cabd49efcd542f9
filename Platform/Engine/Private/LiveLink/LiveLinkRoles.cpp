/*
 * Maps each Live Link role class to the struct types used for its static data and its per-frame
 * data, and to a localized display name. The base and basic roles both use the base static and
 * frame structs. The animation role pairs skeleton static data with animation frame data.
 */
#include "LiveLinkRole.h"
#include "Roles/LiveLinkAnimationRole.h"
#include "Roles/LiveLinkAnimationTypes.h"
#include "Roles/LiveLinkBasicRole.h"

// The display names below are localized under this namespace, which is undefined again at the end
// of the file.
#define LOCTEXT_NAMESPACE "LiveLinkRole"

UScriptStruct* ULiveLinkRole::GetStaticDataStruct() const { return FLiveLinkBaseStaticData::StaticStruct(); }
UScriptStruct* ULiveLinkRole::GetFrameDataStruct() const { return FLiveLinkBaseFrameData::StaticStruct(); }
FText ULiveLinkRole::GetDisplayName() const { return LOCTEXT("RoleDisplayName", "Role"); }

UScriptStruct* ULiveLinkBasicRole::GetStaticDataStruct() const { return FLiveLinkBaseStaticData::StaticStruct(); }
UScriptStruct* ULiveLinkBasicRole::GetFrameDataStruct() const { return FLiveLinkBaseFrameData::StaticStruct(); }
FText ULiveLinkBasicRole::GetDisplayName() const { return LOCTEXT("BasicRoleDisplayName", "Basic"); }

UScriptStruct* ULiveLinkAnimationRole::GetStaticDataStruct() const { return FLiveLinkSkeletonStaticData::StaticStruct(); }
UScriptStruct* ULiveLinkAnimationRole::GetFrameDataStruct() const { return FLiveLinkAnimationFrameData::StaticStruct(); }
FText ULiveLinkAnimationRole::GetDisplayName() const { return LOCTEXT("AnimationRoleDisplayName", "Animation"); }

#undef LOCTEXT_NAMESPACE
