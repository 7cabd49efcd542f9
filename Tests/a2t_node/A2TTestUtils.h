// Helpers shared by the calibration node's tests and its fuzz target: the 20 bones as the user sees
// them, and access to a node's fields by their reflected names, so that the tests read the node as
// the editor and the file do rather than through the node's own table.
#pragma once

#include "kivamot_a2t_node.h"

#include "BoneContainer.h"
#include "CoreMinimal.h"
#include "UObject/UnrealType.h"

#include <cstring>

namespace KivamotA2TTest
{
struct FBoneRow
{
    const TCHAR* Bone;
    const TCHAR* Offset;
    const TCHAR* FileKey;
    const TCHAR* DefaultBoneName;
    const TCHAR* Joint;      // capture joint whose mapped name the bone takes
    int32 MirrorSource;      // row whose offset a right-side row mirrors, -1 for none
    FRotator Ue5;            // the UE5_Manny_Quinn preset's offset
};

inline const FBoneRow BoneRows[20] = {
    {TEXT("LeftClavicle"), TEXT("LeftClavicleOffset"), TEXT("left_clavicle"), TEXT("clavicle_l"), TEXT("l_collar"), -1, FRotator(15, 0, 0)},
    {TEXT("LeftUpperArm"), TEXT("LeftUpperArmOffset"), TEXT("left_upperarm"), TEXT("upperarm_l"), TEXT("l_shoulder"), -1, FRotator(40, 0, 0)},
    {TEXT("LeftLowerArm"), TEXT("LeftLowerArmOffset"), TEXT("left_lowerarm"), TEXT("lowerarm_l"), TEXT("l_elbow"), -1, FRotator(0, -40, 0)},
    {TEXT("LeftHand"), TEXT("LeftHandOffset"), TEXT("left_hand"), TEXT("hand_l"), TEXT("l_wrist"), -1, FRotator(0, 0, 0)},
    {TEXT("RightClavicle"), TEXT("RightClavicleOffset"), TEXT("right_clavicle"), TEXT("clavicle_r"), TEXT("r_collar"), 0, FRotator(15, 0, 0)},
    {TEXT("RightUpperArm"), TEXT("RightUpperArmOffset"), TEXT("right_upperarm"), TEXT("upperarm_r"), TEXT("r_shoulder"), 1, FRotator(40, 0, 0)},
    {TEXT("RightLowerArm"), TEXT("RightLowerArmOffset"), TEXT("right_lowerarm"), TEXT("lowerarm_r"), TEXT("r_elbow"), 2, FRotator(0, -40, 0)},
    {TEXT("RightHand"), TEXT("RightHandOffset"), TEXT("right_hand"), TEXT("hand_r"), TEXT("r_wrist"), 3, FRotator(0, 0, 0)},
    {TEXT("LeftThigh"), TEXT("LeftThighOffset"), TEXT("left_thigh"), TEXT("thigh_l"), TEXT("l_hip"), -1, FRotator(-3, 0, -5)},
    {TEXT("LeftCalf"), TEXT("LeftCalfOffset"), TEXT("left_calf"), TEXT("calf_l"), TEXT("l_knee"), -1, FRotator(0, 0, 0)},
    {TEXT("LeftFoot"), TEXT("LeftFootOffset"), TEXT("left_foot"), TEXT("foot_l"), TEXT("l_ankle"), -1, FRotator(0, 0, 0)},
    {TEXT("RightThigh"), TEXT("RightThighOffset"), TEXT("right_thigh"), TEXT("thigh_r"), TEXT("r_hip"), 8, FRotator(-3, 0, -5)},
    {TEXT("RightCalf"), TEXT("RightCalfOffset"), TEXT("right_calf"), TEXT("calf_r"), TEXT("r_knee"), 9, FRotator(0, 0, 0)},
    {TEXT("RightFoot"), TEXT("RightFootOffset"), TEXT("right_foot"), TEXT("foot_r"), TEXT("r_ankle"), 10, FRotator(0, 0, 0)},
    {TEXT("Pelvis"), TEXT("PelvisOffset"), TEXT("pelvis"), TEXT("pelvis"), TEXT("pelvis"), -1, FRotator(0, 0, 0)},
    {TEXT("Spine"), TEXT("SpineOffset"), TEXT("spine"), TEXT("spine_02"), TEXT("spine1"), -1, FRotator(0, 0, 0)},
    {TEXT("Chest"), TEXT("ChestOffset"), TEXT("chest"), TEXT("spine_04"), TEXT("spine2"), -1, FRotator(0, 0, 0)},
    {TEXT("UpChest"), TEXT("UpChestOffset"), TEXT("up_chest"), TEXT("spine_05"), TEXT("spine3"), -1, FRotator(0, 0, 0)},
    {TEXT("Neck"), TEXT("NeckOffset"), TEXT("neck"), TEXT("neck_01"), TEXT("neck"), -1, FRotator(0, 0, 0)},
    {TEXT("Head"), TEXT("HeadOffset"), TEXT("head"), TEXT("head"), TEXT("head"), -1, FRotator(0, 0, 0)},
};

template <class T>
T& Field(FAnimNode_KivamotA2T& Node, const TCHAR* Name)
{
    const FProperty* Property = FAnimNode_KivamotA2T::StaticStruct()->FindPropertyByName(FName(Name));
    check(Property && Property->ElementSize == sizeof(T));
    return *Property->ContainerPtrToValuePtr<T>(&Node);
}

template <class T>
const T& Field(const FAnimNode_KivamotA2T& Node, const TCHAR* Name)
{
    return Field<T>(const_cast<FAnimNode_KivamotA2T&>(Node), Name);
}

inline FRotator& Offset(FAnimNode_KivamotA2T& Node, int32 Row) { return Field<FRotator>(Node, BoneRows[Row].Offset); }
inline const FRotator& Offset(const FAnimNode_KivamotA2T& Node, int32 Row) { return Field<FRotator>(Node, BoneRows[Row].Offset); }
inline FBoneReference& Bone(FAnimNode_KivamotA2T& Node, int32 Row) { return Field<FBoneReference>(Node, BoneRows[Row].Bone); }
inline const FBoneReference& Bone(const FAnimNode_KivamotA2T& Node, int32 Row) { return Field<FBoneReference>(Node, BoneRows[Row].Bone); }

// Bit for bit, so that -0 and 0 differ.
inline bool SameBits(float A, float B) { return std::memcmp(&A, &B, sizeof(float)) == 0; }
inline bool SameBits(const FRotator& A, const FRotator& B) { return SameBits(A.Pitch, B.Pitch) && SameBits(A.Yaw, B.Yaw) && SameBits(A.Roll, B.Roll); }

// Everything a user could see of a node's settings: its calibration text (every written setting,
// -0 included), the preset and the override pin's class.
inline FString Snapshot(const FAnimNode_KivamotA2T& Node)
{
    const UClass* Override = Node.retarget_asset_override_.Get();
    return Node.ToJsonString() + FString::Printf(TEXT("\npreset=%d\noverride="), static_cast<int32>(Node.PresetTemplate)) +
           (Override ? Override->GetPathName() : FString());
}
}
