// The animation types plugin nodes reflect through: their structs, supers and members.
#include "BoneControllers/AnimNode_SkeletalControlBase.h"

#include "Animation/AnimNodeSpaceConversions.h"
#include "EngineTestHelpers.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

// Each case gives an owning struct, a member name and the struct the reflected member must hold.
// CastField yields null when the member is missing or is not a struct property.
TEST(AnimReflection, NodeMembersOfStructTypeNameTheirStruct)
{
    struct FCase
    {
        UScriptStruct* Owner;
        const TCHAR* Member;
        UScriptStruct* Type;
    };
    const FCase Cases[] = {
        {FAnimNode_SkeletalControlBase::StaticStruct(), TEXT("ComponentPose"), FComponentSpacePoseLink::StaticStruct()},
        {FAnimNode_ConvertLocalToComponentSpace::StaticStruct(), TEXT("LocalPose"), FPoseLink::StaticStruct()},
        {FAnimNode_SkeletalControlBase::StaticStruct(), TEXT("AlphaScaleBias"), FInputScaleBias::StaticStruct()},
    };
    for (const FCase& Case : Cases)
    {
        const FStructProperty* Property = CastField<FStructProperty>(Case.Owner->FindPropertyByName(FName(Case.Member)));
        // ASSERT ends the test at the first missing member, so Property is never dereferenced
        // while null.
        ASSERT_NE(Property, nullptr) << Utf8(Case.Member);
        EXPECT_EQ(Property->Struct, Case.Type) << Utf8(Case.Member);
    }
}

TEST(AnimReflection, NodesDeriveFromTheNodeBaseAndBoneReferencesAreStructs)
{
    EXPECT_EQ(FAnimNode_SkeletalControlBase::StaticStruct()->GetSuperStruct(), FAnimNode_Base::StaticStruct());
    EXPECT_EQ(FPoseLink::StaticStruct()->GetSuperStruct(), FPoseLinkBase::StaticStruct());
    EXPECT_EQ(FBoneReference::StaticStruct()->GetName(), FString(TEXT("BoneReference")));
    EXPECT_NE(CastField<FNameProperty>(FBoneReference::StaticStruct()->FindPropertyByName(FName(TEXT("BoneName")))), nullptr);
    // BoneName must reflect as a name property, while BoneIndex must not be found by reflection at
    // all.
    EXPECT_EQ(FBoneReference::StaticStruct()->FindPropertyByName(FName(TEXT("BoneIndex"))), nullptr);
}
