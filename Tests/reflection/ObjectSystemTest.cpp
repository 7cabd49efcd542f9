/*
 * Exercises the object system at run time, using the fixture types and a few engine classes. It
 * covers default and explicit object naming, outer chains and the ':' versus '.' path separators,
 * finding classes and structs by path or by short name, IsA and the cast family, class default
 * objects, abstract classes, property-change events, the reflected layout of core math structs,
 * and UScriptStruct operations on raw storage. Objects are created with NewObject into the
 * transient package and checked back through the find functions and object iterators. One test
 * depends on running in a fresh process, so that lookups by path happen before any StaticClass
 * call.
 */
#include "ReflectionFixture.h"

#include "LiveLinkSourceSettings.h"
#include "ReflectionTestUtils.h"
#include "Templates/Casts.h"
#include "UObject/Class.h"
#include "UObject/NoExportTypes.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"
#include "UObject/UObjectIterator.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
// The engine's "any package" marker is a UPackage pointer of all ones; handing it where a UObject* is
// taken converts a misaligned pointer, which the undefined-behaviour sanitizer rightly reports. Callers
// pass it exactly so, so the tests do too, with that one check off here.
#if defined(__clang__)
__attribute__((no_sanitize("alignment", "vptr")))
#endif
UObject* AnyPackage()
{
    // Used as the outer for StaticFindObject when a class is to be found by its short name in any
    // package.
    return ANY_PACKAGE;
}

// "<Base>_<n>" -> n, or -1.
int32 NameNumber(const UObject* Object, const FString& Base)
{
    // For example, Base "FixtureAsset" and name "FixtureAsset_12" give 12. "FixtureAsset_x" and
    // "fixtureAsset_12" both give -1, because the prefix check is case-sensitive.
    const FString Name = Object->GetName();
    if (!Name.StartsWith(Base + TEXT("_"), ESearchCase::CaseSensitive))
    {
        return -1;
    }
    // Chops Base plus the underscore: 12 + 1 = 13 characters from "FixtureAsset_12" leaves "12".
    const FString Digits = Name.RightChop(Base.Len() + 1);
    return Digits.IsNumeric() ? FCString::Atoi(*Digits) : -1;
}
}

// With no name given, objects are named after their class without its prefix plus a running
// number, and are placed in the transient package.
TEST(ObjectSystem, NewObjectNamesObjectsAfterTheirClassInTheTransientPackage)
{
    UFixtureAsset* First = NewObject<UFixtureAsset>();
    UFixtureAsset* Second = NewObject<UFixtureAsset>();
    ASSERT_TRUE(First && Second);
    const int32 FirstNumber = NameNumber(First, TEXT("FixtureAsset"));
    ASSERT_GE(FirstNumber, 0) << Utf8(First->GetName());
    // Expects consecutive numbers, so no other FixtureAsset may be created between the two
    // NewObject calls.
    EXPECT_EQ(NameNumber(Second, TEXT("FixtureAsset")), FirstNumber + 1);

    EXPECT_EQ(First->GetOuter(), GetTransientPackage());
    EXPECT_EQ(First->GetClass(), UFixtureAsset::StaticClass());
    EXPECT_EQ(Utf8(First->GetPathName()), "/Engine/Transient." + Utf8(First->GetName()));
    // The full name is the class name, a space, and then the path name.
    EXPECT_EQ(Utf8(First->GetFullName()), "FixtureAsset /Engine/Transient." + Utf8(First->GetName()));
    EXPECT_NE(First->GetUniqueID(), Second->GetUniqueID());
    EXPECT_EQ(First->PostInitCalls, 1);
    EXPECT_FALSE(First->HasAnyFlags(RF_ClassDefaultObject));

    // With no class and no outer, the full path alone is enough to find the object.
    EXPECT_EQ(StaticFindObject(nullptr, nullptr, *First->GetPathName()), First);
    EXPECT_EQ(FindObject<UFixtureAsset>(GetTransientPackage(), *Second->GetName()), Second);
    // The name exists, but the class filter rejects it.
    EXPECT_EQ(FindObject<UFixtureDefaultConstructed>(GetTransientPackage(), *Second->GetName()), nullptr);

    bool bIterated = false;
    // Visits every live instance of the class. bIterated latches once Second has been seen,
    // whatever order the objects come in.
    for (TObjectIterator<UFixtureAsset> It; It; ++It)
    {
        bIterated = bIterated || *It == Second;
    }
    EXPECT_TRUE(bIterated);
}

