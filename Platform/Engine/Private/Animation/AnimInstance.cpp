/*
 * Drives an animation instance and its proxy from a skeletal mesh component, and supplies the
 * component's bone lookup helpers. The component owns the mesh and the anim class. Setting either
 * rebuilds the instance, which initializes its proxy; required bones are then recalculated and
 * pushed into the proxy. Each tick, UAnimInstance::UpdateAnimation refreshes the proxy's cached
 * objects on the game thread, runs game-thread PreUpdate hooks, and then updates the node graph
 * from RootNode. Initialize and RecalcRequiredBones set bBoneCachesInvalidated; the next update or
 * evaluate clears it and reruns CacheBones on the graph first.
 */
#include "Animation/AnimInstance.h"

#include "Animation/AnimInstanceProxy.h"
#include "Animation/Skeleton.h"
#include "Components/SkeletalMeshComponent.h"
#include "Engine/SkeletalMesh.h"
#include "Rendering/SkeletalMeshRenderData.h"
#include "Templates/Casts.h"

FAnimInstanceProxy::FAnimInstanceProxy() : FAnimInstanceProxy(nullptr) {}

FAnimInstanceProxy::FAnimInstanceProxy(UAnimInstance* Instance)
    : AnimInstanceObject(Instance), Skeleton(nullptr), SkeletalMeshComponent(nullptr), CurrentDeltaSeconds(0.f), LODLevel(0),
      bBoneCachesInvalidated(false), RootNode(nullptr)
{
}

FAnimInstanceProxy::~FAnimInstanceProxy() = default;

// Called on every update so the proxy sees the current component, skeleton, transform and
// predicted LOD. If the outer is not a skeletal mesh component, the component pointer becomes null
// and the transforms and LOD keep their earlier values.
void FAnimInstanceProxy::InitializeObjects(UAnimInstance* InAnimInstance)
{
    check(IsInGameThread());
    SkeletalMeshComponent = InAnimInstance->GetSkelMeshComponent();
    Skeleton = InAnimInstance->CurrentSkeleton;
    if (SkeletalMeshComponent)
    {
        ComponentTransform = SkeletalMeshComponent->GetComponentTransform();
        // All three transforms take the component's world transform; no actor or parent transform
        // is read separately here.
        ComponentRelativeTransform = ComponentTransform;
        ActorTransform = ComponentTransform;
        LODLevel = SkeletalMeshComponent->PredictedLODLevel;
    }
}

void FAnimInstanceProxy::ClearObjects()
{
    SkeletalMeshComponent = nullptr;
    Skeleton = nullptr;
}

void FAnimInstanceProxy::Initialize(UAnimInstance* InAnimInstance)
{
    check(IsInGameThread());
    InitializeObjects(InAnimInstance);
    // The pre-update list is rebuilt from AllNodes on each call, so a repeated Initialize does not
    // add nodes twice.
    GameThreadPreUpdateNodes.Reset();
    for (FAnimNode_Base* Node : AllNodes)
    {
        if (Node->HasPreUpdate())
        {
            GameThreadPreUpdateNodes.Add(Node);
        }
        if (Node->NeedsOnInitializeAnimInstance())
        {
            Node->OnInitializeAnimInstance(this, InAnimInstance);
        }
    }
    if (RootNode)
    {
        FAnimationInitializeContext Context(this);
        // Graph initialization starts at the root, and each pose link passes the context on to its
        // node.
        RootNode->Initialize_AnyThread(Context);
    }
    // Freshly initialized nodes need their bone caches, so CacheBones is forced before the next
    // update or evaluate.
    bBoneCachesInvalidated = true;
}

void FAnimInstanceProxy::RecalcRequiredBones(USkeletalMeshComponent* Component, UObject* Asset)
{
    check(Component && Asset);
    // Builds the proxy's bone container from the component's required bone indices at its
    // predicted LOD, using the given asset, which is the skeletal mesh.
    RequiredBones.InitializeTo(Component->RequiredBones, FCurveEvaluationOption(true, nullptr, Component->PredictedLODLevel), *Asset);
    bBoneCachesInvalidated = true;
}

void FAnimInstanceProxy::PreUpdate(UAnimInstance* InAnimInstance, float DeltaSeconds)
{
    check(IsInGameThread());
    // Stored because UpdateAnimation takes no delta; it reads this value into its update context.
    CurrentDeltaSeconds = DeltaSeconds;
    for (FAnimNode_Base* Node : GameThreadPreUpdateNodes)
    {
        Node->PreUpdate(InAnimInstance);
    }
}

