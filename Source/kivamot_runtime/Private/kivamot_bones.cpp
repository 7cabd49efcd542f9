/*
 * Defines the 24 capture joint names as FName constants and the joint table KivamotJoints, which
 * gives, for each joint index, a pointer to its name, its parent index, the name of its member in
 * the pose node's body map and a label for diagnostics. Other files index this table by joint
 * order: the mapping asset keys its name map by these names, the pose node looks the names up in
 * Live Link frames, and its skeleton builder relies on each parent index being lower than its own
 * row.
 */
#include "kivamot_bones.h"

namespace kivamot_bones
{
// The text of each constant is the key the mapping asset uses for a joint and the bone name looked
// up in the Live Link subject, so changing one changes both.
const FName pelvis(TEXT("pelvis"));
const FName l_hip(TEXT("l_hip"));
const FName r_hip(TEXT("r_hip"));
const FName spine1(TEXT("spine1"));
const FName l_knee(TEXT("l_knee"));
const FName r_knee(TEXT("r_knee"));
const FName spine2(TEXT("spine2"));
const FName l_ankle(TEXT("l_ankle"));
const FName r_ankle(TEXT("r_ankle"));
const FName spine3(TEXT("spine3"));
const FName l_foot(TEXT("l_foot"));
const FName r_foot(TEXT("r_foot"));
const FName neck(TEXT("neck"));
const FName l_collar(TEXT("l_collar"));
const FName r_collar(TEXT("r_collar"));
const FName head(TEXT("head"));
const FName l_shoulder(TEXT("l_shoulder"));
const FName r_shoulder(TEXT("r_shoulder"));
const FName l_elbow(TEXT("l_elbow"));
const FName r_elbow(TEXT("r_elbow"));
const FName l_wrist(TEXT("l_wrist"));
const FName r_wrist(TEXT("r_wrist"));
const FName l_hand(TEXT("l_hand"));
const FName r_hand(TEXT("r_hand"));
}

// Row i is joint i. The pelvis alone has parent -1, and every other parent index is lower than its
// row (for example L_Knee at 4 has parent 1, and Head at 15 has parent 12), so a walk in index
// order meets each parent before its children. The third field must name an FBoneReference member
// of FKivamotBodyMap, or the pose node's layout check fails.
const FKivamotJointInfo KivamotJoints[KivamotJointCount] = {
    {&kivamot_bones::pelvis, -1, TEXT("Pelvis"), TEXT("Pelvis (pelvis)")},
    {&kivamot_bones::l_hip, 0, TEXT("L_Hip"), TEXT("L_Hip (left thigh)")},
    {&kivamot_bones::r_hip, 0, TEXT("R_Hip"), TEXT("R_Hip (right thigh)")},
    {&kivamot_bones::spine1, 0, TEXT("Spine1"), TEXT("Spine1 (spine 1)")},
    {&kivamot_bones::l_knee, 1, TEXT("L_Knee"), TEXT("L_Knee (left knee)")},
    {&kivamot_bones::r_knee, 2, TEXT("R_Knee"), TEXT("R_Knee (right knee)")},
    {&kivamot_bones::spine2, 3, TEXT("Spine2"), TEXT("Spine2 (spine 2)")},
    {&kivamot_bones::l_ankle, 4, TEXT("L_Ankle"), TEXT("L_Ankle (left ankle)")},
    {&kivamot_bones::r_ankle, 5, TEXT("R_Ankle"), TEXT("R_Ankle (right ankle)")},
    {&kivamot_bones::spine3, 6, TEXT("Spine3"), TEXT("Spine3 (spine 3)")},
    {&kivamot_bones::l_foot, 7, TEXT("L_Foot"), TEXT("L_Foot (left foot)")},
    {&kivamot_bones::r_foot, 8, TEXT("R_Foot"), TEXT("R_Foot (right foot)")},
    {&kivamot_bones::neck, 9, TEXT("Neck"), TEXT("Neck (neck)")},
    {&kivamot_bones::l_collar, 9, TEXT("L_Collar"), TEXT("L_Collar (left clavicle)")},
    {&kivamot_bones::r_collar, 9, TEXT("R_Collar"), TEXT("R_Collar (right clavicle)")},
    {&kivamot_bones::head, 12, TEXT("Head"), TEXT("Head (head)")},
    {&kivamot_bones::l_shoulder, 13, TEXT("L_Shoulder"), TEXT("L_Shoulder (left upper arm)")},
    {&kivamot_bones::r_shoulder, 14, TEXT("R_Shoulder"), TEXT("R_Shoulder (right upper arm)")},
    {&kivamot_bones::l_elbow, 16, TEXT("L_Elbow"), TEXT("L_Elbow (left forearm)")},
    {&kivamot_bones::r_elbow, 17, TEXT("R_Elbow"), TEXT("R_Elbow (right forearm)")},
    {&kivamot_bones::l_wrist, 18, TEXT("L_Wrist"), TEXT("L_Wrist (left wrist)")},
    {&kivamot_bones::r_wrist, 19, TEXT("R_Wrist"), TEXT("R_Wrist (right wrist)")},
    {&kivamot_bones::l_hand, 20, TEXT("L_Hand"), TEXT("L_Hand (left palm)")},
    {&kivamot_bones::r_hand, 21, TEXT("R_Hand"), TEXT("R_Hand (right palm)")},
};
