// Stand-in only: what an animation Blueprint, a level and the engine's tick would do for a test or
// the headless host. Builds characters from data, installs node graphs and runs them the way the
// engine schedules animation. Plugin code never includes this.
#pragma once

#include "Animation/AnimNodeBase.h"
#include "CoreMinimal.h"
#include "Engine/Engine.h"
#include "Templates/Function.h"
#include "Templates/UniquePtr.h"

#include <thread>

class UAnimInstance;
class USkeletalMesh;
class USkeletalMeshComponent;
class USkeleton;

namespace UE::StandIn
{
// One bone: its parent (NAME_None for the root, which comes first) and its local reference
// transform (centimetres, relative to the parent).
struct FCharacterBone
{
    FName Name;
    FName ParentName;
    FTransform LocalTransform;
};

// One skinned vertex, in component space (centimetres), with up to MAX_TOTAL_INFLUENCES bone
// influences by bone name and weight (0..255).
struct FCharacterVertex
{
    FVector Position;
    FVector Normal;
    TArray<TPair<FName, uint8>> Influences;
};

// Vertices skinned together; its bone map is the set of bones its influences name.
struct FCharacterSection
{
    TArray<FCharacterVertex> Vertices;
    int32 MaxBoneInfluences = 4;
};

// A level of detail: the bones it keeps (by name; their ancestors are kept too). Empty: all bones.
struct FCharacterLOD
{
    TArray<FName> RequiredBones;
};

// What a character is made of. Without sections the mesh has bones but no geometry: no render data
// and no imported model.
struct FCharacterDesc
{
    TArray<FCharacterBone> Bones;
    TArray<FCharacterSection> Sections;
    // LOD 0 first; none means one LOD with every bone.
    TArray<FCharacterLOD> LODs;
    FTransform ComponentToWorld;
};

// A skeleton, a skeletal mesh, a component and an animation instance, built from a description.
// Game thread, except Evaluate (any thread) and what says otherwise. Several characters may
// evaluate at once on different threads: they share nothing of their own.
class ENGINE_API FStandInCharacter
{
public:
    explicit FStandInCharacter(const FCharacterDesc& Desc);
    ~FStandInCharacter();
    FStandInCharacter(const FStandInCharacter&) = delete;
    FStandInCharacter& operator=(const FStandInCharacter&) = delete;

    USkeleton* GetSkeleton() const { return Skeleton; }
    USkeletalMesh* GetMesh() const { return Mesh; }
    USkeletalMeshComponent* GetComponent() const { return Component; }
    UAnimInstance* GetAnimInstance() const { return AnimInstance; }
    FAnimInstanceProxy& GetProxy() const;

    // Makes Root the graph's output (it must produce a local-space pose) and Nodes the graph's
    // nodes (Root among them), as a compiled animation Blueprint would; the caller owns the nodes
    // and links them with SetLinkNode. Then, as the engine does when the instance is created: nodes
    // that HasPreUpdate are remembered, OnInitializeAnimInstance is called for the nodes that
    // NeedsOnInitializeAnimInstance, and the graph is initialised from the root.
    void InstallGraph(FAnimNode_Base* Root, const TArray<FAnimNode_Base*>& Nodes);

    // Gives Node linked pins: Copy runs whenever the node executes its exposed inputs (from any
    // thread, like the compiled graph's copy).
    void SetExposedInputs(FAnimNode_Base* Node, TFunction<void(const FAnimationBaseContext&)> Copy);

    // The engine's game-thread tick of the instance: waits for an evaluation still running,
    // recomputes the required bones when the LOD or the mesh changed, calls PreUpdate of the nodes
    // that asked for it, then updates the graph with DeltaSeconds (caching bones first when the
    // required bones changed).
    void Tick(float DeltaSeconds);
    // Evaluates the graph into the output pose. Any thread; not while the same character ticks.
    void Evaluate();
    // As the engine's parallel animation: PreUpdate here on the game thread, then the graph's update
    // and evaluation on a worker thread. Tick and WaitForEvaluation wait for the worker.
    void BeginParallelTick(float DeltaSeconds);
    void WaitForEvaluation();

    // Game thread: the LOD the component draws; the required bones follow at the next Tick.
    void SetLOD(int32 LODIndex);
    void SetComponentToWorld(const FTransform& Transform);

    // The last evaluation's pose, one transform per mesh bone (bones outside the LOD keep their
    // reference transforms). Local space, and component space composed from it.
    const TArray<FTransform>& GetLocalPose() const { return LocalPose; }
    const TArray<FTransform>& GetComponentSpacePose() const { return ComponentSpacePose; }
    // INDEX_NONE bones fail.
    FTransform GetComponentSpaceTransform(FName BoneName) const;
    FTransform GetLocalTransform(FName BoneName) const;
    int32 GetBoneIndex(FName BoneName) const;

private:
    void PrepareTick(float DeltaSeconds);
    void UpdateGraph();
    void FinishEvaluation();

    USkeleton* Skeleton = nullptr;
    USkeletalMesh* Mesh = nullptr;
    USkeletalMeshComponent* Component = nullptr;
    UAnimInstance* AnimInstance = nullptr;
    TArray<FCharacterLOD> LODs;
    TArray<TUniquePtr<FExposedValueHandler>> Handlers;
    std::thread Worker;
    TArray<FTransform> LocalPose;
    TArray<FTransform> ComponentSpacePose;
};

// The built-in mannequin: the usual engine bone names, about 180 cm tall, pelvis about 95 cm up,
// X forward, Y right, Z up, left and right local axes mirrored. Its reference pose is an A-pose:
// the T-pose with the inverse of the UE5 Manny/Quinn calibration offsets applied in local space.
// Skinned feet (foot, ball and calf influences) and a body section skinned elsewhere; two LODs, the
// second without fingers, twist and ball bones.
ENGINE_API FCharacterDesc MakeMannequin();
// The mannequin's T-pose: local transforms in the order of MakeMannequin().Bones.
ENGINE_API TArray<FTransform> GetMannequinTPose();
// The same as component-space transforms.
ENGINE_API TArray<FTransform> GetMannequinTPoseComponentSpace();

// A skeletal mesh asset (and its skeleton) built from Desc, as the editor imports one into the content
// folder: the mesh is the object AssetName in the package AssetPath ("/Game/Meshes/SKM_Body" makes
// "/Game/Meshes/SKM_Body.SKM_Body"), so that LoadObject finds it by that path. The path must be new.
ENGINE_API USkeletalMesh* MakeSkeletalMeshAsset(const FCharacterDesc& Desc, const FString& AssetPath);

// Sets the pose the component shows (component space, one transform per mesh bone).
ENGINE_API void SetComponentPose(USkeletalMeshComponent* Component, const TArray<FTransform>& ComponentSpacePose);

// Creates GEngine (as a game or the editor has one) or removes it (as a commandlet runs).
ENGINE_API void CreateEngine();
ENGINE_API void DestroyEngine();
// The on-screen messages currently shown: keyed ones in key order, then the unkeyed ones.
ENGINE_API TArray<FScreenMessageString> GetOnScreenDebugMessages();
// Lets TimeToDisplay pass as the engine's frame does; expired messages go.
ENGINE_API void TickOnScreenDebugMessages(float DeltaSeconds);
}
