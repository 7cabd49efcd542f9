#include "StandIn/AnimHooks.h"

// The built-in mannequin, from our own measurements. Positions are centimetres in component space
// with the character standing at the origin facing +X, +Y to its right, +Z up. Each bone's local X
// axis runs along the bone. A right-side bone's axes are the negated mirror images of its left
// partner's, so that the same local rotation moves both limbs as mirror images.

namespace UE::StandIn
{
namespace
{
enum class EFrame : uint8
{
    Root,
    Center,
    ArmL,
    ArmR,
    LegL,
    LegR,
    FootL,
    FootR,
};

struct FMannequinBone
{
    const TCHAR* Name;
    const TCHAR* Parent;
    FVector Position;
    EFrame Frame;
};

// T-pose. Left is -Y.
const FMannequinBone MannequinBones[] = {
    {TEXT("root"), nullptr, FVector(0.f, 0.f, 0.f), EFrame::Root},
    {TEXT("pelvis"), TEXT("root"), FVector(0.f, 0.f, 95.f), EFrame::Center},
    {TEXT("spine_01"), TEXT("pelvis"), FVector(0.f, 0.f, 105.f), EFrame::Center},
    {TEXT("spine_02"), TEXT("spine_01"), FVector(0.f, 0.f, 118.f), EFrame::Center},
    {TEXT("spine_03"), TEXT("spine_02"), FVector(0.f, 0.f, 132.f), EFrame::Center},
    {TEXT("clavicle_l"), TEXT("spine_03"), FVector(2.f, -3.f, 145.f), EFrame::ArmL},
    {TEXT("upperarm_l"), TEXT("clavicle_l"), FVector(0.f, -18.f, 145.f), EFrame::ArmL},
    {TEXT("upperarm_twist_01_l"), TEXT("upperarm_l"), FVector(0.f, -32.f, 145.f), EFrame::ArmL},
    {TEXT("lowerarm_l"), TEXT("upperarm_l"), FVector(0.f, -46.f, 145.f), EFrame::ArmL},
    {TEXT("lowerarm_twist_01_l"), TEXT("lowerarm_l"), FVector(0.f, -60.f, 145.f), EFrame::ArmL},
    {TEXT("hand_l"), TEXT("lowerarm_l"), FVector(0.f, -72.f, 145.f), EFrame::ArmL},
    {TEXT("index_01_l"), TEXT("hand_l"), FVector(3.f, -81.f, 145.f), EFrame::ArmL},
    {TEXT("clavicle_r"), TEXT("spine_03"), FVector(2.f, 3.f, 145.f), EFrame::ArmR},
    {TEXT("upperarm_r"), TEXT("clavicle_r"), FVector(0.f, 18.f, 145.f), EFrame::ArmR},
    {TEXT("upperarm_twist_01_r"), TEXT("upperarm_r"), FVector(0.f, 32.f, 145.f), EFrame::ArmR},
    {TEXT("lowerarm_r"), TEXT("upperarm_r"), FVector(0.f, 46.f, 145.f), EFrame::ArmR},
    {TEXT("lowerarm_twist_01_r"), TEXT("lowerarm_r"), FVector(0.f, 60.f, 145.f), EFrame::ArmR},
    {TEXT("hand_r"), TEXT("lowerarm_r"), FVector(0.f, 72.f, 145.f), EFrame::ArmR},
    {TEXT("index_01_r"), TEXT("hand_r"), FVector(3.f, 81.f, 145.f), EFrame::ArmR},
    {TEXT("neck_01"), TEXT("spine_03"), FVector(0.f, 0.f, 150.f), EFrame::Center},
    {TEXT("head"), TEXT("neck_01"), FVector(1.f, 0.f, 160.f), EFrame::Center},
    {TEXT("thigh_l"), TEXT("pelvis"), FVector(0.f, -10.f, 92.f), EFrame::LegL},
    {TEXT("thigh_twist_01_l"), TEXT("thigh_l"), FVector(0.f, -10.f, 71.f), EFrame::LegL},
    {TEXT("calf_l"), TEXT("thigh_l"), FVector(0.f, -10.f, 50.f), EFrame::LegL},
    {TEXT("foot_l"), TEXT("calf_l"), FVector(0.f, -10.f, 8.f), EFrame::FootL},
    {TEXT("ball_l"), TEXT("foot_l"), FVector(13.f, -10.f, 2.f), EFrame::FootL},
    {TEXT("thigh_r"), TEXT("pelvis"), FVector(0.f, 10.f, 92.f), EFrame::LegR},
    {TEXT("thigh_twist_01_r"), TEXT("thigh_r"), FVector(0.f, 10.f, 71.f), EFrame::LegR},
    {TEXT("calf_r"), TEXT("thigh_r"), FVector(0.f, 10.f, 50.f), EFrame::LegR},
    {TEXT("foot_r"), TEXT("calf_r"), FVector(0.f, 10.f, 8.f), EFrame::FootR},
    {TEXT("ball_r"), TEXT("foot_r"), FVector(13.f, 10.f, 2.f), EFrame::FootR},
};

// The local rotation offsets (Pitch, Yaw, Roll in degrees) that turn this mannequin's A-pose into
// its T-pose, the same for both sides: the UE5 Manny/Quinn calibration preset.
struct FMannequinOffset
{
    const TCHAR* Bone;
    FRotator Offset;
};
const FMannequinOffset APoseOffsets[] = {
    {TEXT("clavicle_l"), FRotator(15.f, 0.f, 0.f)},  {TEXT("clavicle_r"), FRotator(15.f, 0.f, 0.f)},
    {TEXT("upperarm_l"), FRotator(40.f, 0.f, 0.f)},  {TEXT("upperarm_r"), FRotator(40.f, 0.f, 0.f)},
    {TEXT("lowerarm_l"), FRotator(0.f, -40.f, 0.f)}, {TEXT("lowerarm_r"), FRotator(0.f, -40.f, 0.f)},
    {TEXT("thigh_l"), FRotator(-3.f, 0.f, -5.f)},    {TEXT("thigh_r"), FRotator(-3.f, 0.f, -5.f)},
};

// The rotation whose local X, Y and Z axes point along the given (orthonormal, right-handed) axes.
FQuat QuatFromAxes(const FVector& X, const FVector& Y, const FVector& Z)
{
    // Rotation matrix with the axes as columns: M[row][col].
    const float M00 = X.X, M01 = Y.X, M02 = Z.X;
    const float M10 = X.Y, M11 = Y.Y, M12 = Z.Y;
    const float M20 = X.Z, M21 = Y.Z, M22 = Z.Z;
    const float Trace = M00 + M11 + M22;
    FQuat Q;
    if (Trace > 0.f)
    {
        const float S = FMath::Sqrt(Trace + 1.f) * 2.f;
        Q = FQuat((M21 - M12) / S, (M02 - M20) / S, (M10 - M01) / S, 0.25f * S);
    }
    else if (M00 > M11 && M00 > M22)
    {
        const float S = FMath::Sqrt(1.f + M00 - M11 - M22) * 2.f;
        Q = FQuat(0.25f * S, (M01 + M10) / S, (M02 + M20) / S, (M21 - M12) / S);
    }
    else if (M11 > M22)
    {
        const float S = FMath::Sqrt(1.f + M11 - M00 - M22) * 2.f;
        Q = FQuat((M01 + M10) / S, 0.25f * S, (M12 + M21) / S, (M02 - M20) / S);
    }
    else
    {
        const float S = FMath::Sqrt(1.f + M22 - M00 - M11) * 2.f;
        Q = FQuat((M02 + M20) / S, (M12 + M21) / S, 0.25f * S, (M10 - M01) / S);
    }
    Q.Normalize();
    return Q;
}

FQuat FrameRotation(EFrame Frame)
{
    // Left limbs: X along the limb, Z up (arms) or outwards (legs). Right limbs: the left axes
    // mirrored across the XZ plane and negated, a proper rotation again.
    const FVector ArmLX(0.f, -1.f, 0.f), ArmLY(1.f, 0.f, 0.f), ArmLZ(0.f, 0.f, 1.f);
    const FVector LegLX(0.f, 0.f, -1.f), LegLY(1.f, 0.f, 0.f), LegLZ(0.f, -1.f, 0.f);
    const FVector FootLX(1.f, 0.f, 0.f), FootLY(0.f, -1.f, 0.f), FootLZ(0.f, 0.f, -1.f);
    const auto MirrorNegated = [](const FVector& V) { return FVector(-V.X, V.Y, -V.Z); };
    switch (Frame)
    {
    case EFrame::Root:
        return FQuat::Identity;
    case EFrame::Center:
        return QuatFromAxes(FVector(0.f, 0.f, 1.f), FVector(1.f, 0.f, 0.f), FVector(0.f, 1.f, 0.f));
    case EFrame::ArmL:
        return QuatFromAxes(ArmLX, ArmLY, ArmLZ);
    case EFrame::ArmR:
        return QuatFromAxes(MirrorNegated(ArmLX), MirrorNegated(ArmLY), MirrorNegated(ArmLZ));
    case EFrame::LegL:
        return QuatFromAxes(LegLX, LegLY, LegLZ);
    case EFrame::LegR:
        return QuatFromAxes(MirrorNegated(LegLX), MirrorNegated(LegLY), MirrorNegated(LegLZ));
    case EFrame::FootL:
        return QuatFromAxes(FootLX, FootLY, FootLZ);
    case EFrame::FootR:
        return QuatFromAxes(MirrorNegated(FootLX), MirrorNegated(FootLY), MirrorNegated(FootLZ));
    }
    return FQuat::Identity;
}

int32 MannequinIndex(const TCHAR* Name)
{
    if (!Name)
    {
        return INDEX_NONE;
    }
    for (int32 Index = 0; Index < static_cast<int32>(UE_ARRAY_COUNT(MannequinBones)); ++Index)
    {
        if (FName(MannequinBones[Index].Name) == FName(Name))
        {
            return Index;
        }
    }
    check(false);
    return INDEX_NONE;
}

TArray<FTransform> TPoseComponentSpace()
{
    TArray<FTransform> Result;
    for (const FMannequinBone& Bone : MannequinBones)
    {
        Result.Add(FTransform(FrameRotation(Bone.Frame), Bone.Position));
    }
    return Result;
}

// A foot: a box from heel to toe tip around the ankle and ball, skinned to foot, ball and calf.
// Vertices that lie behind the ball follow the foot, those in front the ball, those in the middle
// both; the ones at ankle height take the calf, some first in their influence list.
FCharacterSection MakeFoot(bool bLeft)
{
    const float Side = bLeft ? -1.f : 1.f;
    const FName Foot(bLeft ? TEXT("foot_l") : TEXT("foot_r"));
    const FName Ball(bLeft ? TEXT("ball_l") : TEXT("ball_r"));
    const FName Calf(bLeft ? TEXT("calf_l") : TEXT("calf_r"));
    FCharacterSection Section;
    Section.MaxBoneInfluences = 4;
    const float Xs[] = {-5.f, 0.f, 5.f, 10.f, 14.f, 18.f};
    const float Ys[] = {5.f, 10.f, 15.f};
    for (int32 Level = 0; Level < 2; ++Level)
    {
        const float Z = Level == 0 ? 0.f : 7.f;
        const FVector Normal(0.f, 0.f, Level == 0 ? -1.f : 1.f);
        for (float X : Xs)
        {
            for (float Y : Ys)
            {
                FCharacterVertex& Vertex = Section.Vertices.AddDefaulted_GetRef();
                Vertex.Position = FVector(X, Side * Y, Z);
                Vertex.Normal = Normal;
                if (X < 8.f)
                {
                    Vertex.Influences.Add(TPair<FName, uint8>(Foot, 255));
                }
                else if (X < 12.f)
                {
                    Vertex.Influences.Add(TPair<FName, uint8>(Foot, 128));
                    Vertex.Influences.Add(TPair<FName, uint8>(Ball, 127));
                }
                else
                {
                    Vertex.Influences.Add(TPair<FName, uint8>(Ball, 255));
                }
            }
        }
    }
    // Around the ankle, outer and inner side: calf first, then foot.
    for (float Y : {4.f, 16.f})
    {
        FCharacterVertex& Vertex = Section.Vertices.AddDefaulted_GetRef();
        Vertex.Position = FVector(0.f, Side * Y, 12.f);
        Vertex.Normal = FVector(0.f, Y < 10.f ? -Side : Side, 0.f);
        Vertex.Influences.Add(TPair<FName, uint8>(Calf, 180));
        Vertex.Influences.Add(TPair<FName, uint8>(Foot, 75));
    }
    // Shin, calf only: no foot vertex.
    for (float Z : {20.f, 35.f})
    {
        FCharacterVertex& Vertex = Section.Vertices.AddDefaulted_GetRef();
        Vertex.Position = FVector(4.f, Side * 10.f, Z);
        Vertex.Normal = FVector(1.f, 0.f, 0.f);
        Vertex.Influences.Add(TPair<FName, uint8>(Calf, 255));
    }
    // A heel vertex whose first influence carries no weight.
    {
        FCharacterVertex& Vertex = Section.Vertices.AddDefaulted_GetRef();
        Vertex.Position = FVector(-6.f, Side * 10.f, 3.f);
        Vertex.Normal = FVector(-1.f, 0.f, 0.f);
        Vertex.Influences.Add(TPair<FName, uint8>(Calf, 0));
        Vertex.Influences.Add(TPair<FName, uint8>(Foot, 255));
    }
    return Section;
}

// The torso and thighs, skinned to no foot bone.
FCharacterSection MakeBody()
{
    FCharacterSection Section;
    Section.MaxBoneInfluences = 4;
    const struct
    {
        FVector Position;
        FVector Normal;
        const TCHAR* Bone;
    } Vertices[] = {
        {FVector(12.f, 0.f, 95.f), FVector(1.f, 0.f, 0.f), TEXT("pelvis")},
        {FVector(-12.f, 0.f, 95.f), FVector(-1.f, 0.f, 0.f), TEXT("pelvis")},
        {FVector(11.f, 0.f, 118.f), FVector(1.f, 0.f, 0.f), TEXT("spine_02")},
        {FVector(0.f, -16.f, 132.f), FVector(0.f, -1.f, 0.f), TEXT("spine_03")},
        {FVector(0.f, 16.f, 132.f), FVector(0.f, 1.f, 0.f), TEXT("spine_03")},
        {FVector(8.f, -10.f, 75.f), FVector(1.f, 0.f, 0.f), TEXT("thigh_l")},
        {FVector(8.f, 10.f, 75.f), FVector(1.f, 0.f, 0.f), TEXT("thigh_r")},
    };
    for (const auto& Entry : Vertices)
    {
        FCharacterVertex& Vertex = Section.Vertices.AddDefaulted_GetRef();
        Vertex.Position = Entry.Position;
        Vertex.Normal = Entry.Normal;
        Vertex.Influences.Add(TPair<FName, uint8>(FName(Entry.Bone), 255));
    }
    return Section;
}
}

TArray<FTransform> GetMannequinTPoseComponentSpace() { return TPoseComponentSpace(); }

TArray<FTransform> GetMannequinTPose()
{
    const TArray<FTransform> ComponentSpace = TPoseComponentSpace();
    TArray<FTransform> Local;
    for (int32 Index = 0; Index < ComponentSpace.Num(); ++Index)
    {
        const int32 Parent = MannequinIndex(MannequinBones[Index].Parent);
        Local.Add(Parent == INDEX_NONE ? ComponentSpace[Index] : ComponentSpace[Index].GetRelativeTransform(ComponentSpace[Parent]));
    }
    return Local;
}

FCharacterDesc MakeMannequin()
{
    const TArray<FTransform> TPose = GetMannequinTPose();
    FCharacterDesc Desc;
    for (int32 Index = 0; Index < TPose.Num(); ++Index)
    {
        FCharacterBone& Bone = Desc.Bones.AddDefaulted_GetRef();
        Bone.Name = FName(MannequinBones[Index].Name);
        Bone.ParentName = MannequinBones[Index].Parent ? FName(MannequinBones[Index].Parent) : NAME_None;
        Bone.LocalTransform = TPose[Index];
        for (const FMannequinOffset& Offset : APoseOffsets)
        {
            if (Bone.Name == FName(Offset.Bone))
            {
                // The calibration turns the A-pose into the T-pose by Local * Offset; undo that.
                Bone.LocalTransform.SetRotation(TPose[Index].GetRotation() * Offset.Offset.Quaternion().Inverse());
            }
        }
    }
    Desc.Sections.Add(MakeBody());
    Desc.Sections.Add(MakeFoot(true));
    Desc.Sections.Add(MakeFoot(false));
    Desc.LODs.AddDefaulted();
    FCharacterLOD& Reduced = Desc.LODs.AddDefaulted_GetRef();
    for (const FMannequinBone& Bone : MannequinBones)
    {
        const FString Name(Bone.Name);
        if (!Name.Contains(TEXT("twist")) && !Name.StartsWith(TEXT("index")) && !Name.StartsWith(TEXT("ball")))
        {
            Reduced.RequiredBones.Add(FName(Bone.Name));
        }
    }
    return Desc;
}
}
