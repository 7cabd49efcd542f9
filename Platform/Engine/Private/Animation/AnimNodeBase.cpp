/*
 * Provides the base pieces of the animation node graph: contexts that carry the proxy, pose links
 * that connect nodes, default node behaviour, two nodes that convert between local and component
 * space, debug-data gathering, and small input-shaping helpers. A graph is walked in phases
 * (Initialize, CacheBones, Update, then Evaluate or EvaluateComponentSpace), and each call passes
 * through a pose link into the linked node. While a call is in progress, the link's bProcessed
 * flag is held, so re-entering the same link fails a check. Debug data forms a tree of node
 * chains, which is flattened into indented rows.
 */
#include "Animation/AnimNodeBase.h"

#include "Animation/AnimInstanceProxy.h"
#include "Animation/AnimNodeSpaceConversions.h"
#include "Animation/InputScaleBias.h"

FAnimationBaseContext::FAnimationBaseContext() : AnimInstanceProxy(nullptr) {}
FAnimationBaseContext::FAnimationBaseContext(FAnimInstanceProxy* InAnimInstanceProxy) : AnimInstanceProxy(InAnimInstanceProxy) {}
FAnimationBaseContext::FAnimationBaseContext(const FAnimationBaseContext& InContext) : AnimInstanceProxy(InContext.AnimInstanceProxy) {}

void FPoseContext::Initialize(FAnimInstanceProxy* InAnimInstanceProxy)
{
    check(InAnimInstanceProxy);
    // Pose and curve are set up from the proxy's current required bones; the pose is given the
    // address of the proxy's container.
    Pose.SetBoneContainer(&InAnimInstanceProxy->GetRequiredBones());
    Curve.InitFrom(InAnimInstanceProxy->GetRequiredBones());
}

void FComponentSpacePoseContext::ResetToRefPose()
{
    check(AnimInstanceProxy);
    // A component-space reset builds the reference pose over the proxy's required bones and resets
    // curves to match them.
    Pose.InitPose(&AnimInstanceProxy->GetRequiredBones());
    Curve.InitFrom(AnimInstanceProxy->GetRequiredBones());
}

bool FComponentSpacePoseContext::ContainsNaN() const { return Pose.GetPose().ContainsNaN(); }
bool FComponentSpacePoseContext::IsNormalized() const { return Pose.GetPose().IsNormalized(); }

void FNodeDebugData::AddDebugItem(FString DebugData, bool bPoseSource)
{
    // A node adds its own line before branching to its inputs, never after.
    check(NodeChain.Num() == 0 || NodeChain.Last().ChildNodeChain.Num() == 0);
    NodeChain.Add(DebugItem(DebugData, bPoseSource));
}

FNodeDebugData& FNodeDebugData::BranchFlow(float BranchWeight, FString InNodeDescription)
{
    // BranchFlow must follow an AddDebugItem. The child's weight is BranchWeight times this
    // chain's weight; for example, 0.5 under 0.8 gives 0.4.
    check(NodeChain.Num() > 0);
    TArray<FNodeDebugData>& Children = NodeChain.Last().ChildNodeChain;
    Children.Add(FNodeDebugData(AnimInstance, BranchWeight * AbsoluteWeight, InNodeDescription, RootNodePtr));
    return Children.Last();
}

void FNodeDebugData::GetFlattenedDebugData(TArray<FFlattenedDebugData>& FlattenedDebugData, int32 Indent, int32& ChainID)
{
    // Every row of this chain uses the ID held on entry, and ChainID grows only for items with
    // more than one child. From ChainID 0, an item with two children gives its own row ID 0 at
    // indent 0, then the first child's rows ID 1 at indent 1 and the second child's rows ID 2 or
    // higher at indent 1.
    const int32 ThisChainID = ChainID;
    for (DebugItem& Item : NodeChain)
    {
        // Each row takes the chain's AbsoluteWeight, not a per-item weight.
        FlattenedDebugData.Add(FFlattenedDebugData(Item.DebugData, AbsoluteWeight, Indent, ThisChainID, Item.bPoseSource));
        const bool bBranches = Item.ChildNodeChain.Num() > 1;
        for (FNodeDebugData& Child : Item.ChildNodeChain)
        {
            if (bBranches)
            {
                ++ChainID;
            }
            Child.GetFlattenedDebugData(FlattenedDebugData, bBranches ? Indent + 1 : Indent, ChainID);
        }
    }
}

namespace
{
// Marks a link busy while its node runs, so that a graph that loops back fails instead of
// recursing forever.
struct FLinkGuard
{
    explicit FLinkGuard(bool& InFlag) : Flag(InFlag)
    {
        // Fails if the link is already in progress. The destructor releases the flag on every exit
        // from the scope.
        check(!Flag);
        Flag = true;
    }
    ~FLinkGuard() { Flag = false; }
    bool& Flag;
};
}

