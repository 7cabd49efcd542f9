// The built-in mannequin: engine bone names, proportions, mirrored sides, an A-pose that the UE5
// calibration offsets turn back into its T-pose, and skinned feet in both builds' mesh data.
#include "StandIn/AnimHooks.h"

#include "Engine/SkeletalMesh.h"
#include "EngineTestHelpers.h"
#include "MathTestHelpers.h"
#include "Rendering/SkeletalMeshModel.h"
#include "Rendering/SkeletalMeshRenderData.h"

#include <gtest/gtest.h>

namespace
{
// Reflects a point across the XZ plane by negating Y, which maps left-side positions onto
// right-side ones.
FVector Mirror(const FVector& V) { return FVector(V.X, -V.Y, V.Z); }

// Composes each bone's local transform with its parent's already-built component transform. This
// relies on parents preceding children in Desc.Bones, because only earlier indices are searched. A
// bone with no earlier parent keeps its local transform as if it were a root.
TArray<FTransform> ComponentSpaceOf(const UE::StandIn::FCharacterDesc& Desc, const TArray<FTransform>& Local)
{
    TArray<FTransform> Result;
    for (int32 Index = 0; Index < Desc.Bones.Num(); ++Index)
    {
        int32 Parent = INDEX_NONE;
        // If two earlier bones carry the parent's name, the later one is used.
        for (int32 Other = 0; Other < Index; ++Other)
        {
            if (Desc.Bones[Other].Name == Desc.Bones[Index].ParentName)
            {
                Parent = Other;
            }
        }
        Result.Add(Parent == INDEX_NONE ? Local[Index] : Local[Index] * Result[Parent]);
    }
    return Result;
}

// Linear search by bone name. Returns INDEX_NONE when no bone matches.
int32 IndexOf(const UE::StandIn::FCharacterDesc& Desc, const TCHAR* Name)
{
    for (int32 Index = 0; Index < Desc.Bones.Num(); ++Index)
    {
        if (Desc.Bones[Index].Name == FName(Name))
        {
            return Index;
        }
    }
    return INDEX_NONE;
}

// The calibration node's rule: local rotation D becomes D * Q, Q from the offset rotator.
struct FOffset
{
    const TCHAR* Bone;
    FRotator Offset;
};
const FOffset UE5Offsets[] = {
    {TEXT("clavicle_l"), FRotator(15.f, 0.f, 0.f)},  {TEXT("clavicle_r"), FRotator(15.f, 0.f, 0.f)},
    {TEXT("upperarm_l"), FRotator(40.f, 0.f, 0.f)},  {TEXT("upperarm_r"), FRotator(40.f, 0.f, 0.f)},
    {TEXT("lowerarm_l"), FRotator(0.f, -40.f, 0.f)}, {TEXT("lowerarm_r"), FRotator(0.f, -40.f, 0.f)},
    {TEXT("thigh_l"), FRotator(-3.f, 0.f, -5.f)},    {TEXT("thigh_r"), FRotator(-3.f, 0.f, -5.f)},
};

class Mannequin : public ::testing::Test
{
protected:
    // APose gathers the local transforms stored in Desc, which are the transforms a character
    // built from Desc starts with.
    Mannequin() : Desc(UE::StandIn::MakeMannequin()), TPose(UE::StandIn::GetMannequinTPose())
    {
        for (const UE::StandIn::FCharacterBone& Bone : Desc.Bones)
        {
            APose.Add(Bone.LocalTransform);
        }
    }
    FVector TPosition(const TCHAR* Name) { return UE::StandIn::GetMannequinTPoseComponentSpace()[IndexOf(Desc, Name)].GetTranslation(); }

    UE::StandIn::FCharacterDesc Desc;
    TArray<FTransform> TPose;
    TArray<FTransform> APose;
};
}

TEST_F(Mannequin, HasTheEngineBoneNamesAndHumanProportions)
{
    for (const TCHAR* Name : {TEXT("root"), TEXT("pelvis"), TEXT("spine_01"), TEXT("spine_02"), TEXT("spine_03"), TEXT("clavicle_l"), TEXT("upperarm_l"),
                              TEXT("lowerarm_l"), TEXT("hand_l"), TEXT("index_01_l"), TEXT("clavicle_r"), TEXT("hand_r"), TEXT("neck_01"), TEXT("head"),
                              TEXT("thigh_l"), TEXT("calf_l"), TEXT("foot_l"), TEXT("ball_l"), TEXT("thigh_r"), TEXT("ball_r")})
    {
        EXPECT_NE(IndexOf(Desc, Name), INDEX_NONE) << TCHAR_TO_UTF8(Name);
    }
    // Heights are in centimetres: pelvis near 95, head near 160 and ball below 5. The left hand
    // lies past -60 on Y, so the left side is negative Y, and the ball lies ahead of the foot on
    // X.
    EXPECT_NEAR(TPosition(TEXT("pelvis")).Z, 95.f, 3.f);
    EXPECT_NEAR(TPosition(TEXT("head")).Z, 160.f, 10.f);
    EXPECT_LT(TPosition(TEXT("ball_l")).Z, 5.f);
    EXPECT_LT(TPosition(TEXT("hand_l")).Y, -60.f);
    EXPECT_GT(TPosition(TEXT("ball_l")).X, TPosition(TEXT("foot_l")).X);
}

