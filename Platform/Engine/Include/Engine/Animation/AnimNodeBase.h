// Stand-in for the engine's Animation/AnimNodeBase.h: the animation graph node base, the links
// between nodes, the contexts the graph passes down, and node debug output.
#pragma once

#include "Animation/AnimCurveTypes.h"
#include "Animation/AnimTypes.h"
#include "BonePose.h"
#include "CoreMinimal.h"
#include "Engine/EngineTypes.h"
#include "Templates/Function.h"
#include "UObject/Class.h"
#include "UObject/ObjectMacros.h"

#include "AnimNodeBase.generated.h"

class UAnimInstance;
struct FAnimInstanceProxy;
struct FAnimNode_Base;
class UAnimationAsset;
class USkeleton;

// What every context carries: the proxy of the animation instance the graph runs for.
struct FAnimationBaseContext
{
public:
    FAnimInstanceProxy* AnimInstanceProxy;

    ENGINE_API FAnimationBaseContext();
    ENGINE_API FAnimationBaseContext(const FAnimationBaseContext& InContext);

protected:
    ENGINE_API FAnimationBaseContext(FAnimInstanceProxy* InAnimInstanceProxy);
};

// Passed down when the graph (or a branch) starts running.
struct FAnimationInitializeContext : public FAnimationBaseContext
{
public:
    FAnimationInitializeContext(FAnimInstanceProxy* InAnimInstanceProxy) : FAnimationBaseContext(InAnimInstanceProxy) {}
};

// Passed down when the required bones changed (first use, LOD or mesh change): cached bone indices
// must be refreshed.
struct FAnimationCacheBonesContext : public FAnimationBaseContext
{
public:
    FAnimationCacheBonesContext(FAnimInstanceProxy* InAnimInstanceProxy) : FAnimationBaseContext(InAnimInstanceProxy) {}
};

// Passed down each update with the frame's delta time and the branch's blend weight.
struct FAnimationUpdateContext : public FAnimationBaseContext
{
private:
    float CurrentWeight;
    float RootMotionWeightModifier;
    float DeltaTime;

public:
    FAnimationUpdateContext(FAnimInstanceProxy* InAnimInstanceProxy = nullptr)
        : FAnimationBaseContext(InAnimInstanceProxy), CurrentWeight(1.f), RootMotionWeightModifier(1.f), DeltaTime(0.f)
    {
    }
    FAnimationUpdateContext(FAnimInstanceProxy* InAnimInstanceProxy, float InDeltaTime) : FAnimationUpdateContext(InAnimInstanceProxy)
    {
        DeltaTime = InDeltaTime;
    }
    FAnimationUpdateContext(const FAnimationUpdateContext& Copy) = default;

    FAnimationUpdateContext FractionalWeight(float WeightMultiplier) const
    {
        FAnimationUpdateContext Result(*this);
        Result.CurrentWeight = CurrentWeight * WeightMultiplier;
        return Result;
    }
    FAnimationUpdateContext FractionalWeightAndTime(float WeightMultiplier, float TimeMultiplier) const
    {
        FAnimationUpdateContext Result(*this);
        Result.CurrentWeight = CurrentWeight * WeightMultiplier;
        Result.DeltaTime = DeltaTime * TimeMultiplier;
        return Result;
    }

    float GetFinalBlendWeight() const { return CurrentWeight; }
    float GetRootMotionWeightModifier() const { return RootMotionWeightModifier; }
    // Seconds.
    float GetDeltaTime() const { return DeltaTime; }
};

// Passed down a local-space evaluation; Pose is sized for the proxy's required bones.
struct FPoseContext : public FAnimationBaseContext
{
public:
    FCompactPose Pose;
    FBlendedCurve Curve;

    FPoseContext(FAnimInstanceProxy* InAnimInstanceProxy, bool bInExpectsAdditivePose = false)
        : FAnimationBaseContext(InAnimInstanceProxy), bExpectsAdditivePose(bInExpectsAdditivePose)
    {
        Initialize(InAnimInstanceProxy);
    }
    // A new pose for the same instance; the source's bones are not copied.
    FPoseContext(const FPoseContext& SourceContext, bool bInOverrideExpectsAdditivePose = false)
        : FAnimationBaseContext(SourceContext.AnimInstanceProxy),
          bExpectsAdditivePose(SourceContext.bExpectsAdditivePose || bInOverrideExpectsAdditivePose)
    {
        Initialize(SourceContext.AnimInstanceProxy);
    }

    ENGINE_API void Initialize(FAnimInstanceProxy* InAnimInstanceProxy);

    void ResetToRefPose()
    {
        if (bExpectsAdditivePose)
        {
            Pose.ResetToAdditiveIdentity();
        }
        else
        {
            Pose.ResetToRefPose();
        }
    }
    void ResetToAdditiveIdentity() { Pose.ResetToAdditiveIdentity(); }
    bool ContainsNaN() const { return Pose.ContainsNaN(); }
    bool IsNormalized() const { return Pose.IsNormalized(); }
    bool ExpectsAdditivePose() const { return bExpectsAdditivePose; }

