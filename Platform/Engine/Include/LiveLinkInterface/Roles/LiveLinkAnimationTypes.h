// Stand-in for the engine's LiveLinkInterface Roles/LiveLinkAnimationTypes.h: a skeleton's bones and
// one pose of it.
#pragma once

#include "CoreMinimal.h"
#include "LiveLinkTypes.h"

#include "LiveLinkAnimationTypes.generated.h"

USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkSkeletonStaticData : public FLiveLinkBaseStaticData
{
    GENERATED_BODY()

    void SetBoneNames(const TArray<FName>& InBoneNames) { BoneNames = InBoneNames; }
    const TArray<FName>& GetBoneNames() const { return BoneNames; }
    // Parent index per bone, -1 for a root.
    void SetBoneParents(const TArray<int32> InBoneParents) { BoneParents = InBoneParents; }
    const TArray<int32>& GetBoneParents() const { return BoneParents; }
    // The first bone without a parent, or INDEX_NONE.
    int32 FindRootBone() const { return BoneParents.IndexOfByPredicate([](int32 BoneParent) { return BoneParent < 0; }); }

    UPROPERTY(VisibleAnywhere, Category = "LiveLink")
    TArray<FName> BoneNames;

    UPROPERTY(VisibleAnywhere, Category = "LiveLink")
    TArray<int32> BoneParents;
};

USTRUCT(BlueprintType)
struct LIVELINKINTERFACE_API FLiveLinkAnimationFrameData : public FLiveLinkBaseFrameData
{
    GENERATED_BODY()

    // One local transform per bone of the static data, in bone order.
    UPROPERTY(VisibleAnywhere, Category = "LiveLink")
    TArray<FTransform> Transforms;
};