void FPoseLinkBase::AttemptRelink(const FAnimationBaseContext& Context)
{
    // Without a compiled animation class there is nothing to look LinkID up in: links are made
    // with SetLinkNode.
    check(LinkedNode != nullptr || LinkID == INDEX_NONE);
}

void FPoseLinkBase::Initialize(const FAnimationInitializeContext& Context)
{
    // Initialize runs AttemptRelink first, which only checks that a link with a LinkID already has
    // a node set.
    FLinkGuard Guard(bProcessed);
    AttemptRelink(Context);
    if (LinkedNode)
    {
        LinkedNode->Initialize_AnyThread(Context);
    }
}

void FPoseLinkBase::CacheBones(const FAnimationCacheBonesContext& Context)
{
    FLinkGuard Guard(bProcessed);
    if (LinkedNode)
    {
        LinkedNode->CacheBones_AnyThread(Context);
    }
}

void FPoseLinkBase::Update(const FAnimationUpdateContext& Context)
{
    FLinkGuard Guard(bProcessed);
    if (LinkedNode)
    {
        LinkedNode->Update_AnyThread(Context);
    }
}

void FPoseLinkBase::GatherDebugData(FNodeDebugData& DebugData)
{
    if (LinkedNode)
    {
        LinkedNode->GatherDebugData(DebugData);
    }
}

void FPoseLinkBase::SetLinkNode(FAnimNode_Base* NewLinkNode) { LinkedNode = NewLinkNode; }

void FPoseLinkBase::SetDynamicLinkNode(FPoseLinkBase* InPoseLink)
{
    // Copies the other link's current target, not the link itself, so later changes to InPoseLink
    // are not followed; null clears the link.
    LinkedNode = InPoseLink ? InPoseLink->LinkedNode : nullptr;
}

FAnimNode_Base* FPoseLinkBase::GetLinkNode() { return LinkedNode; }

void FPoseLink::Evaluate(FPoseContext& Output)
{
    FLinkGuard Guard(bProcessed);
    if (LinkedNode)
    {
        LinkedNode->Evaluate_AnyThread(Output);
    }
    else
    {
        // An unlinked input yields the reference pose rather than failing.
        Output.ResetToRefPose();
    }
}

void FComponentSpacePoseLink::EvaluateComponentSpace(FComponentSpacePoseContext& Output)
{
    FLinkGuard Guard(bProcessed);
    if (LinkedNode)
    {
        LinkedNode->EvaluateComponentSpace_AnyThread(Output);
    }
    else
    {
        Output.ResetToRefPose();
    }
}

void FExposedValueHandler::Execute(const FAnimationBaseContext& Context) const
{
    // Runs StandInCopy only when it is set; otherwise Execute does nothing.
    if (StandInCopy)
    {
        StandInCopy(Context);
    }
}

void FAnimNode_Base::Initialize_AnyThread(const FAnimationInitializeContext& Context) {}
void FAnimNode_Base::CacheBones_AnyThread(const FAnimationCacheBonesContext& Context) {}
void FAnimNode_Base::Update_AnyThread(const FAnimationUpdateContext& Context) {}

void FAnimNode_Base::Evaluate_AnyThread(FPoseContext& Output)
{
    // The engine's default routes to a removed entry point that fails: a node evaluated in a space
    // it does not implement is a broken graph.
    checkf(false, TEXT("Evaluate_AnyThread called on a node that does not implement it"));
}

// The same rule applies in component space: any node evaluated this way must override it.
void FAnimNode_Base::EvaluateComponentSpace_AnyThread(FComponentSpacePoseContext& Output)
{
    checkf(false, TEXT("EvaluateComponentSpace_AnyThread called on a node that does not implement it"));
}

const FExposedValueHandler& FAnimNode_Base::GetEvaluateGraphExposedInputs()
{
    // Nodes without their own handler share one default-constructed static handler.
    static const FExposedValueHandler Default;
    return ExposedValueHandler ? *ExposedValueHandler : Default;
}

bool FAnimNode_Base::IsLODEnabled(FAnimInstanceProxy* AnimInstanceProxy)
{
    const int32 NodeLODThreshold = GetLODThreshold();
    // INDEX_NONE means the node is always enabled. Otherwise the node runs while the LOD level is
    // at or below the threshold; for example, threshold 1 runs at LOD 0 and 1 but not at LOD 2.
    return NodeLODThreshold == INDEX_NONE || AnimInstanceProxy->GetLODLevel() <= NodeLODThreshold;
}

FAnimNode_ConvertComponentToLocalSpace::FAnimNode_ConvertComponentToLocalSpace() {}

void FAnimNode_ConvertComponentToLocalSpace::Initialize_AnyThread(const FAnimationInitializeContext& Context)
{
    FAnimNode_Base::Initialize_AnyThread(Context);
    ComponentPose.Initialize(Context);
}

void FAnimNode_ConvertComponentToLocalSpace::CacheBones_AnyThread(const FAnimationCacheBonesContext& Context) { ComponentPose.CacheBones(Context); }
void FAnimNode_ConvertComponentToLocalSpace::Update_AnyThread(const FAnimationUpdateContext& Context) { ComponentPose.Update(Context); }

