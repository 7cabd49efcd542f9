// Small characters for the animation runtime's tests.
#pragma once

#include "Animation/AnimInstanceProxy.h"
#include "CoreMinimal.h"
#include "StandIn/AnimHooks.h"

namespace AnimTestFixtures
{
// root -> spine -> arm -> hand, and root -> leg. Every bone sits 10 cm along its parent's X axis
// and spine turns 90 degrees about Z, so a wrong composition order moves the children visibly.
inline UE::StandIn::FCharacterDesc MakeChain()
{
    UE::StandIn::FCharacterDesc Desc;
    const FQuat Turn(FVector(0.f, 0.f, 1.f), PI / 2.f);
    Desc.Bones.Add({FName(TEXT("root")), NAME_None, FTransform::Identity});
    Desc.Bones.Add({FName(TEXT("spine")), FName(TEXT("root")), FTransform(Turn, FVector(0.f, 0.f, 10.f))});
    Desc.Bones.Add({FName(TEXT("arm")), FName(TEXT("spine")), FTransform(FQuat::Identity, FVector(10.f, 0.f, 0.f))});
    Desc.Bones.Add({FName(TEXT("hand")), FName(TEXT("arm")), FTransform(FQuat::Identity, FVector(10.f, 0.f, 0.f))});
    Desc.Bones.Add({FName(TEXT("leg")), FName(TEXT("root")), FTransform(FQuat::Identity, FVector(0.f, 5.f, 0.f))});
    return Desc;
}

inline FCompactPoseBoneIndex Bone(const UE::StandIn::FStandInCharacter& Character, const TCHAR* Name)
{
    const FBoneContainer& Bones = Character.GetProxy().GetRequiredBones();
    return Bones.MakeCompactPoseIndex(FMeshPoseBoneIndex(Bones.GetPoseBoneIndexForBoneName(FName(Name))));
}
}