void FAnimInstanceProxy::UpdateAnimation()
{
    // UpdateAnimation and EvaluateAnimation share the flag and clear it before caching, so
    // whichever runs first after an invalidation caches once.
    if (bBoneCachesInvalidated && RootNode)
    {
        bBoneCachesInvalidated = false;
        FAnimationCacheBonesContext CacheContext(this);
        RootNode->CacheBones_AnyThread(CacheContext);
    }
    if (RootNode)
    {
        FAnimationUpdateContext Context(this, CurrentDeltaSeconds);
        RootNode->Update_AnyThread(Context);
    }
}

void FAnimInstanceProxy::EvaluateAnimation(FPoseContext& Output)
{
    if (bBoneCachesInvalidated && RootNode)
    {
        bBoneCachesInvalidated = false;
        FAnimationCacheBonesContext CacheContext(this);
        RootNode->CacheBones_AnyThread(CacheContext);
    }
    if (RootNode)
    {
        RootNode->Evaluate_AnyThread(Output);
    }
    else
    {
        // With no graph, the output is the reference pose.
        Output.ResetToRefPose();
    }
}

// The proxy is created with a back pointer to this instance and held by a unique pointer.
UAnimInstance::UAnimInstance() : AnimInstanceProxy(MakeUnique<FAnimInstanceProxy>(this)) {}

UAnimInstance::~UAnimInstance() = default;

USkeletalMeshComponent* UAnimInstance::GetSkelMeshComponent() const { return Cast<USkeletalMeshComponent>(GetOuter()); }

void UAnimInstance::InitializeAnimation()
{
    check(IsInGameThread());
    USkeletalMeshComponent* Owner = GetSkelMeshComponent();
    // The skeleton comes from the owning component's mesh; it is null when the outer is not a
    // skeletal mesh component or has no mesh.
    CurrentSkeleton = Owner && Owner->SkeletalMesh ? Owner->SkeletalMesh->Skeleton : nullptr;
    AnimInstanceProxy->Initialize(this);
}

void UAnimInstance::UpdateAnimation(float DeltaSeconds, bool bNeedsValidRootMotion)
{
    check(IsInGameThread());
    // The order matters: objects and LOD are refreshed before pre-update nodes run and before the
    // graph update reads the LOD.
    AnimInstanceProxy->InitializeObjects(this);
    AnimInstanceProxy->PreUpdate(this, DeltaSeconds);
    AnimInstanceProxy->UpdateAnimation();
}

// bReinitPose is not used here; the skeletal mesh component's override acts on it.
void USkinnedMeshComponent::SetSkeletalMesh(USkeletalMesh* NewMesh, bool bReinitPose) { SkeletalMesh = NewMesh; }

int32 USkinnedMeshComponent::GetBoneIndex(FName BoneName) const
{
    if (BoneName.IsNone() || !SkeletalMesh)
    {
        return INDEX_NONE;
    }
    return SkeletalMesh->RefSkeleton.FindBoneIndex(BoneName);
}

FName USkinnedMeshComponent::GetBoneName(int32 BoneIndex) const
{
    return SkeletalMesh && SkeletalMesh->RefSkeleton.IsValidIndex(BoneIndex) ? SkeletalMesh->RefSkeleton.GetBoneName(BoneIndex) : NAME_None;
}

FName USkinnedMeshComponent::GetParentBone(FName BoneName) const
{
    const int32 BoneIndex = GetBoneIndex(BoneName);
    // Returns None for both INDEX_NONE and index 0, the root, which has no parent.
    if (BoneIndex <= 0)
    {
        return NAME_None;
    }
    return SkeletalMesh->RefSkeleton.GetBoneName(SkeletalMesh->RefSkeleton.GetParentIndex(BoneIndex));
}

int32 USkinnedMeshComponent::GetNumBones() const { return SkeletalMesh ? SkeletalMesh->RefSkeleton.GetNum() : 0; }

FTransform USkinnedMeshComponent::GetBoneTransform(int32 BoneIndex) const
{
    if (!ComponentSpaceTransformsArray.IsValidIndex(BoneIndex))
    {
        return FTransform::Identity;
    }
    // The component-space transform composed with the component's world transform gives world
    // space; an out-of-range index yields identity.
    return ComponentSpaceTransformsArray[BoneIndex] * GetComponentTransform();
}