TEST_F(Mannequin, RightSideMirrorsTheLeftWithNegatedMirroredAxes)
{
    const TArray<FTransform> TPoseCS = UE::StandIn::GetMannequinTPoseComponentSpace();
    for (const TCHAR* Left : {TEXT("clavicle_l"), TEXT("upperarm_l"), TEXT("lowerarm_l"), TEXT("hand_l"), TEXT("thigh_l"), TEXT("calf_l"), TEXT("foot_l")})
    {
        FString Right(Left);
        Right = Right.Replace(TEXT("_l"), TEXT("_r"));
        const FTransform& L = TPoseCS[IndexOf(Desc, Left)];
        const FTransform& R = TPoseCS[IndexOf(Desc, *Right)];
        // Right translations are left ones with Y negated. The right X and Z axes are the mirrored
        // left axes, negated.
        EXPECT_VECTOR_NEAR(R.GetTranslation(), Mirror(L.GetTranslation()), 1e-4f) << TCHAR_TO_UTF8(Left);
        EXPECT_VECTOR_NEAR(R.GetRotation().GetAxisX(), -Mirror(L.GetRotation().GetAxisX()), 1e-5f) << TCHAR_TO_UTF8(Left);
        EXPECT_VECTOR_NEAR(R.GetRotation().GetAxisZ(), -Mirror(L.GetRotation().GetAxisZ()), 1e-5f) << TCHAR_TO_UTF8(Left);
    }
}

TEST_F(Mannequin, UE5CalibrationOffsetsTurnTheAPoseIntoTheTPose)
{
    // Only the listed bones' rotations change, each multiplied on the right by its offset as D *
    // Q. Translations keep their A-pose values.
    TArray<FTransform> Calibrated = APose;
    for (const FOffset& Offset : UE5Offsets)
    {
        const int32 Index = IndexOf(Desc, Offset.Bone);
        Calibrated[Index].SetRotation(APose[Index].GetRotation() * Offset.Offset.Quaternion());
    }
    // Both poses are compared in component space, so a wrong offset on a parent also shows up in
    // every child below it.
    const TArray<FTransform> CalibratedCS = ComponentSpaceOf(Desc, Calibrated);
    const TArray<FTransform> TPoseCS = ComponentSpaceOf(Desc, TPose);
    for (int32 Index = 0; Index < Desc.Bones.Num(); ++Index)
    {
        EXPECT_ROTATION_NEAR(CalibratedCS[Index].GetRotation(), TPoseCS[Index].GetRotation(), 1e-4f) << Utf8(Desc.Bones[Index].Name.ToString());
        EXPECT_VECTOR_NEAR(CalibratedCS[Index].GetTranslation(), TPoseCS[Index].GetTranslation(), 1e-3f) << Utf8(Desc.Bones[Index].Name.ToString());
    }
}

TEST_F(Mannequin, APoseHasTheArmsDownAndStaysSymmetric)
{
    const TArray<FTransform> APoseCS = ComponentSpaceOf(Desc, APose);
    const FVector HandL = APoseCS[IndexOf(Desc, TEXT("hand_l"))].GetTranslation();
    const FVector HandR = APoseCS[IndexOf(Desc, TEXT("hand_r"))].GetTranslation();
    // The A-pose hand must hang more than 20 cm below the T-pose hand and mirror the right hand.
    EXPECT_LT(HandL.Z, TPosition(TEXT("hand_l")).Z - 20.f);
    EXPECT_VECTOR_NEAR(HandR, Mirror(HandL), 1e-3f);
    // The reference pose a character gets is the A-pose.
    UE::StandIn::FStandInCharacter Character(Desc);
    Character.Tick(0.f);
    Character.Evaluate();
    // A character built from Desc must evaluate hand_l to the same place the A-pose composed here
    // gives.
    EXPECT_VECTOR_NEAR(Character.GetComponentSpaceTransform(FName(TEXT("hand_l"))).GetTranslation(), HandL, 1e-3f);
}

