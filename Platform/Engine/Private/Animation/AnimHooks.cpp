/*
 * Builds skeletal characters from an FCharacterDesc and steps their animation graphs. Building
 * makes the skeleton and mesh: the reference skeleton, each LOD's required bones, render sections
 * with skin weights and, with editor data, an imported model. FStandInCharacter wraps them in a
 * component and an anim instance and ticks the graph either on the calling thread or on one worker
 * thread that updates and evaluates. Every game-thread method that touches the character first
 * calls WaitForEvaluation, which joins that worker and copies the evaluated component-space pose
 * into the component. Small access structs write engine fields directly. GEngine's creation,
 * destruction and on-screen debug messages are handled here too.
 */
#include "StandIn/AnimHooks.h"

#include "Animation/AnimInstance.h"
#include "Animation/AnimInstanceProxy.h"
#include "Animation/Skeleton.h"
#include "Components/SkeletalMeshComponent.h"
#if WITH_EDITOR
#include "Editor.h"
#endif
#include "Engine/SkeletalMesh.h"
#include "Rendering/SkeletalMeshModel.h"
#include "Rendering/SkeletalMeshRenderData.h"

// Installs Copy as the handler's copy step and marks the handler initialized; SetExposedInputs is
// its caller.
struct FExposedValueHandlerStandInAccess
{
    static void SetCopy(FExposedValueHandler& Handler, TFunction<void(const FAnimationBaseContext&)> Copy)
    {
        Handler.StandInCopy = MoveTemp(Copy);
        Handler.bInitialized = true;
    }
};

// Writes a proxy's node graph and a component's component-space transforms directly; InstallGraph,
// SetComponentPose and FinishEvaluation go through it.
struct FAnimInstanceProxyStandInAccess
{
    static void SetGraph(FAnimInstanceProxy& Proxy, FAnimNode_Base* Root, const TArray<FAnimNode_Base*>& Nodes)
    {
        Proxy.RootNode = Root;
        Proxy.AllNodes = Nodes;
    }
    static void SetComponentSpaceTransforms(USkeletalMeshComponent& Component, const TArray<FTransform>& Transforms)
    {
        Component.ComponentSpaceTransformsArray = Transforms;
    }
};

// Keyed gives the engine's messages stored by key, and Unkeyed gives its list of messages without
// a key.
struct FEngineStandInAccess
{
    static TMap<int32, FScreenMessageString>& Keyed(UEngine& Engine) { return Engine.ScreenMessages; }
    static TArray<FScreenMessageString>& Unkeyed(UEngine& Engine) { return Engine.PriorityScreenMessages; }
};

namespace UE::StandIn
{
void SetComponentPose(USkeletalMeshComponent* Component, const TArray<FTransform>& ComponentSpacePose)
{
    // The pose must hold exactly one transform per mesh bone, in reference-skeleton order.
    check(Component && ComponentSpacePose.Num() == Component->GetNumBones());
    FAnimInstanceProxyStandInAccess::SetComponentSpaceTransforms(*Component, ComponentSpacePose);
}
}

