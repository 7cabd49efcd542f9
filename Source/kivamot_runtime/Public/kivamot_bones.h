// The capture skeleton: the 24 joints the capture application solves, in wire order. The joint index
// is the position in a pose record, in the published Live Link skeleton, in the pose node's body map
// and in the mapping file.
#pragma once

#include "CoreMinimal.h"

constexpr int32 KivamotJointCount = 24;

namespace kivamot_bones
{
extern KIVAMOT_RUNTIME_API const FName pelvis;
extern KIVAMOT_RUNTIME_API const FName l_hip;
extern KIVAMOT_RUNTIME_API const FName r_hip;
extern KIVAMOT_RUNTIME_API const FName spine1;
extern KIVAMOT_RUNTIME_API const FName l_knee;
extern KIVAMOT_RUNTIME_API const FName r_knee;
extern KIVAMOT_RUNTIME_API const FName spine2;
extern KIVAMOT_RUNTIME_API const FName l_ankle;
extern KIVAMOT_RUNTIME_API const FName r_ankle;
extern KIVAMOT_RUNTIME_API const FName spine3;
extern KIVAMOT_RUNTIME_API const FName l_foot;
extern KIVAMOT_RUNTIME_API const FName r_foot;
extern KIVAMOT_RUNTIME_API const FName neck;
extern KIVAMOT_RUNTIME_API const FName l_collar;
extern KIVAMOT_RUNTIME_API const FName r_collar;
extern KIVAMOT_RUNTIME_API const FName head;
extern KIVAMOT_RUNTIME_API const FName l_shoulder;
extern KIVAMOT_RUNTIME_API const FName r_shoulder;
extern KIVAMOT_RUNTIME_API const FName l_elbow;
extern KIVAMOT_RUNTIME_API const FName r_elbow;
extern KIVAMOT_RUNTIME_API const FName l_wrist;
extern KIVAMOT_RUNTIME_API const FName r_wrist;
extern KIVAMOT_RUNTIME_API const FName l_hand;
extern KIVAMOT_RUNTIME_API const FName r_hand;
}

// One row of the joint table. Every consumer of per-joint facts walks this table.
struct FKivamotJointInfo
{
    const FName* Name;            // the kivamot_bones constant
    int32 Parent;                 // joint index of the parent, -1 for the root; always below the child's
    const TCHAR* BodyMapProperty; // the pose node's body map member that holds the character bone
    const TCHAR* DiagnosticLabel; // how the diagnostic report names the joint
};

// The 24 rows in joint order.
extern KIVAMOT_RUNTIME_API const FKivamotJointInfo KivamotJoints[KivamotJointCount];