TEST_F(Mannequin, FeetAreSkinnedInTheRenderDataOfEveryBuild)
{
    UE::StandIn::FStandInCharacter Character(Desc);
    const FSkeletalMeshRenderData* RenderData = Character.GetMesh()->GetResourceForRendering();
    ASSERT_NE(RenderData, nullptr);
    // Render data must hold two LODs. The skinning checks use LOD 0, and the last check uses LOD
    // 1.
    ASSERT_EQ(RenderData->LODRenderData.Num(), 2);
    const FSkeletalMeshLODRenderData& LOD = RenderData->LODRenderData[0];
    const int32 Foot = Character.GetBoneIndex(FName(TEXT("foot_l")));
    const int32 Ball = Character.GetBoneIndex(FName(TEXT("ball_l")));
    const int32 Pelvis = Character.GetBoneIndex(FName(TEXT("pelvis")));
    int32 LeftFootVertices = 0;
    bool bBodySectionWithoutFeet = false;
    for (const FSkelMeshRenderSection& Section : LOD.RenderSections)
    {
        const bool bHasFoot = Section.BoneMap.Contains(static_cast<FBoneIndexType>(Foot));
        // Set once any section uses the pelvis but not foot_l, which shows the body is split into
        // more than one section.
        bBodySectionWithoutFeet |= Section.BoneMap.Contains(static_cast<FBoneIndexType>(Pelvis)) && !bHasFoot;
        // Skin-buffer bone indices are local to the section and go through BoneMap to become mesh
        // bones. The first weighted influence on foot_l or ball_l counts the vertex, and the break
        // stops one vertex from being counted twice.
        for (uint32 Vertex = Section.BaseVertexIndex; Vertex < Section.BaseVertexIndex + Section.NumVertices; ++Vertex)
        {
            for (int32 Influence = 0; Influence < Section.MaxBoneInfluences; ++Influence)
            {
                const int32 MeshBone = Section.BoneMap[LOD.SkinWeightVertexBuffer.GetBoneIndex(Vertex, Influence)];
                if (LOD.SkinWeightVertexBuffer.GetBoneWeight(Vertex, Influence) > 0 && (MeshBone == Foot || MeshBone == Ball))
                {
                    ++LeftFootVertices;
                    const FVector Position = LOD.StaticVertexBuffers.PositionVertexBuffer.VertexPosition(Vertex);
                    // Every left-foot vertex must sit below 15 cm on the negative Y side with a
                    // unit-length normal.
                    EXPECT_LT(Position.Z, 15.f);
                    EXPECT_LT(Position.Y, 0.f);
                    const FVector4 Normal = LOD.StaticVertexBuffers.StaticMeshVertexBuffer.VertexTangentZ(Vertex);
                    EXPECT_NEAR(FVector(Normal.X, Normal.Y, Normal.Z).Size(), 1.f, 1e-4f);
                    break;
                }
            }
        }
    }
    // Left-foot vertices are counted over all sections of LOD 0.
    EXPECT_GE(LeftFootVertices, 24);
    EXPECT_TRUE(bBodySectionWithoutFeet);
    // LOD 1's required bones must leave out ball_l, which the LOD bone-reference test also relies
    // on.
    EXPECT_FALSE(RenderData->LODRenderData[1].RequiredBones.Contains(static_cast<FBoneIndexType>(Ball)));
}

#if WITH_EDITORONLY_DATA
// Present only with editor data. The single imported LOD must match render LOD 0 section by
// section, and render vertices sit at BaseVertexIndex plus the section-local index.
TEST_F(Mannequin, ImportedModelHoldsTheSameSkinnedVertices)
{
    UE::StandIn::FStandInCharacter Character(Desc);
    const FSkeletalMeshModel* Model = Character.GetMesh()->GetImportedModel();
    ASSERT_NE(Model, nullptr);
    ASSERT_EQ(Model->LODModels.Num(), 1);
    const FSkeletalMeshLODRenderData& Render = Character.GetMesh()->GetResourceForRendering()->LODRenderData[0];
    const FSkeletalMeshLODModel& LOD = Model->LODModels[0];
    ASSERT_EQ(LOD.Sections.Num(), Render.RenderSections.Num());
    for (int32 SectionIndex = 0; SectionIndex < LOD.Sections.Num(); ++SectionIndex)
    {
        const FSkelMeshSection& Section = LOD.Sections[SectionIndex];
        const FSkelMeshRenderSection& RenderSection = Render.RenderSections[SectionIndex];
        ASSERT_EQ(Section.SoftVertices.Num(), RenderSection.GetNumVertices());
        EXPECT_EQ(Section.BoneMap, RenderSection.BoneMap);
        for (int32 Vertex = 0; Vertex < Section.SoftVertices.Num(); ++Vertex)
        {
            const uint32 RenderVertex = RenderSection.BaseVertexIndex + static_cast<uint32>(Vertex);
            EXPECT_VECTOR_NEAR(Section.SoftVertices[Vertex].Position, Render.StaticVertexBuffers.PositionVertexBuffer.VertexPosition(RenderVertex), 1e-6f);
            for (int32 Influence = 0; Influence < Section.MaxBoneInfluences; ++Influence)
            {
                // Bone indices are compared raw, since both sides hold section-local values, and
                // weights are compared exactly.
                EXPECT_EQ(Section.SoftVertices[Vertex].InfluenceBones[Influence], Render.SkinWeightVertexBuffer.GetBoneIndex(RenderVertex, Influence));
                EXPECT_EQ(Section.SoftVertices[Vertex].InfluenceWeights[Influence], Render.SkinWeightVertexBuffer.GetBoneWeight(RenderVertex, Influence));
            }
        }
    }
}
#endif
