// Stand-in for the engine's AnimGraphRuntime BoneControllers/AnimNode_SkeletalControlBase.h: the
// base of nodes that modify a component-space pose (skeletal controls).
#pragma once

#include "Animation/AnimNodeBase.h"
#include "Animation/InputScaleBias.h"
#include "BonePose.h"
#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "AnimNode_SkeletalControlBase.generated.h"

class USkeletalMeshComponent;
class USkeleton;

// Evaluates its component-space input, asks the derived control for new component-space bone
// transforms, and applies them with the node's alpha. Bone references are (re)initialised on every
// cache of bones; the control runs only when the alpha is relevant and IsValidToEvaluate says so.
USTRUCT(BlueprintInternalUseOnly)
struct ANIMGRAPHRUNTIME_API FAnimNode_SkeletalControlBase : public FAnimNode_Base
{
    GENERATED_BODY()

    // Input link.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Links)
    FComponentSpacePoseLink ComponentPose;

    // The highest LOD (0 based) at which the node still runs; INDEX_NONE for all LODs.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Performance, meta = (PinHiddenByDefault, DisplayName = "LOD Threshold"))
    int32 LODThreshold;

    // The alpha of the current update, 0..1.
    UPROPERTY(Transient)
    float ActualAlpha;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Alpha)
    EAnimAlphaInputType AlphaInputType;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Alpha, meta = (PinShownByDefault, DisplayName = "bEnabled"))
    bool bAlphaBoolEnabled;

    // Current strength of the skeletal control.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Alpha, meta = (PinShownByDefault))
    float Alpha;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Alpha)
    FInputScaleBias AlphaScaleBias;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Alpha, meta = (DisplayName = "Blend Settings"))
    FInputAlphaBoolBlend AlphaBoolBlend;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Alpha, meta = (PinShownByDefault))
    FName AlphaCurveName;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Alpha)
    FInputScaleBiasClamp AlphaScaleBiasClamp;

public:
    FAnimNode_SkeletalControlBase()
        : LODThreshold(INDEX_NONE), ActualAlpha(0.f), AlphaInputType(EAnimAlphaInputType::Float), bAlphaBoolEnabled(true), Alpha(1.f)
    {
    }

    virtual ~FAnimNode_SkeletalControlBase() {}

    // FAnimNode_Base interface
    void Initialize_AnyThread(const FAnimationInitializeContext& Context) override;
    void CacheBones_AnyThread(const FAnimationCacheBonesContext& Context) override;
    void Update_AnyThread(const FAnimationUpdateContext& Context) final;
    void EvaluateComponentSpace_AnyThread(FComponentSpacePoseContext& Output) final;
    int32 GetLODThreshold() const override { return LODThreshold; }
    // End of FAnimNode_Base interface

    void SetAlpha(float InAlpha) { Alpha = InAlpha; ActualAlpha = InAlpha; }
    float GetAlpha() const { return ActualAlpha; }

    void InitializeAndValidateBoneRef(FBoneReference& BoneRef, const FBoneContainer& RequiredBones);

protected:
    // Runs when the control is relevant this update (alpha and IsValidToEvaluate).
    virtual void UpdateInternal(const FAnimationUpdateContext& Context);
    virtual void UpdateComponentPose_AnyThread(const FAnimationUpdateContext& Context);
    virtual void EvaluateComponentPose_AnyThread(FComponentSpacePoseContext& Output);
    virtual void EvaluateComponentSpaceInternal(FComponentSpacePoseContext& Context);
    // Fills OutBoneTransforms (given empty) with new component-space transforms, sorted by bone
    // index; the base applies them with the node's alpha.
    virtual void EvaluateSkeletalControl_AnyThread(FComponentSpacePoseContext& Output, TArray<FBoneTransform>& OutBoneTransforms);
    virtual bool IsValidToEvaluate(const USkeleton* Skeleton, const FBoneContainer& RequiredBones) { return false; }
    virtual void InitializeBoneReferences(const FBoneContainer& RequiredBones) {}

    void AddDebugNodeData(FString& OutDebugData);

private:
    // Reused between evaluations so that controls do not allocate per frame.
    TArray<FBoneTransform> BoneTransforms;
};
