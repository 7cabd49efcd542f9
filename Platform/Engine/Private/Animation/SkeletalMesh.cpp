/*
 * Implements the skeletal mesh and the skeleton's mesh merge and name-based index mapping, plus
 * CPU-side vertex buffers for positions, tangents with UVs, and skin weights. The merge checks
 * that the hierarchies agree before changing anything, then adds the mesh's missing bones through
 * a reference skeleton modifier. Each buffer sizes its arrays in Init. Readers check the
 * CPU-access flag and the bounds, while writers check only the bounds.
 */
#include "Engine/SkeletalMesh.h"

#include "Animation/Skeleton.h"
#include "Rendering/SkeletalMeshModel.h"
#include "Rendering/SkeletalMeshRenderData.h"

USkeletalMesh::USkeletalMesh()
{
#if WITH_EDITORONLY_DATA
    // The imported model exists only in builds with editor-only data.
    ImportedModel = MakeUnique<FSkeletalMeshModel>();
#endif
}

USkeletalMesh::~USkeletalMesh() = default;

// Replaces any render data created earlier.
void USkeletalMesh::AllocateResourceForRendering() { SkeletalMeshRenderData = MakeUnique<FSkeletalMeshRenderData>(); }

bool USkeleton::MergeAllBonesToBoneTree(const USkeletalMesh* InSkelMesh, bool bShowProgress)
{
    if (!InSkelMesh)
    {
        return false;
    }
    const FReferenceSkeleton& MeshRef = InSkelMesh->RefSkeleton;
    // Every mesh bone already in the skeleton must hang under the same parent.
    for (int32 MeshIndex = 0; MeshIndex < MeshRef.GetRawBoneNum(); ++MeshIndex)
    {
        const int32 SkeletonIndex = ReferenceSkeleton.FindRawBoneIndex(MeshRef.GetBoneName(MeshIndex));
        if (SkeletonIndex == INDEX_NONE)
        {
            continue;
        }
        const int32 MeshParent = MeshRef.GetRawParentIndex(MeshIndex);
        const int32 SkeletonParent = ReferenceSkeleton.GetRawParentIndex(SkeletonIndex);
        const FName MeshParentName = MeshParent == INDEX_NONE ? NAME_None : MeshRef.GetBoneName(MeshParent);
        const FName SkeletonParentName = SkeletonParent == INDEX_NONE ? NAME_None : ReferenceSkeleton.GetBoneName(SkeletonParent);
        if (MeshParentName != SkeletonParentName)
        {
            return false;
        }
    }
    // The modifier rebuilds the final skeleton data when it is destroyed, at the end of this
    // function.
    FReferenceSkeletonModifier Modifier(ReferenceSkeleton, this);
    for (int32 MeshIndex = 0; MeshIndex < MeshRef.GetRawBoneNum(); ++MeshIndex)
    {
        const FMeshBoneInfo& Info = MeshRef.GetRawRefBoneInfo()[MeshIndex];
        if (Modifier.FindBoneIndex(Info.Name) != INDEX_NONE)
        {
            continue;
        }
        // The parent is translated from a mesh index to a skeleton index by its name.
        const int32 ParentIndex = Info.ParentIndex == INDEX_NONE ? INDEX_NONE : Modifier.FindBoneIndex(MeshRef.GetBoneName(Info.ParentIndex));
#if WITH_EDITORONLY_DATA
        // The export name comes from editor-only data when it exists, otherwise from the bone
        // name.
        const FString ExportName = Info.ExportName;
#else
        const FString ExportName = Info.Name.ToString();
#endif
        Modifier.Add(FMeshBoneInfo(Info.Name, ExportName, ParentIndex), MeshRef.GetRawRefBonePose()[MeshIndex]);
    }
    // Also returns true when every bone was already present and nothing was added.
    return true;
}

int32 USkeleton::GetSkeletonBoneIndexFromMeshBoneIndex(const USkeletalMesh* InSkelMesh, const int32 MeshBoneIndex) const
{
    check(InSkelMesh && InSkelMesh->RefSkeleton.IsValidIndex(MeshBoneIndex));
    // Matches by name and yields INDEX_NONE when the skeleton lacks the bone.
    return ReferenceSkeleton.FindBoneIndex(InSkelMesh->RefSkeleton.GetBoneName(MeshBoneIndex));
}

