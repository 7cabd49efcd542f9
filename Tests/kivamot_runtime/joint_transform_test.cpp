/*
 * Checks the joint table and the rule that turns a pose record into one transform per joint. The
 * table gives each joint a name, a diagnostic label and a parent listed before it.
 * ApplyJointTransformRule fills a caller-owned array, reusing its storage, and counts each
 * rotation it replaces with identity. Only the pelvis takes the record's translation, and every
 * joint gets unit scale.
 */
#include "kivamot_pose_message.h"

#include "kivamot_bones.h"
#include "EngineTestHelpers.h"
#include "MathTestHelpers.h"
#include "PoseRecordFixture.h"

#include <cmath>
#include <limits>

TEST(JointTableTest, ParentsComeBeforeChildrenAndMatchTheCaptureSkeleton)
{
    const int32 ExpectedParents[KivamotJointCount] = {-1, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 9, 9, 12, 13, 14, 16, 17, 18, 19, 20, 21};
    const char* ExpectedNames[KivamotJointCount] = {"pelvis", "l_hip", "r_hip", "spine1", "l_knee", "r_knee", "spine2", "l_ankle",
                                                    "r_ankle", "spine3", "l_foot", "r_foot", "neck", "l_collar", "r_collar", "head",
                                                    "l_shoulder", "r_shoulder", "l_elbow", "r_elbow", "l_wrist", "r_wrist", "l_hand", "r_hand"};
    for (int32 i = 0; i < KivamotJointCount; ++i)
    {
        EXPECT_EQ(KivamotJoints[i].Parent, ExpectedParents[i]) << i;
        // Each parent index is below its child's, with -1 for the pelvis root, so a single forward
        // pass can reach every parent before its children.
        EXPECT_LT(KivamotJoints[i].Parent, i);
        EXPECT_EQ(Utf8(KivamotJoints[i].Name->ToString()), ExpectedNames[i]);
    }
    EXPECT_EQ(*KivamotJoints[23].Name, kivamot_bones::r_hand);
    EXPECT_EQ(Utf8(KivamotJoints[16].DiagnosticLabel), "L_Shoulder (left upper arm)");
}

