// Nodes for the runtime's tests: a skeletal control that records how the base drives it, a node
// that records the threads of its calls, and the conversion chain around them.
#pragma once

#include "AnimNodes/AnimNode_RefPose.h"
#include "Animation/AnimNodeSpaceConversions.h"
#include "BoneControllers/AnimNode_SkeletalControlBase.h"
#include "CoreMinimal.h"

#include <atomic>
#include <thread>

// Sets one bone to a fixed component-space transform.
struct FTestControl : public FAnimNode_SkeletalControlBase
{
    FBoneReference Target;
    FTransform NewTransform;
    bool bValid = true;
    int32 Caches = 0;
    int32 Evaluations = 0;
    int32 ArraySizeOnEntry = -1;

    void InitializeBoneReferences(const FBoneContainer& RequiredBones) override
    {
        ++Caches;
        Target.Initialize(RequiredBones);
    }
    bool IsValidToEvaluate(const USkeleton* Skeleton, const FBoneContainer& RequiredBones) override { return bValid; }
    void EvaluateSkeletalControl_AnyThread(FComponentSpacePoseContext& Output, TArray<FBoneTransform>& OutBoneTransforms) override
    {
        ++Evaluations;
        ArraySizeOnEntry = OutBoneTransforms.Num();
        OutBoneTransforms.Add(FBoneTransform(Target.GetCompactPoseIndex(Output.Pose.GetBoneContainer()), NewTransform));
    }
};

// Records on which thread, and in which order, the engine calls it. Local-space pass-through.
struct FThreadRecordingNode : public FAnimNode_Base
{
    FPoseLink Input;
    bool bWantsInitializeCall = false;
    std::thread::id PreUpdateThread;
    std::thread::id UpdateThread;
    std::thread::id EvaluateThread;
    int32 PreUpdates = 0;
    int32 InitializeCalls = 0;
    // PreUpdates seen by the update that followed them.
    int32 PreUpdatesAtUpdate = -1;

    bool HasPreUpdate() const override { return true; }
    void PreUpdate(const UAnimInstance* InAnimInstance) override
    {
        PreUpdateThread = std::this_thread::get_id();
        ++PreUpdates;
    }
    bool NeedsOnInitializeAnimInstance() const override { return bWantsInitializeCall; }
    void OnInitializeAnimInstance(const FAnimInstanceProxy* InProxy, const UAnimInstance* InAnimInstance) override { ++InitializeCalls; }
    void Initialize_AnyThread(const FAnimationInitializeContext& Context) override { Input.Initialize(Context); }
    void CacheBones_AnyThread(const FAnimationCacheBonesContext& Context) override { Input.CacheBones(Context); }
    void Update_AnyThread(const FAnimationUpdateContext& Context) override
    {
        UpdateThread = std::this_thread::get_id();
        PreUpdatesAtUpdate = PreUpdates;
        Input.Update(Context);
    }
    void Evaluate_AnyThread(FPoseContext& Output) override
    {
        EvaluateThread = std::this_thread::get_id();
        Input.Evaluate(Output);
    }
};

// RefPose -> local to component -> Control -> component to local (the graph's output).
struct FControlGraph
{
    FAnimNode_RefPose Source;
    FAnimNode_ConvertLocalToComponentSpace ToComponent;
    FTestControl Control;
    FAnimNode_ConvertComponentToLocalSpace ToLocal;

    FControlGraph()
    {
        ToComponent.LocalPose.SetLinkNode(&Source);
        Control.ComponentPose.SetLinkNode(&ToComponent);
        ToLocal.ComponentPose.SetLinkNode(&Control);
    }
    FAnimNode_Base* Root() { return &ToLocal; }
    TArray<FAnimNode_Base*> Nodes() { return {&ToLocal, &Control, &ToComponent, &Source}; }
};