TEST(ObjectSystem, NamesFlagsOutersAndPaths)
{
    // Explicit outer, name and flags. RF_Public is not passed, so HasAllFlags below fails even
    // though RF_Transient is set.
    UFixtureAsset* Named = NewObject<UFixtureAsset>(GetTransientPackage(), FName(TEXT("PathTestAsset")), RF_Transient);
    ASSERT_NE(Named, nullptr);
    EXPECT_EQ(Utf8(Named->GetName()), "PathTestAsset");
    EXPECT_TRUE(Named->HasAnyFlags(RF_Transient));
    EXPECT_FALSE(Named->HasAllFlags(RF_Transient | RF_Public));

    // A subobject of an object that lives in a package is written with ':', deeper ones with '.'.
    UFixtureAsset* Child = NewObject<UFixtureAsset>(Named, FName(TEXT("Child")));
    UFixtureAsset* Grandchild = NewObject<UFixtureAsset>(Child, FName(TEXT("Grandchild")));
    EXPECT_EQ(Utf8(Child->GetPathName()), "/Engine/Transient.PathTestAsset:Child");
    EXPECT_EQ(Utf8(Grandchild->GetPathName()), "/Engine/Transient.PathTestAsset:Child.Grandchild");
    // Passing Named stops the path there, leaving only the part below it.
    EXPECT_EQ(Utf8(Grandchild->GetPathName(Named)), "Child.Grandchild");
    // Lookup by a full path that uses both separators.
    EXPECT_EQ(StaticFindObject(UFixtureAsset::StaticClass(), nullptr, TEXT("/Engine/Transient.PathTestAsset:Child.Grandchild")), Grandchild);
    EXPECT_EQ(Grandchild->GetOutermost(), GetTransientPackage());
    // Returns the nearest outer of the type, which is Child, not Named further up.
    EXPECT_EQ(Grandchild->GetTypedOuter<UFixtureAsset>(), Child);
    EXPECT_TRUE(Grandchild->IsIn(Named));
    // IsIn only walks outward through outers, never down into subobjects.
    EXPECT_FALSE(Named->IsIn(Child));

    UPackage* Transient = GetTransientPackage();
    EXPECT_EQ(Utf8(Transient->GetPathName()), "/Engine/Transient");
    EXPECT_TRUE(Transient->HasAnyFlags(RF_Transient));
    // Asking for an existing package name returns that package instead of a new one.
    EXPECT_EQ(CreatePackage(TEXT("/Engine/Transient")), Transient);
}