int32 USkeleton::GetMeshBoneIndexFromSkeletonBoneIndex(const USkeletalMesh* InSkelMesh, const int32 SkeletonBoneIndex) const
{
    check(InSkelMesh && ReferenceSkeleton.IsValidIndex(SkeletonBoneIndex));
    // Matches by name and yields INDEX_NONE when the mesh lacks the bone.
    return InSkelMesh->RefSkeleton.FindBoneIndex(ReferenceSkeleton.GetBoneName(SkeletonBoneIndex));
}

void FSkeletalMeshLODRenderData::GetSectionFromVertexIndex(int32 InVertIndex, int32& OutSectionIndex, int32& OutVertIndex) const
{
    // If no section contains the vertex, both outputs stay 0, the same as the first vertex of
    // section 0. With sections at base 0 (10 vertices) and base 10 (5 vertices), vertex 12 gives
    // section 1, vertex 2.
    OutSectionIndex = 0;
    OutVertIndex = 0;
    for (int32 SectionIndex = 0; SectionIndex < RenderSections.Num(); ++SectionIndex)
    {
        const FSkelMeshRenderSection& Section = RenderSections[SectionIndex];
        if (InVertIndex >= static_cast<int32>(Section.BaseVertexIndex) &&
            InVertIndex < static_cast<int32>(Section.BaseVertexIndex + Section.NumVertices))
        {
            OutSectionIndex = SectionIndex;
            OutVertIndex = InVertIndex - static_cast<int32>(Section.BaseVertexIndex);
            return;
        }
    }
}

void FPositionVertexBuffer::Init(uint32 InNumVertices, bool bInNeedsCPUAccess)
{
    NumVertices = InNumVertices;
    bNeedsCPUAccess = bInNeedsCPUAccess;
    Positions.Reset();
    // Positions start default-constructed; the caller fills them through VertexPosition.
    Positions.SetNum(static_cast<int32>(InNumVertices));
}

void FPositionVertexBuffer::Init(const TArray<FVector>& InPositions, bool bInNeedsCPUAccess)
{
    NumVertices = static_cast<uint32>(InPositions.Num());
    bNeedsCPUAccess = bInNeedsCPUAccess;
    Positions = InPositions;
}

FVector& FPositionVertexBuffer::VertexPosition(uint32 VertexIndex)
{
    // The writable accessor checks only the bounds, not CPU access.
    check(VertexIndex < NumVertices);
    return Positions[static_cast<int32>(VertexIndex)];
}

const FVector& FPositionVertexBuffer::VertexPosition(uint32 VertexIndex) const
{
    // Without CPU access the engine has released the data after uploading it.
    check(bNeedsCPUAccess);
    check(VertexIndex < NumVertices);
    return Positions[static_cast<int32>(VertexIndex)];
}

void FStaticMeshVertexBuffer::Init(uint32 InNumVertices, uint32 InNumTexCoords, bool bInNeedsCPUAccess)
{
    NumVertices = InNumVertices;
    NumTexCoords = InNumTexCoords;
    bNeedsCPUAccess = bInNeedsCPUAccess;
    TangentX.Reset();
    TangentZ.Reset();
    UVs.Reset();
    TangentX.SetNum(static_cast<int32>(InNumVertices));
    TangentZ.SetNum(static_cast<int32>(InNumVertices));
    // UVs are interleaved per vertex at VertexIndex * NumTexCoords + UVIndex; with 2 channels,
    // vertex 3 channel 1 is entry 7.
    UVs.SetNum(static_cast<int32>(InNumVertices * InNumTexCoords));
}

void FStaticMeshVertexBuffer::CheckReadable(uint32 VertexIndex) const
{
    check(bNeedsCPUAccess);
    check(VertexIndex < NumVertices);
}

FVector4 FStaticMeshVertexBuffer::VertexTangentX(uint32 VertexIndex) const
{
    CheckReadable(VertexIndex);
    return TangentX[static_cast<int32>(VertexIndex)];
}

FVector FStaticMeshVertexBuffer::VertexTangentY(uint32 VertexIndex) const
{
    CheckReadable(VertexIndex);
    const FVector4& X = TangentX[static_cast<int32>(VertexIndex)];
    const FVector4& Z = TangentZ[static_cast<int32>(VertexIndex)];
    // Rebuilds the bitangent as (Z cross X) scaled by the sign that SetVertexTangents stored in
    // Z.W.
    return (FVector(Z.X, Z.Y, Z.Z) ^ FVector(X.X, X.Y, X.Z)) * Z.W;
}