    FPoseContext& operator=(const FPoseContext& Other)
    {
        if (AnimInstanceProxy != Other.AnimInstanceProxy)
        {
            Initialize(AnimInstanceProxy);
        }
        Pose = Other.Pose;
        Curve = Other.Curve;
        bExpectsAdditivePose = Other.bExpectsAdditivePose;
        return *this;
    }

private:
    bool bExpectsAdditivePose;
};

// Passed down a component-space evaluation. The pose is not initialised by the constructor: the
// node that produces it calls ResetToRefPose or InitPose.
struct FComponentSpacePoseContext : public FAnimationBaseContext
{
public:
    FCSPose<FCompactPose> Pose;
    FBlendedCurve Curve;

    FComponentSpacePoseContext(FAnimInstanceProxy* InAnimInstanceProxy) : FAnimationBaseContext(InAnimInstanceProxy) {}
    FComponentSpacePoseContext(const FComponentSpacePoseContext& SourceContext) : FAnimationBaseContext(SourceContext.AnimInstanceProxy) {}

    ENGINE_API void ResetToRefPose();
    ENGINE_API bool ContainsNaN() const;
    ENGINE_API bool IsNormalized() const;
};

// The debug lines of a graph, gathered on the game thread: each node adds its line and passes the
// call on to its inputs.
struct ENGINE_API FNodeDebugData
{
private:
    struct DebugItem
    {
        DebugItem(FString Data, bool bInPoseSource) : DebugData(Data), bPoseSource(bInPoseSource) {}
        FString DebugData;
        // The node supplies a pose rather than modifying one.
        bool bPoseSource;
        TArray<FNodeDebugData> ChildNodeChain;
    };

    // The node's contribution to the final pose, 0..1.
    float AbsoluteWeight;
    TArray<DebugItem> NodeChain;
    // Extra text for the next GetNodeName, cleared by it.
    FString NodeDescription;
    FNodeDebugData* RootNodePtr;

public:
    struct FFlattenedDebugData
    {
        FFlattenedDebugData(FString Line, float AbsWeight, int32 InIndent, int32 InChainID, bool bInPoseSource)
            : DebugLine(Line), AbsoluteWeight(AbsWeight), Indent(InIndent), ChainID(InChainID), bPoseSource(bInPoseSource)
        {
        }
        FString DebugLine;
        float AbsoluteWeight;
        int32 Indent;
        int32 ChainID;
        bool bPoseSource;

        bool IsOnActiveBranch() { return FAnimWeight::IsRelevant(AbsoluteWeight); }
    };

    FNodeDebugData(const UAnimInstance* InAnimInstance) : AbsoluteWeight(1.f), RootNodePtr(this), AnimInstance(InAnimInstance) {}
    FNodeDebugData(const UAnimInstance* InAnimInstance, const float AbsWeight, FString InNodeDescription, FNodeDebugData* InRootNodePtr)
        : AbsoluteWeight(AbsWeight), NodeDescription(InNodeDescription), RootNodePtr(InRootNodePtr), AnimInstance(InAnimInstance)
    {
    }

    void AddDebugItem(FString DebugData, bool bPoseSource = false);
    // The debug data of the node's input along a branch of the given weight; add to what it returns.
    FNodeDebugData& BranchFlow(float BranchWeight, FString InNodeDescription = FString());

    // "<StructName><W:<weight %>%> <description>", clearing the description.
    template <class Type>
    FString GetNodeName(Type* Node)
    {
        FString FinalString = FString::Printf(TEXT("%s<W:%.1f%%> %s"), *Node->StaticStruct()->GetName(), AbsoluteWeight * 100.f, *NodeDescription);
        NodeDescription.Empty();
        return FinalString;
    }

    void GetFlattenedDebugData(TArray<FFlattenedDebugData>& FlattenedDebugData, int32 Indent, int32& ChainID);
    TArray<FFlattenedDebugData> GetFlattenedDebugData()
    {
        TArray<FFlattenedDebugData> Data;
        int32 ChainID = 0;
        GetFlattenedDebugData(Data, 0, ChainID);
        return Data;
    }

    const UAnimInstance* AnimInstance;
};

// A link to the node that produces this node's input. The link is a raw pointer into the
// instance's node memory; the graph owns both nodes.
USTRUCT(BlueprintInternalUseOnly)
struct ENGINE_API FPoseLinkBase
{
    GENERATED_BODY()

    // Index of the linked node in the compiled graph; INDEX_NONE when unlinked.
    UPROPERTY()
    int32 LinkID;

#if WITH_EDITORONLY_DATA
    // The editor's source link, for debug drawing. (Reflected in the engine; the stand-in's header
    // tool reflects no editor-only members.)
    int32 SourceLinkID;
#endif

protected:
    // Guards against a cycle in the graph.
    bool bProcessed;
    FAnimNode_Base* LinkedNode;

public:
    FPoseLinkBase()
        : LinkID(INDEX_NONE)
#if WITH_EDITORONLY_DATA
          , SourceLinkID(INDEX_NONE)
#endif
          , bProcessed(false), LinkedNode(nullptr)
    {
    }