// The cases set the rules. Within 1e-8 of plus or minus identity, the joint gets identity and is
// counted. A squared length up to 0.0001 is counted: 0.00009 is, while 0.0101² = 0.00010201 is
// not. A NaN or an infinite squared length is counted: 1.9e19² = 3.61e38 overflows, and so does
// 1.5e19² + 1.5e19² = 4.5e38, while 1e38 + 1e38 stays finite. Anything else is normalised, so
// (0,0,3,4) with length 5 becomes (0,0,0.6,0.8).
TEST(JointTransformRuleTest, RotationsAreNormalisedOrReplacedByIdentity)
{
    const float NaN = std::numeric_limits<float>::quiet_NaN();
    const float Inf = std::numeric_limits<float>::infinity();
    const float SqrtOf00009 = std::sqrt(0.00009f);
    struct FCase
    {
        const char* What;
        float In[4];
        FQuat Expected;
        int32 Counted;
    };
    const FCase Cases[] = {
        {"identity", {0, 0, 0, 1}, FQuat::Identity, 1},
        {"negative identity", {0, 0, 0, -1}, FQuat::Identity, 1},
        {"identity within 1e-8", {5e-9f, -5e-9f, 0, 1}, FQuat::Identity, 1},
        {"negative identity within 1e-8", {0, 5e-9f, 0, -1}, FQuat::Identity, 1},
        {"just outside 1e-8", {1e-6f, 0, 0, 1}, FQuat(1e-6f, 0, 0, 1), 0},
        {"(0,0,0,2) is usable", {0, 0, 0, 2}, FQuat::Identity, 0},
        {"all zero", {0, 0, 0, 0}, FQuat::Identity, 1},
        {"squared length 0.00009", {0, 0, SqrtOf00009, 0}, FQuat::Identity, 1},
        {"squared length above 0.0001", {0.0101f, 0, 0, 0}, FQuat(1, 0, 0, 0), 0},
        {"NaN component", {NaN, 0, 0, 1}, FQuat::Identity, 1},
        {"NaN in W", {0.5f, 0.5f, 0.5f, NaN}, FQuat::Identity, 1},
        // A squared length that overflows to infinity would normalise to zeros or NaN.
        {"+inf component", {Inf, 0, 0, 1}, FQuat::Identity, 1},
        {"-inf component", {0, 0, -Inf, 0.5f}, FQuat::Identity, 1},
        {"1e20 component", {0, 1e20f, 0, 0}, FQuat::Identity, 1},
        {"1.9e19 component", {0, 0, 0, 1.9e19f}, FQuat::Identity, 1},
        {"each square finite, their sum not", {1.5e19f, 1.5e19f, 0, 0}, FQuat::Identity, 1},
        {"large but finite squared length", {0, 1e19f, 0, 1e19f}, FQuat(0, 0.70710678f, 0, 0.70710678f), 0},
        {"unnormalised", {0, 0, 3, 4}, FQuat(0, 0, 0.6f, 0.8f), 0},
        {"no component swapped", {0.1f, 0.2f, 0.3f, 0.9f}, FQuat(0.1f, 0.2f, 0.3f, 0.9f).GetNormalized(), 0},
    };
    TArray<FTransform> Out;
    for (const FCase& Case : Cases)
    {
        // Each case starts from a fresh record, so the counter change and the joint 6 check
        // reflect only joint 7's rotation.
        QuatMsg Msg = MakePoseRecord();
        SetJointRotation(Msg, 7, Case.In[0], Case.In[1], Case.In[2], Case.In[3]);
        const int32 Before = kivamot::GetUnusableRotationCount();
        kivamot::ApplyJointTransformRule(Msg, 1.0, Out);
        ASSERT_EQ(Out.Num(), KivamotJointCount);
        // The unusable-rotation counter is global, so the case compares its change rather than its
        // value.
        EXPECT_EQ(kivamot::GetUnusableRotationCount() - Before, Case.Counted) << Case.What;
        const FQuat Got = Out[7].GetRotation();
        EXPECT_NEAR(Got.X, Case.Expected.X, 1e-6f) << Case.What;
        EXPECT_NEAR(Got.Y, Case.Expected.Y, 1e-6f) << Case.What;
        EXPECT_NEAR(Got.Z, Case.Expected.Z, 1e-6f) << Case.What;
        EXPECT_NEAR(Got.W, Case.Expected.W, 1e-6f) << Case.What;
        EXPECT_QUAT_NEAR(Out[6].GetRotation(), FQuat(0.5f, 0.5f, 0.5f, 0.5f), 1e-6f); // neighbours untouched
    }
}

TEST(JointTransformRuleTest, OnlyThePelvisCarriesTheTranslationInMetres)
{
    QuatMsg Msg = MakePoseRecord();
    Msg.trans[0] = 0.25f;
    Msg.trans[1] = -1.5f;
    Msg.trans[2] = 0.98f;
    TArray<FTransform> Out;
    kivamot::ApplyJointTransformRule(Msg, 1.0, Out);
    // A tolerance of 0 shows the pelvis translation is copied exactly, with no unit conversion
    // from metres.
    EXPECT_VECTOR_NEAR(Out[0].GetTranslation(), FVector(0.25f, -1.5f, 0.98f), 0.f);
    for (int32 i = 0; i < KivamotJointCount; ++i)
    {
        if (i > 0)
        {
            EXPECT_VECTOR_NEAR(Out[i].GetTranslation(), FVector::ZeroVector, 0.f);
        }
        EXPECT_VECTOR_NEAR(Out[i].GetScale3D(), FVector::OneVector, 0.f);
    }
}

TEST(JointTransformRuleTest, ReusedOutputArrayIsNotReallocated)
{
    TArray<FTransform> Out;
    Out.Reserve(KivamotJointCount);
    const FTransform* Storage = Out.GetData();
    const QuatMsg Msg = MakePoseRecord();
    for (int32 Pass = 0; Pass < 3; ++Pass)
    {
        kivamot::ApplyJointTransformRule(Msg, 1.0, Out);
    }
    // After reserving room for every joint and running three passes, the data pointer is
    // unchanged, so the rule refills the array without reallocating it.
    EXPECT_EQ(Out.GetData(), Storage);
    EXPECT_EQ(Out.Num(), KivamotJointCount);
}
