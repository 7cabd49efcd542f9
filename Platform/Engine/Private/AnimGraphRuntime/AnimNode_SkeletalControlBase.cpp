/*
 * Implements the shared flow of skeletal-control anim nodes. Each update moves the input
 * component-space pose forward, works out ActualAlpha from a float, bool or curve input, clamps it
 * to 0..1, and runs the control's own update only when that weight is relevant and the bones are
 * valid. Evaluation evaluates the input pose, lets the control append bone transforms and blends
 * them into the pose by ActualAlpha. The reference-pose nodes' evaluation also lives here: they
 * reset the output to the reference pose or the additive identity.
 */
#include "BoneControllers/AnimNode_SkeletalControlBase.h"

#include "AnimNodes/AnimNode_RefPose.h"
#include "Animation/AnimInstance.h"
#include "Animation/AnimInstanceProxy.h"
#include "Templates/Casts.h"

void FAnimNode_SkeletalControlBase::Initialize_AnyThread(const FAnimationInitializeContext& Context)
{
    FAnimNode_Base::Initialize_AnyThread(Context);
    ComponentPose.Initialize(Context);
    AlphaBoolBlend.Reinitialize();
    AlphaScaleBiasClamp.Reinitialize();
}

void FAnimNode_SkeletalControlBase::CacheBones_AnyThread(const FAnimationCacheBonesContext& Context)
{
    FAnimNode_Base::CacheBones_AnyThread(Context);
    // Bone references are resolved against the current required bones, so when bones are cached
    // again (for example after a LOD change) they are resolved again before the next evaluation.
    InitializeBoneReferences(Context.AnimInstanceProxy->GetRequiredBones());
    ComponentPose.CacheBones(Context);
}

void FAnimNode_SkeletalControlBase::UpdateInternal(const FAnimationUpdateContext& Context) {}

void FAnimNode_SkeletalControlBase::UpdateComponentPose_AnyThread(const FAnimationUpdateContext& Context) { ComponentPose.Update(Context); }

void FAnimNode_SkeletalControlBase::Update_AnyThread(const FAnimationUpdateContext& Context)
{
    UpdateComponentPose_AnyThread(Context);
    // Zeroed first, so a node that is off at this LOD, or a curve input without an anim instance,
    // ends with no weight and evaluation skips it.
    ActualAlpha = 0.f;
    if (!IsLODEnabled(Context.AnimInstanceProxy))
    {
        return;
    }
    // Exposed inputs are copied only when the node runs at this LOD, so Alpha, bAlphaBoolEnabled
    // and other pin values are current for the switch below.
    GetEvaluateGraphExposedInputs().Execute(Context);
    switch (AlphaInputType)
    {
    case EAnimAlphaInputType::Float:
        ActualAlpha = AlphaScaleBias.ApplyTo(AlphaScaleBiasClamp.ApplyTo(Alpha, Context.GetDeltaTime()));
        break;
    case EAnimAlphaInputType::Bool:
        ActualAlpha = AlphaBoolBlend.ApplyTo(bAlphaBoolEnabled, Context.GetDeltaTime());
        break;
    case EAnimAlphaInputType::Curve:
        if (const UAnimInstance* AnimInstance = Cast<UAnimInstance>(Context.AnimInstanceProxy->GetAnimInstanceObject()))
        {
            ActualAlpha = AlphaScaleBiasClamp.ApplyTo(AnimInstance->GetCurveValue(AlphaCurveName), Context.GetDeltaTime());
        }
        break;
    }
    // The final clamp bounds every input kind; for example, a scale-bias result of 1.3 becomes 1.0
    // and a negative curve value becomes 0.
    ActualAlpha = FMath::Clamp(ActualAlpha, 0.f, 1.f);
    if (FAnimWeight::IsRelevant(ActualAlpha) &&
        IsValidToEvaluate(Context.AnimInstanceProxy->GetSkeleton(), Context.AnimInstanceProxy->GetRequiredBones()))
    {
        UpdateInternal(Context);
    }
}

void FAnimNode_SkeletalControlBase::EvaluateComponentPose_AnyThread(FComponentSpacePoseContext& Output) { ComponentPose.EvaluateComponentSpace(Output); }

void FAnimNode_SkeletalControlBase::EvaluateComponentSpaceInternal(FComponentSpacePoseContext& Context) {}

void FAnimNode_SkeletalControlBase::EvaluateSkeletalControl_AnyThread(FComponentSpacePoseContext& Output, TArray<FBoneTransform>& OutBoneTransforms) {}

void FAnimNode_SkeletalControlBase::EvaluateComponentSpace_AnyThread(FComponentSpacePoseContext& Output)
{
    EvaluateComponentPose_AnyThread(Output);
    // Uses the same relevance and validity test as Update_AnyThread, so a control that skipped
    // UpdateInternal also skips evaluation and the input pose passes through unchanged.
    if (!FAnimWeight::IsRelevant(ActualAlpha) ||
        !IsValidToEvaluate(Output.AnimInstanceProxy->GetSkeleton(), Output.AnimInstanceProxy->GetRequiredBones()))
    {
        return;
    }
    EvaluateComponentSpaceInternal(Output);
    BoneTransforms.Reset();
    // Controls append to the array; what is in it when they return is all they want applied.
    check(BoneTransforms.Num() == 0);
    EvaluateSkeletalControl_AnyThread(Output, BoneTransforms);
    // When no transforms were appended, the input pose is left as it is.
    if (BoneTransforms.Num() > 0)
    {
        Output.Pose.LocalBlendCSBoneTransforms(BoneTransforms, FMath::Clamp(ActualAlpha, 0.f, 1.f));
    }
}

void FAnimNode_SkeletalControlBase::InitializeAndValidateBoneRef(FBoneReference& BoneRef, const FBoneContainer& RequiredBones)
{
    BoneRef.Initialize(RequiredBones);
}

void FAnimNode_SkeletalControlBase::AddDebugNodeData(FString& OutDebugData)
{
    // For example, ActualAlpha 0.5 prints "Alpha: 50.0%".
    OutDebugData += FString::Printf(TEXT("Alpha: %.1f%%"), ActualAlpha * 100.f);
}

void FAnimNode_RefPose::Evaluate_AnyThread(FPoseContext& Output)
{
    // An additive reference pose outputs the additive identity, which changes nothing when added;
    // every other type outputs the skeleton's reference pose.
    if (RefPoseType == EIT_Additive)
    {
        Output.ResetToAdditiveIdentity();
    }
    else
    {
        Output.ResetToRefPose();
    }
}

void FAnimNode_RefPose::GatherDebugData(FNodeDebugData& DebugData) { DebugData.AddDebugItem(DebugData.GetNodeName(this), true); }

void FAnimNode_MeshSpaceRefPose::EvaluateComponentSpace_AnyThread(FComponentSpacePoseContext& Output) { Output.ResetToRefPose(); }