void FAnimNode_ConvertComponentToLocalSpace::Evaluate_AnyThread(FPoseContext& Output)
{
    FComponentSpacePoseContext InputCSPose(Output.AnimInstanceProxy);
    ComponentPose.EvaluateComponentSpace(InputCSPose);
    // The component-space input pose is moved into the conversion and not read afterwards; curves
    // are copied.
    FCSPose<FCompactPose>::ConvertComponentPosesToLocalPoses(MoveTemp(InputCSPose.Pose), Output.Pose);
    Output.Curve = InputCSPose.Curve;
}

void FAnimNode_ConvertComponentToLocalSpace::GatherDebugData(FNodeDebugData& DebugData)
{
    DebugData.AddDebugItem(DebugData.GetNodeName(this));
    ComponentPose.GatherDebugData(DebugData);
}

FAnimNode_ConvertLocalToComponentSpace::FAnimNode_ConvertLocalToComponentSpace() {}

void FAnimNode_ConvertLocalToComponentSpace::Initialize_AnyThread(const FAnimationInitializeContext& Context)
{
    FAnimNode_Base::Initialize_AnyThread(Context);
    LocalPose.Initialize(Context);
}

void FAnimNode_ConvertLocalToComponentSpace::CacheBones_AnyThread(const FAnimationCacheBonesContext& Context) { LocalPose.CacheBones(Context); }
void FAnimNode_ConvertLocalToComponentSpace::Update_AnyThread(const FAnimationUpdateContext& Context) { LocalPose.Update(Context); }

void FAnimNode_ConvertLocalToComponentSpace::EvaluateComponentSpace_AnyThread(FComponentSpacePoseContext& Output)
{
    FPoseContext InputPose(Output.AnimInstanceProxy);
    LocalPose.Evaluate(InputPose);
    // The evaluated local pose is moved in as the source of the component-space pose.
    Output.Pose.InitPose(MoveTemp(InputPose.Pose));
    Output.Curve = InputPose.Curve;
}

void FAnimNode_ConvertLocalToComponentSpace::GatherDebugData(FNodeDebugData& DebugData)
{
    DebugData.AddDebugItem(DebugData.GetNodeName(this));
    LocalPose.GatherDebugData(DebugData);
}

// For example, Value 0.5 with Scale 2 and Bias -0.2 gives 0.8; results outside 0 to 1 are clamped.
float FInputScaleBias::ApplyTo(float Value) const { return FMath::Clamp(Value * Scale + Bias, 0.f, 1.f); }

float FInputScaleBiasClamp::ApplyTo(float Value, float InDeltaTime) const
{
    float Result = Value;
    if (bMapRange)
    {
        const float InSpan = InRange.Max - InRange.Min;
        // A zero-width input range maps every value to OutRange.Min. For example, InRange 0 to 10
        // with OutRange 0 to 1 maps Value 5 to 0.5.
        const float Fraction = InSpan != 0.f ? (Result - InRange.Min) / InSpan : 0.f;
        Result = OutRange.Min + Fraction * (OutRange.Max - OutRange.Min);
    }
    Result = Result * Scale + Bias;
    if (bClampResult)
    {
        Result = FMath::Clamp(Result, ClampMin, ClampMax);
    }
    if (bInterpResult)
    {
        // The first call takes the target directly. Later calls move from the last result toward
        // it, at the increasing or decreasing speed depending on direction.
        if (bInitialized)
        {
            const float Speed = Result >= InterpolatedResult ? InterpSpeedIncreasing : InterpSpeedDecreasing;
            Result = FMath::FInterpTo(InterpolatedResult, Result, InDeltaTime, Speed);
        }
        InterpolatedResult = Result;
    }
    // Set after the first call whether or not interpolation ran, so enabling interpolation later
    // starts from the last stored InterpolatedResult.
    bInitialized = true;
    return Result;
}

float FInputAlphaBoolBlend::ApplyTo(bool bEnabled, float InDeltaTime)
{
    const float Target = bEnabled ? 1.f : 0.f;
    // The first call snaps to the target with no blend.
    if (!bInitialized)
    {
        CurrentAlpha = Target;
        bInitialized = true;
        return CurrentAlpha;
    }
    const float BlendTime = bEnabled ? BlendInTime : BlendOutTime;
    if (BlendTime <= 0.f)
    {
        CurrentAlpha = Target;
    }
    else
    {
        // Linear step: with BlendInTime 0.25 and a delta of 0.05, alpha rises by 0.2 per call and
        // reaches 1 after five calls from 0.
        const float Step = InDeltaTime / BlendTime;
        CurrentAlpha = bEnabled ? FMath::Min(CurrentAlpha + Step, 1.f) : FMath::Max(CurrentAlpha - Step, 0.f);
    }
    return CurrentAlpha;
}