FVector4 FStaticMeshVertexBuffer::VertexTangentZ(uint32 VertexIndex) const
{
    CheckReadable(VertexIndex);
    return TangentZ[static_cast<int32>(VertexIndex)];
}

void FStaticMeshVertexBuffer::SetVertexTangents(uint32 VertexIndex, FVector X, FVector Y, FVector Z)
{
    check(VertexIndex < NumVertices);
    // The binormal's sign goes into W, as the packed format stores it.
    const float Sign = ((Z ^ X) | Y) < 0.f ? -1.f : 1.f;
    TangentX[static_cast<int32>(VertexIndex)] = FVector4(X, 0.f);
    TangentZ[static_cast<int32>(VertexIndex)] = FVector4(Z, Sign);
}

FVector2D FStaticMeshVertexBuffer::GetVertexUV(uint32 VertexIndex, uint32 UVIndex) const
{
    CheckReadable(VertexIndex);
    check(UVIndex < NumTexCoords);
    return UVs[static_cast<int32>(VertexIndex * NumTexCoords + UVIndex)];
}

void FStaticMeshVertexBuffer::SetVertexUV(uint32 VertexIndex, uint32 UVIndex, const FVector2D& Vec2D)
{
    check(VertexIndex < NumVertices && UVIndex < NumTexCoords);
    UVs[static_cast<int32>(VertexIndex * NumTexCoords + UVIndex)] = Vec2D;
}

FSkinWeightVertexBuffer& FSkinWeightVertexBuffer::operator=(const TArray<FSkinWeightInfo>& InWeights)
{
    Weights = InWeights;
    return *this;
}

void FSkinWeightVertexBuffer::SetMaxBoneInfluences(uint32 InMaxBoneInfluences)
{
    // Accepts 1 to MAX_TOTAL_INFLUENCES inclusive.
    check(InMaxBoneInfluences > 0 && InMaxBoneInfluences <= MAX_TOTAL_INFLUENCES);
    MaxBoneInfluences = InMaxBoneInfluences;
}

void FSkinWeightVertexBuffer::CheckReadable(uint32 VertexIndex, uint32 InfluenceIndex) const
{
    check(bNeedsCPUAccess);
    check(VertexIndex < GetNumVertices());
    check(InfluenceIndex < MaxBoneInfluences);
}

uint32 FSkinWeightVertexBuffer::GetBoneIndex(uint32 VertexIndex, uint32 InfluenceIndex) const
{
    CheckReadable(VertexIndex, InfluenceIndex);
    return Weights[static_cast<int32>(VertexIndex)].InfluenceBones[InfluenceIndex];
}

uint8 FSkinWeightVertexBuffer::GetBoneWeight(uint32 VertexIndex, uint32 InfluenceIndex) const
{
    CheckReadable(VertexIndex, InfluenceIndex);
    return Weights[static_cast<int32>(VertexIndex)].InfluenceWeights[InfluenceIndex];
}

FSkinWeightInfo FSkinWeightVertexBuffer::GetVertexSkinWeights(uint32 VertexIndex) const
{
    // Checks influence 0, so it also requires MaxBoneInfluences to be at least 1.
    CheckReadable(VertexIndex, 0);
    return Weights[static_cast<int32>(VertexIndex)];
}

void FSkinWeightVertexBuffer::GetSkinWeights(TArray<FSkinWeightInfo>& OutVertices) const
{
    check(bNeedsCPUAccess);
    OutVertices = Weights;
}

#if WITH_EDITOR
void FSkeletalMeshLODModel::GetVertices(TArray<FSoftSkinVertex>& Vertices) const
{
    // Concatenates the sections' soft vertices in section order, after discarding earlier
    // contents.
    Vertices.Reset();
    for (const FSkelMeshSection& Section : Sections)
    {
        Vertices.Append(Section.SoftVertices.GetData(), Section.SoftVertices.Num());
    }
}

int32 FSkeletalMeshLODModel::GetMaxBoneInfluences() const
{
    // Gives 0 when there are no sections.
    int32 Max = 0;
    for (const FSkelMeshSection& Section : Sections)
    {
        Max = FMath::Max(Max, Section.MaxBoneInfluences);
    }
    return Max;
}
#endif