    void Initialize(const FAnimationInitializeContext& Context);
    void CacheBones(const FAnimationCacheBonesContext& Context);
    void Update(const FAnimationUpdateContext& Context);
    void GatherDebugData(FNodeDebugData& DebugData);

    // Re-establishes LinkedNode from LinkID through the instance's compiled graph.
    void AttemptRelink(const FAnimationBaseContext& Context);
    void SetLinkNode(FAnimNode_Base* NewLinkNode);
    void SetDynamicLinkNode(FPoseLinkBase* InPoseLink);
    FAnimNode_Base* GetLinkNode();
};

// A link whose node produces a local-space pose. Unlinked, it evaluates to the reference pose.
USTRUCT(BlueprintInternalUseOnly)
struct ENGINE_API FPoseLink : public FPoseLinkBase
{
    GENERATED_BODY()

public:
    void Evaluate(FPoseContext& Output);
};

// A link whose node produces a component-space pose. Unlinked, it evaluates to the reference pose.
USTRUCT(BlueprintInternalUseOnly)
struct ENGINE_API FComponentSpacePoseLink : public FPoseLinkBase
{
    GENERATED_BODY()

public:
    void EvaluateComponentSpace(FComponentSpacePoseContext& Output);
};

// Copies the values of a node's pins (properties linked to other graph values) into the node. The
// compiled animation class owns one per node; nodes call Execute at the start of their update.
struct ENGINE_API FExposedValueHandler
{
    FExposedValueHandler() : BoundFunction(NAME_None), bInitialized(false) {}

    // The graph function that computes the pins; NAME_None when the node has no linked pins.
    FName BoundFunction;
    bool bInitialized;

    void Execute(const FAnimationBaseContext& Context) const;

private:
    friend struct FExposedValueHandlerStandInAccess;
    // What the compiled graph would copy into the node; set only by the stand-in's test hooks.
    TFunction<void(const FAnimationBaseContext&)> StandInCopy;
};

// The base of every runtime animation graph node. The editor wraps each in a graph node class; the
// compiled animation instance holds the node structs and calls these on its threads: PreUpdate and
// OnInitializeAnimInstance on the game thread, everything else on any thread.
USTRUCT()
struct ENGINE_API FAnimNode_Base
{
    GENERATED_BODY()

    // When the node (or its branch) starts running; can be called again.
    virtual void Initialize_AnyThread(const FAnimationInitializeContext& Context);
    // When the required bones changed: resolve bone references here.
    virtual void CacheBones_AnyThread(const FAnimationCacheBonesContext& Context);
    // Once per update, before evaluation: weights, time, exposed inputs.
    virtual void Update_AnyThread(const FAnimationUpdateContext& Context);
    // Produces a local-space pose. A node implements this or the component-space one; calling the
    // one it does not implement is an error.
    virtual void Evaluate_AnyThread(FPoseContext& Output);
    virtual void EvaluateComponentSpace_AnyThread(FComponentSpacePoseContext& Output);
    virtual void OverrideAsset(UAnimationAsset* NewAsset) {}
    // Game thread.
    virtual void GatherDebugData(FNodeDebugData& DebugData)
    {
        DebugData.AddDebugItem(FString::Printf(TEXT("Non Overriden GatherDebugData! (%s)"), *DebugData.GetNodeName(this)));
    }
    virtual bool CanUpdateInWorkerThread() const { return true; }
    // True to have PreUpdate called on the game thread before each update. Read once, when the
    // instance is created.
    virtual bool HasPreUpdate() const { return false; }
    virtual void PreUpdate(const UAnimInstance* InAnimInstance) {}
    virtual bool NeedsDynamicReset() const { return false; }
    virtual void ResetDynamics(ETeleportType InTeleportType) {}
    virtual void PostCompile(const USkeleton* InSkeleton) {}
    // True to have OnInitializeAnimInstance called when the instance is created; a node that
    // returns false never gets that call. Read once, when the instance is created.
    virtual bool NeedsOnInitializeAnimInstance() const { return false; }

    virtual ~FAnimNode_Base() {}

    // The handler of the node's pins; a node without linked pins gets one that does nothing.
    const FExposedValueHandler& GetEvaluateGraphExposedInputs();
    void SetExposedValueHandler(const FExposedValueHandler* Handler) { ExposedValueHandler = Handler; }

protected:
    // False when the instance's LOD is above the node's threshold.
    bool IsLODEnabled(FAnimInstanceProxy* AnimInstanceProxy);
    virtual int32 GetLODThreshold() const { return INDEX_NONE; }

    // Game thread, once, when the instance is created (only if NeedsOnInitializeAnimInstance).
    virtual void OnInitializeAnimInstance(const FAnimInstanceProxy* InProxy, const UAnimInstance* InAnimInstance) {}

    friend struct FAnimInstanceProxy;

private:
    // Owned by the compiled class, not by the node.
    const FExposedValueHandler* ExposedValueHandler = nullptr;
};