TEST(ObjectSystem, ClassesAndStructsHaveEngineNamesAndPaths)
{
    const UClass* Asset = UFixtureAsset::StaticClass();
    EXPECT_EQ(Utf8(Asset->GetName()), "FixtureAsset");
    // The class name drops the "U" that GetPrefixCPP reports.
    EXPECT_EQ(Utf8(FString(Asset->GetPrefixCPP())), "U");
    // Native types live under /Script/<module>.
    EXPECT_EQ(Utf8(Asset->GetPathName()), "/Script/ReflectionFixture.FixtureAsset");
    EXPECT_EQ(Asset->GetClass(), UClass::StaticClass());
    EXPECT_EQ(FindObject<UClass>(nullptr, TEXT("/Script/ReflectionFixture.FixtureAsset")), Asset);
    // A short name is enough when every package is searched.
    EXPECT_EQ(StaticFindObject(UClass::StaticClass(), AnyPackage(), TEXT("FixtureAsset")), Asset);
    EXPECT_EQ(FindObject<UScriptStruct>(nullptr, TEXT("/Script/ReflectionFixture.FixtureNode")), FFixtureNode::StaticStruct());
    // The path names a struct, so a search restricted to UClass finds nothing.
    EXPECT_EQ(FindObject<UClass>(nullptr, TEXT("/Script/ReflectionFixture.FixtureNode")), nullptr);

    EXPECT_EQ(Utf8(UObject::StaticClass()->GetPathName()), "/Script/CoreUObject.Object");
    // UClass is its own class, so the chain of class-of-class lookups ends here.
    EXPECT_EQ(UClass::StaticClass()->GetClass(), UClass::StaticClass());
    EXPECT_EQ(UObject::StaticClass()->GetSuperClass(), nullptr);
    EXPECT_EQ(Utf8(ULiveLinkSourceSettings::StaticClass()->GetPathName()), "/Script/LiveLinkInterface.LiveLinkSourceSettings");
    EXPECT_EQ(ULiveLinkSourceSettings::StaticClass()->GetSuperClass(), UObject::StaticClass());
    EXPECT_EQ(Utf8(UBlueprintFunctionLibrary::StaticClass()->GetPathName()), "/Script/Engine.BlueprintFunctionLibrary");
    // The engine base is abstract, but the fixture library derived from it is not.
    EXPECT_TRUE(UBlueprintFunctionLibrary::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
    EXPECT_TRUE(UFixtureLibrary::StaticClass()->IsChildOf(UBlueprintFunctionLibrary::StaticClass()));
    EXPECT_FALSE(UFixtureLibrary::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
}

TEST(ObjectSystem, TypesRegisteredWhenTheirLibraryLoadedAreFoundByPath)
{
    // Looked up before anything asks for them by C++ type (ctest runs each test in its own process).
    UObject* Legacy = StaticFindObject(nullptr, nullptr, TEXT("/Script/ReflectionFixture.EFixtureLegacy"));
    // One type is found by full path with no class filter, one by short name across packages, and
    // one comes from the plugin's runtime module.
    UObject* Library = StaticFindObject(UClass::StaticClass(), AnyPackage(), TEXT("FixtureLibrary"));
    UObject* Settings = StaticFindObject(nullptr, nullptr, TEXT("/Script/kivamot_runtime.KivamotSourceSettings"));
    ASSERT_TRUE(Legacy && Library && Settings);
    EXPECT_EQ(Legacy, StaticEnum<EFixtureLegacy>());
    EXPECT_EQ(Library, UFixtureLibrary::StaticClass());
    // The settings entry is a class object, not an instance.
    EXPECT_EQ(Settings->GetClass(), UClass::StaticClass());

    std::vector<std::string> FixtureClasses;
    // Collects the short names of every class registered under the fixture's script package. The
    // loop below checks only that each expected name is present, so other classes may appear too.
    for (TObjectIterator<UClass> It; It; ++It)
    {
        if (Utf8(It->GetPathName()).rfind("/Script/ReflectionFixture.", 0) == 0)
        {
            FixtureClasses.push_back(Utf8(It->GetName()));
        }
    }
    for (const char* Name : {"FixtureAbstract", "FixtureBaseAsset", "FixtureAsset", "FixtureDefaultConstructed", "FixtureLegacy",
                             "FixtureLibrary"})
    {
        EXPECT_NE(std::find(FixtureClasses.begin(), FixtureClasses.end(), Name), FixtureClasses.end()) << Name;
    }
}

TEST(ObjectSystem, IsAAndCastFollowTheClassHierarchy)
{
    UFixtureAsset* Asset = NewObject<UFixtureAsset>();
    UObject* AsObject = Asset;
    EXPECT_TRUE(AsObject->IsA<UFixtureBaseAsset>());
    EXPECT_TRUE(AsObject->IsA(UObject::StaticClass()));
    EXPECT_FALSE(AsObject->IsA<UFixtureDefaultConstructed>());
    EXPECT_EQ(Cast<UFixtureBaseAsset>(AsObject), Asset);
    EXPECT_EQ(Cast<UFixtureDefaultConstructed>(AsObject), nullptr);
    // A null input yields null without a check failure.
    EXPECT_EQ(Cast<UFixtureAsset>(static_cast<UObject*>(nullptr)), nullptr);
    // A const input pointer is also accepted.
    EXPECT_EQ(Cast<UFixtureAsset>(static_cast<const UObject*>(AsObject)), Asset);
    // ExactCast needs the exact class. Asset is a UFixtureAsset, so a cast to its base gives null
    // even though IsA holds.
    EXPECT_EQ(ExactCast<UFixtureBaseAsset>(AsObject), nullptr);
    EXPECT_EQ(CastChecked<UFixtureAsset>(AsObject), Asset);

    EXPECT_TRUE(UFixtureDefaultConstructed::StaticClass()->IsChildOf(UFixtureBaseAsset::StaticClass()));
    EXPECT_TRUE(UFixtureAsset::StaticClass()->IsChildOf<UFixtureAsset>());
    EXPECT_FALSE(UFixtureBaseAsset::StaticClass()->IsChildOf(UFixtureAsset::StaticClass()));
    // The chain is FixtureDefaultConstructed, then FixtureAsset, then FixtureBaseAsset.
    EXPECT_EQ(UFixtureDefaultConstructed::StaticClass()->GetSuperClass(), UFixtureAsset::StaticClass());
}

TEST(ObjectSystem, NewObjectOfASubclassThroughItsBase)
{
    TSubclassOf<UFixtureAsset> Class = UFixtureDefaultConstructed::StaticClass();
    // The object is built as the class held in Class but returned typed as the base. The default
    // name also comes from that runtime class.
    UFixtureAsset* Object = NewObject<UFixtureAsset>(GetTransientPackage(), Class);
    ASSERT_NE(Object, nullptr);
    EXPECT_EQ(Object->GetClass(), UFixtureDefaultConstructed::StaticClass());
    // The static_cast is valid because GetClass above confirmed the runtime class.
    EXPECT_TRUE(static_cast<UFixtureDefaultConstructed*>(Object)->bDefaultConstructorRan);
    // 12 entries on a fresh instance, the same count the class default object holds in the next
    // test.
    EXPECT_EQ(Object->FootIndices.Num(), 12);
    EXPECT_GE(NameNumber(Object, TEXT("FixtureDefaultConstructed")), 0) << Utf8(Object->GetName());
    EXPECT_EQ(Utf8(Object->GetRemapped(FName(TEXT("head")))), "default:head");

    // A class reference reads as null when the class it holds is not a T.
    TSubclassOf<UFixtureAsset> Wrong = UFixtureLegacy::StaticClass();
    EXPECT_EQ(Wrong.Get(), nullptr);
    EXPECT_EQ(Class.Get(), UFixtureDefaultConstructed::StaticClass());
    // Going through the class reference reaches the same default object as the class itself.
    EXPECT_EQ(Class.GetDefaultObject(), UFixtureDefaultConstructed::StaticClass()->GetDefaultObject());
}

TEST(ObjectSystem, ClassDefaultObjectIsBuiltOnceWithTheClassConstructor)
{
    UClass* Class = UFixtureDefaultConstructed::StaticClass();
    UObject* Default = Class->GetDefaultObject();
    ASSERT_NE(Default, nullptr);
    // A second call returns the same object, so it is built only once.
    EXPECT_EQ(Class->GetDefaultObject(), Default);
    EXPECT_EQ(GetDefault<UFixtureDefaultConstructed>(), Default);
    EXPECT_EQ(GetMutableDefault<UFixtureDefaultConstructed>(), Default);
    EXPECT_TRUE(Default->HasAllFlags(RF_ClassDefaultObject | RF_ArchetypeObject));
    EXPECT_TRUE(Default->IsTemplate());
    // The default object is named "Default__" plus the class name. It shares the class's outer,
    // which gives the /Script path two lines down.
    EXPECT_EQ(Utf8(Default->GetName()), "Default__FixtureDefaultConstructed");
    EXPECT_EQ(Default->GetOuter(), Class->GetOuter());
    EXPECT_EQ(Utf8(Default->GetPathName()), "/Script/ReflectionFixture.Default__FixtureDefaultConstructed");

    const UFixtureDefaultConstructed* Typed = Class->GetDefaultObject<UFixtureDefaultConstructed>();
    EXPECT_TRUE(Typed->bDefaultConstructorRan);
    EXPECT_EQ(Typed->FootIndices.Num(), 12);
    EXPECT_EQ(Typed->PostInitCalls, 1);
    // The super class's default object came first.
    EXPECT_NE(UFixtureAsset::StaticClass()->GetDefaultObject(false), nullptr);

    // A fresh instance of the legacy class reads Value 42.
    EXPECT_EQ(NewObject<UFixtureLegacy>()->Value, 42);
}

TEST(ObjectSystem, AbstractClassesHaveADefaultObjectButNoInstances)
{
    UClass* Abstract = UFixtureAbstract::StaticClass();
    EXPECT_TRUE(Abstract->HasAnyClassFlags(CLASS_Abstract));
    EXPECT_NE(Abstract->GetDefaultObject(), nullptr);
    // NewObject refuses an abstract class and returns null, although its default object exists.
    EXPECT_EQ(NewObject<UFixtureAbstract>(), nullptr);
    // Abstract is not inherited.
    EXPECT_FALSE(UFixtureAsset::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
    // Both flags must be set on the fixture class.
    EXPECT_TRUE(UFixtureAsset::StaticClass()->HasAllClassFlags(CLASS_Native | CLASS_RequiredAPI));
}

TEST(ObjectSystem, PostEditChangePropertyTellsThePropertyAndItsMember)
{
    UFixtureAsset* Asset = NewObject<UFixtureAsset>();
    FProperty* Location = UFixtureAsset::StaticClass()->FindPropertyByName(FName(TEXT("Location")));
    // X is a member of the engine's FVector struct, while Location is the FVector member of the
    // asset.
    FProperty* X = TBaseStructure<FVector>::Get()->FindPropertyByName(FName(TEXT("X")));
    ASSERT_TRUE(Location && X);

    FPropertyChangedEvent Event(X, EPropertyChangeType::ValueSet);
    // The event carries both the leaf property (X) and the member that contains it (Location). The
    // asset records each one separately.
    Event.SetActiveMemberProperty(Location);
    Asset->PostEditChangeProperty(Event);
    EXPECT_EQ(Utf8(Asset->LastChangedProperty), "X");
    EXPECT_EQ(Utf8(Asset->LastChangedMemberProperty), "Location");

    // An event with no property sets both recorded names to None.
    FPropertyChangedEvent Empty(nullptr);
    Asset->PostEditChangeProperty(Empty);
    EXPECT_TRUE(Asset->LastChangedProperty.IsNone());
    EXPECT_TRUE(Asset->LastChangedMemberProperty.IsNone());
}

TEST(ObjectSystem, EngineCoreStructsAreReflected)
{
    struct FCase
    {
        UScriptStruct* Struct;
        UScriptStruct* ViaStaticStruct;
        const char* Name;
        int32 Size;
        // Expected in declaration order, compared as an exact list, so a missing, extra or
        // reordered member fails the test.
        std::vector<std::string> Members;
    };
    const FCase Cases[] = {
        {TBaseStructure<FVector>::Get(), StaticStruct<FVector>(), "Vector", sizeof(FVector), {"X", "Y", "Z"}},
        {TBaseStructure<FRotator>::Get(), StaticStruct<FRotator>(), "Rotator", sizeof(FRotator), {"Pitch", "Yaw", "Roll"}},
        {TBaseStructure<FQuat>::Get(), StaticStruct<FQuat>(), "Quat", sizeof(FQuat), {"X", "Y", "Z", "W"}},
        {TBaseStructure<FTransform>::Get(), StaticStruct<FTransform>(), "Transform", sizeof(FTransform), {"Rotation", "Translation", "Scale3D"}},
        {TBaseStructure<FLinearColor>::Get(), StaticStruct<FLinearColor>(), "LinearColor", sizeof(FLinearColor), {"R", "G", "B", "A"}},
        {TBaseStructure<FColor>::Get(), StaticStruct<FColor>(), "Color", sizeof(FColor), {"B", "G", "R", "A"}},
        {TBaseStructure<FGuid>::Get(), StaticStruct<FGuid>(), "Guid", sizeof(FGuid), {"A", "B", "C", "D"}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        ASSERT_NE(Case.Struct, nullptr);
        EXPECT_EQ(Case.Struct, Case.ViaStaticStruct);
        EXPECT_EQ(Utf8(Case.Struct->GetName()), Case.Name);
        EXPECT_EQ(Utf8(Case.Struct->GetPathName()), std::string("/Script/CoreUObject.") + Case.Name);
        EXPECT_EQ(Case.Struct->GetStructureSize(), Case.Size);
        std::vector<std::string> Members;
        // The default iterator also includes super-struct properties. None of these structs is
        // expected to add any beyond its own.
        for (TFieldIterator<FProperty> It(Case.Struct); It; ++It)
        {
            Members.push_back(Utf8(It->GetName()));
        }
        EXPECT_EQ(Members, Case.Members);
    }

    // The offsets reach the real members, protected ones included.
    const FTransform Transform(FQuat(0.f, 0.f, 0.70710677f, 0.70710677f), FVector(1.f, 2.f, 3.f), FVector(4.f, 5.f, 6.f));
    UScriptStruct* TransformStruct = TBaseStructure<FTransform>::Get();
    EXPECT_EQ(*TransformStruct->FindPropertyByName(FName(TEXT("Translation")))->ContainerPtrToValuePtr<FVector>(&Transform),
              Transform.GetTranslation());
    EXPECT_EQ(*TransformStruct->FindPropertyByName(FName(TEXT("Scale3D")))->ContainerPtrToValuePtr<FVector>(&Transform),
              Transform.GetScale3D());
    // Only Z of the rotation is compared.
    EXPECT_EQ(TransformStruct->FindPropertyByName(FName(TEXT("Rotation")))->ContainerPtrToValuePtr<FQuat>(&Transform)->Z,
              Transform.GetRotation().Z);
    const FColor Color(10, 20, 30, 40);
    // R is the third member, so reading 10 proves the reflected offset, not the member's position
    // in the list.
    EXPECT_EQ(*TBaseStructure<FColor>::Get()->FindPropertyByName(FName(TEXT("R")))->ContainerPtrToValuePtr<uint8>(&Color), 10);
    // FGuid's members are reflected as unsigned 32-bit properties.
    EXPECT_TRUE(TBaseStructure<FGuid>::Get()->FindPropertyByName(FName(TEXT("D")))->IsA<FUInt32Property>());
}

TEST(ObjectSystem, ScriptStructOperationsUseTheCppType)
{
    UScriptStruct* Struct = FFixtureNode::StaticStruct();
    // Raw aligned bytes. InitializeStruct constructs the fixture in place through its C++ type,
    // which gives the C++ default values checked next.
    alignas(FFixtureNode) unsigned char Storage[sizeof(FFixtureNode)];
    Struct->InitializeStruct(Storage);
    FFixtureNode& Node = *reinterpret_cast<FFixtureNode*>(Storage);
    EXPECT_EQ(Utf8(Node.LiveLinkSubjectName), "kivamot");
    EXPECT_EQ(Node.InterpolationSpeed, 45.0f);

    FFixtureNode Source;
    Source.InterpolationSpeed = 90.0f;
    Source.LeftUpperArmOffset = FRotator(1.f, 2.f, 3.f);
    // Port flags 0. The values differ because InterpolationSpeed is 45 against 90.
    EXPECT_FALSE(Struct->CompareScriptStruct(&Node, &Source, 0));
    Struct->CopyScriptStruct(&Node, &Source);
    EXPECT_EQ(Node.InterpolationSpeed, 90.0f);
    EXPECT_TRUE(Struct->CompareScriptStruct(&Node, &Source, 0));
    // Clearing resets to the C++ defaults, so InterpolationSpeed goes back to 45.
    Struct->ClearScriptStruct(&Node);
    EXPECT_EQ(Node.InterpolationSpeed, 45.0f);
    // The storage was constructed in place, so it must be destroyed explicitly before the buffer
    // goes out of scope.
    Struct->DestroyStruct(Storage);
}
