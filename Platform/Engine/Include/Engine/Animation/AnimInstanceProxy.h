// Stand-in for the engine's Animation/AnimInstanceProxy.h: the part of an animation instance that
// update and evaluation use on worker threads.
#pragma once

#include "Animation/AnimNodeBase.h"
#include "BoneContainer.h"
#include "CoreMinimal.h"

class UAnimInstance;
class USkeletalMeshComponent;
class USkeleton;
class UObject;

// Owned by its UAnimInstance. Between the start of an update and the end of the evaluation that
// follows, the game thread leaves it to the animation threads; the engine never runs PreUpdate of
// an instance while that instance evaluates. The skeleton and the component are known only during
// that window (null outside it, as in the engine).
struct ENGINE_API FAnimInstanceProxy
{
public:
    FAnimInstanceProxy();
    explicit FAnimInstanceProxy(UAnimInstance* Instance);
    virtual ~FAnimInstanceProxy();

    FAnimInstanceProxy(const FAnimInstanceProxy&) = delete;
    FAnimInstanceProxy& operator=(const FAnimInstanceProxy&) = delete;

    UObject* GetAnimInstanceObject() { return AnimInstanceObject; }
    const UObject* GetAnimInstanceObject() const { return AnimInstanceObject; }

    USkeleton* GetSkeleton()
    {
        ensureAlways(Skeleton);
        return Skeleton;
    }
    USkeletalMeshComponent* GetSkelMeshComponent() const
    {
        ensureAlways(SkeletalMeshComponent);
        return SkeletalMeshComponent;
    }

    // Seconds of the current update.
    float GetDeltaSeconds() const { return CurrentDeltaSeconds; }
    float GetTimeDilation() const { return 1.f; }

    FBoneContainer& GetRequiredBones() { return RequiredBones; }
    const FBoneContainer& GetRequiredBones() const { return RequiredBones; }
    // The component's LOD when the update started.
    int32 GetLODLevel() const { return LODLevel; }

    // The component's world transform when the update started.
    const FTransform& GetComponentTransform() const { return ComponentTransform; }
    const FTransform& GetComponentRelativeTransform() const { return ComponentRelativeTransform; }
    const FTransform& GetActorTransform() const { return ActorTransform; }
    const FTransform& GetSkelMeshCompLocalToWorld() const { return ComponentTransform; }
    const FTransform& GetSkelMeshCompOwnerTransform() const { return ActorTransform; }

    // Evaluates the graph from the root node into the output; any thread.
    void EvaluateAnimation(FPoseContext& Output);
    // Updates the graph from the root node; any thread.
    void UpdateAnimation();

    // Game thread: what the update and evaluation that follow will work with.
    void InitializeObjects(UAnimInstance* InAnimInstance);
    void ClearObjects();
    // Game thread: calls PreUpdate of the nodes that asked for it.
    void PreUpdate(UAnimInstance* InAnimInstance, float DeltaSeconds);
    // Game thread, once: root node, node list, OnInitializeAnimInstance of the nodes that need it.
    void Initialize(UAnimInstance* InAnimInstance);
    // Rebuilds the required bones from the component's mesh and LOD and caches the graph's bones.
    void RecalcRequiredBones(USkeletalMeshComponent* Component, UObject* Asset);

protected:
    friend class UAnimInstance;
    friend struct FAnimInstanceProxyStandInAccess;

    UObject* AnimInstanceObject;
    USkeleton* Skeleton;
    USkeletalMeshComponent* SkeletalMeshComponent;
    float CurrentDeltaSeconds;
    FBoneContainer RequiredBones;
    int32 LODLevel;
    // Set when the required bones changed and the graph has not cached them yet.
    bool bBoneCachesInvalidated;
    FTransform ComponentTransform;
    FTransform ComponentRelativeTransform;
    FTransform ActorTransform;
    // The graph's root node and every node of the graph; the instance owns the nodes.
    FAnimNode_Base* RootNode;
    TArray<FAnimNode_Base*> AllNodes;
    TArray<FAnimNode_Base*> GameThreadPreUpdateNodes;
};