FVector USkinnedMeshComponent::GetBoneLocation(FName BoneName, EBoneSpaces::Type Space) const
{
    const int32 BoneIndex = GetBoneIndex(BoneName);
    if (BoneIndex == INDEX_NONE)
    {
        // For an unknown bone, world space yields the component location and any other space
        // yields zero.
        return Space == EBoneSpaces::WorldSpace ? GetComponentLocation() : FVector::ZeroVector;
    }
    return Space == EBoneSpaces::WorldSpace ? GetBoneTransform(BoneIndex).GetLocation()
                                            : (ComponentSpaceTransformsArray.IsValidIndex(BoneIndex) ? ComponentSpaceTransformsArray[BoneIndex].GetLocation()
                                                                                                    : FVector::ZeroVector);
}

void USkeletalMeshComponent::SetSkeletalMesh(USkeletalMesh* NewMesh, bool bReinitPose)
{
    Super::SetSkeletalMesh(NewMesh, bReinitPose);
    bRequiredBonesUpToDate = false;
    // The array is sized to the new mesh's bone count. With a null mesh it stays empty, so every
    // bone transform query returns identity.
    ComponentSpaceTransformsArray.Reset();
    if (NewMesh)
    {
        ComponentSpaceTransformsArray.SetNum(NewMesh->RefSkeleton.GetNum());
    }
    // Without bReinitPose, an existing instance is left as it is.
    if (bReinitPose && AnimClass)
    {
        InitAnimScriptInstance();
    }
}

void USkeletalMeshComponent::SetAnimInstanceClass(UClass* NewClass)
{
    check(IsInGameThread());
    if (!NewClass)
    {
        AnimClass = nullptr;
        ClearAnimScriptInstance();
        return;
    }
    // The class must derive from UAnimInstance. Passing the current class again keeps the existing
    // instance.
    check(NewClass->IsChildOf(UAnimInstance::StaticClass()));
    if (NewClass != AnimClass)
    {
        AnimClass = NewClass;
        InitAnimScriptInstance();
    }
}

void USkeletalMeshComponent::ClearAnimScriptInstance()
{
    if (AnimScriptInstance)
    {
        // The old instance is marked pending kill and the pointer cleared before any replacement
        // is created.
        AnimScriptInstance->MarkPendingKill();
        AnimScriptInstance = nullptr;
    }
}

void USkeletalMeshComponent::InitAnimScriptInstance()
{
    ClearAnimScriptInstance();
    // As the engine: no instance without a mesh to animate; setting one later makes it.
    if (!SkeletalMesh || !AnimClass)
    {
        return;
    }
    AnimScriptInstance = NewObject<UAnimInstance>(this, AnimClass);
    AnimScriptInstance->InitializeAnimation();
    // Runs after InitializeAnimation so the new instance's proxy receives the bone container.
    RecalcRequiredBones(PredictedLODLevel);
}

void USkeletalMeshComponent::RecalcRequiredBones(int32 LODIndex)
{
    check(IsInGameThread());
    RequiredBones.Reset();
    if (!SkeletalMesh)
    {
        return;
    }
    const FSkeletalMeshRenderData* RenderData = SkeletalMesh->GetResourceForRendering();
    if (RenderData && RenderData->LODRenderData.Num() > 0)
    {
        // For example, LODIndex 5 with 3 LODs clamps to 2, and a negative index clamps to 0.
        const int32 LOD = FMath::Clamp(LODIndex, 0, RenderData->LODRenderData.Num() - 1);
        RequiredBones = RenderData->LODRenderData[LOD].RequiredBones;
    }
    else
    {
        // With no render data or no LODs, every reference-skeleton bone is required, in index
        // order.
        for (int32 Index = 0; Index < SkeletalMesh->RefSkeleton.GetNum(); ++Index)
        {
            RequiredBones.Add(static_cast<FBoneIndexType>(Index));
        }
    }
    bRequiredBonesUpToDate = true;
    if (AnimScriptInstance)
    {
        // The proxy rebuilds its bone container and flags its bone caches for rebuilding.
        AnimScriptInstance->GetProxyOnGameThread<FAnimInstanceProxy>().RecalcRequiredBones(this, SkeletalMesh);
    }
}