namespace UE::StandIn
{
namespace
{
// Required mesh bones of a LOD: the named bones and their ancestors, sorted.
TArray<FBoneIndexType> RequiredBonesOf(const FReferenceSkeleton& RefSkeleton, const FCharacterLOD& LOD)
{
    // One flag per mesh bone; a LOD that names no bones keeps all of them.
    TArray<uint8> Keep;
    Keep.AddZeroed(RefSkeleton.GetNum());
    if (LOD.RequiredBones.Num() == 0)
    {
        for (int32 Index = 0; Index < Keep.Num(); ++Index)
        {
            Keep[Index] = 1;
        }
    }
    for (const FName& Name : LOD.RequiredBones)
    {
        const int32 BoneIndex = RefSkeleton.FindBoneIndex(Name);
        check(BoneIndex != INDEX_NONE);
        // Walks from the named bone up to the root, so every ancestor is kept; for example, naming
        // hand in root > spine > arm > hand keeps all four.
        for (int32 Index = BoneIndex; Index != INDEX_NONE; Index = RefSkeleton.GetParentIndex(Index))
        {
            Keep[Index] = 1;
        }
    }
    // Scanning the flags in index order gives an ascending list without duplicates, even when
    // named bones share ancestors.
    TArray<FBoneIndexType> Result;
    for (int32 Index = 0; Index < Keep.Num(); ++Index)
    {
        if (Keep[Index])
        {
            Result.Add(static_cast<FBoneIndexType>(Index));
        }
    }
    return Result;
}

struct FBuiltSection
{
    TArray<FBoneIndexType> BoneMap;
    // Per vertex: section-local bone indices and weights, MAX_TOTAL_INFLUENCES each.
    TArray<FSkinWeightInfo> Weights;
};

FBuiltSection BuildSection(const FReferenceSkeleton& RefSkeleton, const FCharacterSection& Section)
{
    FBuiltSection Built;
    for (const FCharacterVertex& Vertex : Section.Vertices)
    {
        // A vertex uses at most MaxBoneInfluences bones, and that is at most MAX_TOTAL_INFLUENCES,
        // so writes into FSkinWeightInfo's fixed arrays stay in range.
        check(Vertex.Influences.Num() <= Section.MaxBoneInfluences && Section.MaxBoneInfluences <= MAX_TOTAL_INFLUENCES);
        // Zero-filled, so influence slots the vertex does not use carry bone 0 with weight 0.
        FSkinWeightInfo Info{};
        for (int32 Influence = 0; Influence < Vertex.Influences.Num(); ++Influence)
        {
            const int32 MeshBone = RefSkeleton.FindBoneIndex(Vertex.Influences[Influence].Key);
            check(MeshBone != INDEX_NONE);
            // BoneMap lists mesh bones in the order they are first used, and the vertex stores an
            // index into it; for example, influences on mesh bones 5 then 2 give BoneMap {5, 2}
            // and local indices 0 and 1.
            int32 Local = Built.BoneMap.Find(static_cast<FBoneIndexType>(MeshBone));
            if (Local == INDEX_NONE)
            {
                Local = Built.BoneMap.Add(static_cast<FBoneIndexType>(MeshBone));
            }
            Info.InfluenceBones[Influence] = static_cast<FBoneIndexType>(Local);
            Info.InfluenceWeights[Influence] = Vertex.Influences[Influence].Value;
        }
        Built.Weights.Add(Info);
    }
    return Built;
}
}

namespace
{
// The skeleton and mesh of a character, as objects in Outer (the mesh named MeshName, its skeleton
// after it; NAME_None picks fresh names), and the LODs the character animates.
void BuildSkeletalMesh(const FCharacterDesc& Desc, UObject* Outer, FName MeshName, USkeleton*& Skeleton, USkeletalMesh*& Mesh,
                       TArray<FCharacterLOD>& LODs)
{
    check(IsInGameThread());
    Skeleton = NewObject<USkeleton>(Outer, MeshName.IsNone() ? FName() : FName(*(MeshName.ToString() + TEXT("_Skeleton"))));
    Mesh = NewObject<USkeletalMesh>(Outer, MeshName);
    {
        // The modifier lives in its own block so it has finished with RefSkeleton before the bone
        // count is checked and the skeleton merges the mesh's bones.
        FReferenceSkeletonModifier Modifier(Mesh->RefSkeleton, Skeleton);
        for (const FCharacterBone& Bone : Desc.Bones)
        {
            // A parent must come before its children in Desc.Bones, because FindBoneIndex sees
            // only bones already added; an unknown parent fails the check.
            const int32 ParentIndex = Bone.ParentName.IsNone() ? INDEX_NONE : Modifier.FindBoneIndex(Bone.ParentName);
            check(Bone.ParentName.IsNone() || ParentIndex != INDEX_NONE);
            Modifier.Add(FMeshBoneInfo(Bone.Name, Bone.Name.ToString(), ParentIndex), Bone.LocalTransform);
        }
    }
    check(Mesh->RefSkeleton.GetNum() == Desc.Bones.Num());
    Mesh->Skeleton = Skeleton;
    verify(Skeleton->MergeAllBonesToBoneTree(Mesh));

    // A description without LODs still animates one default LOD, which keeps every bone.
    LODs = Desc.LODs;
    if (LODs.Num() == 0)
    {
        LODs.AddDefaulted();
    }
    // Render data is made only when the description has sections or LODs; a bones-only description
    // gets just the skeleton and mesh.
    if (Desc.Sections.Num() > 0 || Desc.LODs.Num() > 0)
    {
        Mesh->AllocateResourceForRendering();
        FSkeletalMeshRenderData* RenderData = Mesh->GetResourceForRendering();
        TArray<FBuiltSection> Built;
        for (const FCharacterSection& Section : Desc.Sections)
        {
            Built.Add(BuildSection(Mesh->RefSkeleton, Section));
        }
        for (const FCharacterLOD& LOD : LODs)
        {
            // Every LOD gets the same sections and vertices; only its required bones differ.
            FSkeletalMeshLODRenderData* LODData = new FSkeletalMeshLODRenderData();
            RenderData->LODRenderData.Add(LODData);
            LODData->RequiredBones = RequiredBonesOf(Mesh->RefSkeleton, LOD);
            TArray<FVector> Positions;
            TArray<FSkinWeightInfo> Weights;
            uint32 MaxInfluences = 1;
            for (int32 SectionIndex = 0; SectionIndex < Desc.Sections.Num(); ++SectionIndex)
            {
                FSkelMeshRenderSection& RenderSection = LODData->RenderSections.AddDefaulted_GetRef();
                RenderSection.MaterialIndex = static_cast<uint16>(SectionIndex);
                RenderSection.BoneMap = Built[SectionIndex].BoneMap;
                // Sections are packed one after another, so each starts at the number of vertices
                // already added; for example, sections of 3 and 4 vertices start at 0 and 3.
                RenderSection.BaseVertexIndex = static_cast<uint32>(Positions.Num());
                RenderSection.NumVertices = static_cast<uint32>(Desc.Sections[SectionIndex].Vertices.Num());
                RenderSection.MaxBoneInfluences = Desc.Sections[SectionIndex].MaxBoneInfluences;
                MaxInfluences = FMath::Max(MaxInfluences, static_cast<uint32>(RenderSection.MaxBoneInfluences));
                for (const FCharacterVertex& Vertex : Desc.Sections[SectionIndex].Vertices)
                {
                    Positions.Add(Vertex.Position);
                }
                Weights.Append(Built[SectionIndex].Weights.GetData(), Built[SectionIndex].Weights.Num());
            }
            // Kept readable on the CPU, as a mesh marked "Allow CPU Access" is in a packaged game.
            LODData->StaticVertexBuffers.PositionVertexBuffer.Init(Positions, true);
            LODData->StaticVertexBuffers.StaticMeshVertexBuffer.Init(static_cast<uint32>(Positions.Num()), 1, true);
            int32 VertexIndex = 0;
            for (const FCharacterSection& Section : Desc.Sections)
            {
                for (const FCharacterVertex& Vertex : Section.Vertices)
                {
                    const FVector Normal = Vertex.Normal.GetSafeNormal();
                    // Picks an axis that is not close to the normal, so the cross product cannot
                    // shrink to zero; the frame is then X = Helper ^ Normal, Y = Normal ^ X, Z =
                    // Normal.
                    const FVector Helper = FMath::Abs(Normal.Z) < 0.9f ? FVector(0.f, 0.f, 1.f) : FVector(1.f, 0.f, 0.f);
                    const FVector TangentX = (Helper ^ Normal).GetSafeNormal();
                    LODData->StaticVertexBuffers.StaticMeshVertexBuffer.SetVertexTangents(static_cast<uint32>(VertexIndex), TangentX,
                                                                                         Normal ^ TangentX, Normal);
                    ++VertexIndex;
                }
            }
            // Uses the smaller per-stream size when every section fits in it, and the full total
            // otherwise.
            LODData->SkinWeightVertexBuffer.SetMaxBoneInfluences(MaxInfluences <= MAX_INFLUENCES_PER_STREAM ? MAX_INFLUENCES_PER_STREAM : MAX_TOTAL_INFLUENCES);
            LODData->SkinWeightVertexBuffer = Weights;
            LODData->ActiveBoneIndices = LODData->RequiredBones;
        }
#if WITH_EDITORONLY_DATA
        // Editor data holds one imported LOD model, built from the first LOD's required bones.
        if (Desc.Sections.Num() > 0)
        {
            FSkeletalMeshLODModel* Model = new FSkeletalMeshLODModel();
            Mesh->GetImportedModel()->LODModels.Add(Model);
            Model->RequiredBones = RequiredBonesOf(Mesh->RefSkeleton, LODs[0]);
            Model->ActiveBoneIndices = Model->RequiredBones;
            for (int32 SectionIndex = 0; SectionIndex < Desc.Sections.Num(); ++SectionIndex)
            {
                FSkelMeshSection& Section = Model->Sections.AddDefaulted_GetRef();
                Section.MaterialIndex = static_cast<uint16>(SectionIndex);
                Section.BoneMap = Built[SectionIndex].BoneMap;
                // As in the render data, each section starts where the vertices of the earlier
                // sections end.
                Section.BaseVertexIndex = Model->NumVertices;
                Section.MaxBoneInfluences = Desc.Sections[SectionIndex].MaxBoneInfluences;
                for (int32 Index = 0; Index < Desc.Sections[SectionIndex].Vertices.Num(); ++Index)
                {
                    const FCharacterVertex& Vertex = Desc.Sections[SectionIndex].Vertices[Index];
                    FSoftSkinVertex Soft{};
                    Soft.Position = Vertex.Position;
                    const FVector Normal = Vertex.Normal.GetSafeNormal();
                    Soft.TangentZ = FVector4(Normal, 1.f);
                    const FSkinWeightInfo& Info = Built[SectionIndex].Weights[Index];
                    // Copies all MAX_TOTAL_INFLUENCES slots; the unused ones carry the zero
                    // weights set in BuildSection.
                    for (int32 Influence = 0; Influence < MAX_TOTAL_INFLUENCES; ++Influence)
                    {
                        Soft.InfluenceBones[Influence] = Info.InfluenceBones[Influence];
                        Soft.InfluenceWeights[Influence] = Info.InfluenceWeights[Influence];
                    }
                    Section.SoftVertices.Add(Soft);
                }
                Section.NumVertices = Section.SoftVertices.Num();
                Model->NumVertices += static_cast<uint32>(Section.NumVertices);
            }
        }
#endif
    }

}
}

// The mesh and skeleton go into the transient package under fresh names, and the anim instance is
// made inside the component, which holds it as its script instance. Required bones are computed
// last, once the mesh and instance are in place.
FStandInCharacter::FStandInCharacter(const FCharacterDesc& Desc)
{
    BuildSkeletalMesh(Desc, GetTransientPackage(), NAME_None, Skeleton, Mesh, LODs);
    Component = NewObject<USkeletalMeshComponent>();
    Component->SetComponentToWorld(Desc.ComponentToWorld);
    Component->SetSkeletalMesh(Mesh);
    AnimInstance = NewObject<UAnimInstance>(Component);
    Component->AnimScriptInstance = AnimInstance;
    AnimInstance->InitializeAnimation();
    Component->RecalcRequiredBones(Component->PredictedLODLevel);
}

FStandInCharacter::~FStandInCharacter()
{
    // Joins any running worker before marking the objects for destruction, so the worker is no
    // longer using them when they are marked.
    WaitForEvaluation();
    AnimInstance->MarkPendingKill();
    Component->MarkPendingKill();
    Mesh->MarkPendingKill();
    Skeleton->MarkPendingKill();
}

FAnimInstanceProxy& FStandInCharacter::GetProxy() const { return AnimInstance->GetProxyOnAnyThread<FAnimInstanceProxy>(); }

void FStandInCharacter::InstallGraph(FAnimNode_Base* Root, const TArray<FAnimNode_Base*>& Nodes)
{
    check(IsInGameThread());
    // The worker must be joined before the graph is swapped, so the old nodes are out of use;
    // InitializeAnimation then runs initialization again for the new graph.
    WaitForEvaluation();
    check(Root && Nodes.Contains(Root));
    FAnimInstanceProxyStandInAccess::SetGraph(GetProxy(), Root, Nodes);
    AnimInstance->InitializeAnimation();
}

void FStandInCharacter::SetExposedInputs(FAnimNode_Base* Node, TFunction<void(const FAnimationBaseContext&)> Copy)
{
    check(IsInGameThread());
    // Handlers owns the handler, and moving the unique pointer keeps its address, so the pointer
    // given to Node stays valid as long as the character lives.
    TUniquePtr<FExposedValueHandler> Handler = MakeUnique<FExposedValueHandler>();
    FExposedValueHandlerStandInAccess::SetCopy(*Handler, MoveTemp(Copy));
    Node->SetExposedValueHandler(Handler.Get());
    Handlers.Add(MoveTemp(Handler));
}

void FStandInCharacter::PrepareTick(float DeltaSeconds)
{
    check(IsInGameThread());
    WaitForEvaluation();
    // Required bones are recomputed only when the flag was cleared, for example by SetLOD.
    if (!Component->bRequiredBonesUpToDate)
    {
        Component->RecalcRequiredBones(Component->PredictedLODLevel);
    }
    FAnimInstanceProxy& Proxy = GetProxy();
    // Runs on the game thread before any worker starts, so the proxy reads from the game-thread
    // objects here rather than on the worker.
    Proxy.InitializeObjects(AnimInstance);
    Proxy.PreUpdate(AnimInstance, DeltaSeconds);
}

void FStandInCharacter::UpdateGraph() { GetProxy().UpdateAnimation(); }

void FStandInCharacter::Tick(float DeltaSeconds)
{
    PrepareTick(DeltaSeconds);
    UpdateGraph();
}

// The compact pose covers only the required bones; every other bone keeps its reference local
// transform.
void FStandInCharacter::Evaluate()
{
    FAnimInstanceProxy& Proxy = GetProxy();
    FPoseContext Output(&Proxy);
    Proxy.EvaluateAnimation(Output);

    const FReferenceSkeleton& RefSkeleton = Mesh->RefSkeleton;
    const FBoneContainer& Bones = Proxy.GetRequiredBones();
    LocalPose = RefSkeleton.GetRefBonePose();
    for (int32 Index = 0; Index < Output.Pose.GetNumBones(); ++Index)
    {
        // Maps a compact index to a mesh bone index; for example, with required bones {0, 2, 5},
        // compact index 2 writes mesh bone 5.
        LocalPose[Bones.GetBoneIndicesArray()[Index]] = Output.Pose[FCompactPoseBoneIndex(Index)];
    }
    ComponentSpacePose.SetNum(LocalPose.Num());
    // Parents come before children in the reference skeleton, so ComponentSpacePose[Parent] is
    // filled before it is read; multiplying child-local by parent gives the child's
    // component-space transform.
    for (int32 Index = 0; Index < LocalPose.Num(); ++Index)
    {
        const int32 Parent = RefSkeleton.GetParentIndex(Index);
        ComponentSpacePose[Index] = Parent == INDEX_NONE ? LocalPose[Index] : LocalPose[Index] * ComponentSpacePose[Parent];
    }
    // On the worker the pose stays in ComponentSpacePose until WaitForEvaluation joins the thread
    // and copies it; on the game thread it is copied at once.
    if (IsInGameThread())
    {
        FinishEvaluation();
    }
}

// PrepareTick joins any earlier worker, so at most one runs at a time; WaitForEvaluation, directly
// or through another game-thread method, must run before the component's pose is read.
void FStandInCharacter::BeginParallelTick(float DeltaSeconds)
{
    PrepareTick(DeltaSeconds);
    Worker = std::thread([this]() {
        UpdateGraph();
        Evaluate();
    });
}

void FStandInCharacter::WaitForEvaluation()
{
    // Joins and copies only when a worker was started, so a second call, or a call without a
    // parallel tick, does nothing.
    if (Worker.joinable())
    {
        check(IsInGameThread());
        Worker.join();
        FinishEvaluation();
    }
}

void FStandInCharacter::FinishEvaluation() { FAnimInstanceProxyStandInAccess::SetComponentSpaceTransforms(*Component, ComponentSpacePose); }

void FStandInCharacter::SetLOD(int32 LODIndex)
{
    check(IsInGameThread());
    WaitForEvaluation();
    // A new LOD only marks required bones as out of date, and PrepareTick recomputes them on the
    // next tick; setting the same LOD again does nothing.
    if (Component->PredictedLODLevel != LODIndex)
    {
        Component->PredictedLODLevel = LODIndex;
        Component->bRequiredBonesUpToDate = false;
    }
}

void FStandInCharacter::SetComponentToWorld(const FTransform& Transform)
{
    check(IsInGameThread());
    WaitForEvaluation();
    Component->SetComponentToWorld(Transform);
}

int32 FStandInCharacter::GetBoneIndex(FName BoneName) const { return Mesh->RefSkeleton.FindBoneIndex(BoneName); }

FTransform FStandInCharacter::GetComponentSpaceTransform(FName BoneName) const
{
    const int32 Index = GetBoneIndex(BoneName);
    // An unknown name gives INDEX_NONE and fails the check, as does asking before the first
    // Evaluate.
    check(ComponentSpacePose.IsValidIndex(Index));
    return ComponentSpacePose[Index];
}

FTransform FStandInCharacter::GetLocalTransform(FName BoneName) const
{
    const int32 Index = GetBoneIndex(BoneName);
    check(LocalPose.IsValidIndex(Index));
    return LocalPose[Index];
}

USkeletalMesh* MakeSkeletalMeshAsset(const FCharacterDesc& Desc, const FString& AssetPath)
{
    // For example, "/Game/Chars/Hero" gives LastSlash 11 and AssetName "Hero"; a path with no
    // slash, with its only slash at index 0, or ending in a slash fails the check below.
    int32 LastSlash = INDEX_NONE;
    AssetPath.FindLastChar(TEXT('/'), LastSlash);
    const FString AssetName = AssetPath.RightChop(LastSlash + 1);
    check(AssetPath.StartsWith(TEXT("/")) && LastSlash > 0 && !AssetName.IsEmpty());
    UPackage* Package = CreatePackage(*AssetPath);
    // An object with the asset's name must not already exist in the package.
    check(!StaticFindObjectFast(nullptr, Package, FName(*AssetName)));
    USkeleton* Skeleton = nullptr;
    USkeletalMesh* Mesh = nullptr;
    TArray<FCharacterLOD> LODs;
    BuildSkeletalMesh(Desc, Package, FName(*AssetName), Skeleton, Mesh, LODs);
    return Mesh;
}

void CreateEngine()
{
    check(IsInGameThread());
    // Does nothing when GEngine already exists.
    if (!GEngine)
    {
        GEngine = NewObject<UEngine>();
    }
}

void DestroyEngine()
{
    check(IsInGameThread());
    if (GEngine)
    {
#if WITH_EDITOR
        // When the engine is also the editor, its play session is ended and GEditor is cleared
        // before the engine is marked, so neither global is left pointing at it.
        if (GEditor == GEngine)
        {
            GEditor->EndPlayMap();
            GEditor = nullptr;
        }
#endif
        GEngine->MarkPendingKill();
        GEngine = nullptr;
    }
}

TArray<FScreenMessageString> GetOnScreenDebugMessages()
{
    TArray<FScreenMessageString> Result;
    if (!GEngine)
    {
        return Result;
    }
    // Keyed messages come first, in ascending key order, then unkeyed ones in array order; for
    // example, keys 7 and 2 plus one unkeyed message give key 2, key 7, then the unkeyed one.
    TArray<int32> Keys;
    for (const auto& Pair : FEngineStandInAccess::Keyed(*GEngine))
    {
        Keys.Add(Pair.Key);
    }
    Keys.Sort();
    for (int32 Key : Keys)
    {
        Result.Add(*FEngineStandInAccess::Keyed(*GEngine).Find(Key));
    }
    for (const FScreenMessageString& Message : FEngineStandInAccess::Unkeyed(*GEngine))
    {
        Result.Add(Message);
    }
    return Result;
}

void TickOnScreenDebugMessages(float DeltaSeconds)
{
    if (!GEngine)
    {
        return;
    }
    TMap<int32, FScreenMessageString>& Keyed = FEngineStandInAccess::Keyed(*GEngine);
    // Expired keys are collected first and removed afterwards, so the map does not change while it
    // is being iterated.
    TArray<int32> Expired;
    for (auto& Pair : Keyed)
    {
        // A message is dropped once its shown time reaches TimeToDisplay; for example, with
        // TimeToDisplay 2 and ticks of 0.5, it survives three ticks and goes on the fourth.
        Pair.Value.CurrentTimeDisplayed += DeltaSeconds;
        if (Pair.Value.CurrentTimeDisplayed >= Pair.Value.TimeToDisplay)
        {
            Expired.Add(Pair.Key);
        }
    }
    for (int32 Key : Expired)
    {
        Keyed.Remove(Key);
    }
    TArray<FScreenMessageString>& Unkeyed = FEngineStandInAccess::Unkeyed(*GEngine);
    // Walks backwards so that RemoveAt shifts only elements that have already been visited.
    for (int32 Index = Unkeyed.Num() - 1; Index >= 0; --Index)
    {
        Unkeyed[Index].CurrentTimeDisplayed += DeltaSeconds;
        if (Unkeyed[Index].CurrentTimeDisplayed >= Unkeyed[Index].TimeToDisplay)
        {
            Unkeyed.RemoveAt(Index);
        }
    }
}

}
