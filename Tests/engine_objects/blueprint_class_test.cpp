/*
 * Exercises MakeBlueprintClass, which builds a UBlueprintGeneratedClass under a parent class and a
 * package path and can apply text edits to its default object. The tests check the names the class
 * receives, with the _C suffix and the Default__ prefix on its default object. They check that
 * loading and lookup by path return the class, and that edits reach the default object and each
 * object later made from the class while the native defaults stay untouched. They also check that
 * a Blueprint can derive from another, and that each refused request logs one error and leaves no
 * class behind. Each test uses its own package path, since a second class at a taken path is
 * refused.
 */
#include "Engine/BlueprintGeneratedClass.h"

#include "EngineTestHelpers.h"
#include "ReflectionFixture.h"
#include "StandIn/BlueprintHooks.h"
#include "Templates/Casts.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

using UE::StandIn::FBlueprintDefaultEdit;
using UE::StandIn::MakeBlueprintClass;

namespace
{
// Builds a TArray from a brace list so that array properties can be compared with EXPECT_EQ in one
// expression.
TArray<int32> Ints(std::initializer_list<int32> Values)
{
    TArray<int32> Result;
    for (int32 Value : Values)
    {
        Result.Add(Value);
    }
    return Result;
}
}

TEST(BlueprintClass, IsASubclassWithEngineNamesAndLoadsBackByPath)
{
    // The package path gives the asset name BP_Robot_Map. The class takes that name with a _C
    // suffix and lives inside the package.
    UBlueprintGeneratedClass* Class = MakeBlueprintClass(UFixtureAsset::StaticClass(), TEXT("/Game/Characters/BP_Robot_Map"));
    ASSERT_NE(Class, nullptr);
    EXPECT_EQ(Utf8(Class->GetName()), "BP_Robot_Map_C");
    EXPECT_EQ(Utf8(Class->GetPathName()), "/Game/Characters/BP_Robot_Map.BP_Robot_Map_C");
    EXPECT_EQ(Utf8(Class->GetOutermost()->GetName()), "/Game/Characters/BP_Robot_Map");
    EXPECT_EQ(Class->GetClass(), UBlueprintGeneratedClass::StaticClass());
    EXPECT_TRUE(Class->IsA<UClass>());
    EXPECT_EQ(Class->GetSuperClass(), UFixtureAsset::StaticClass());
    EXPECT_TRUE(Class->IsChildOf(UFixtureBaseAsset::StaticClass()));
    // The subclass relation runs one way only: the native parent is not a child of the Blueprint
    // class.
    EXPECT_FALSE(UFixtureAsset::StaticClass()->IsChildOf(Class));
    EXPECT_TRUE(Class->HasAnyClassFlags(CLASS_CompiledFromBlueprint));
    EXPECT_FALSE(Class->HasAnyClassFlags(CLASS_Native | CLASS_Abstract));

    // Loading by path with a base the class derives from returns the same class object. Asking for
    // it as a UFixtureLegacy returns null, and LOAD_NoWarn keeps the failure quiet.
    EXPECT_EQ(LoadClass<UFixtureAsset>(nullptr, *Class->GetPathName()), Class);
    EXPECT_EQ(StaticLoadClass(UFixtureBaseAsset::StaticClass(), nullptr, TEXT("/Game/Characters/BP_Robot_Map.BP_Robot_Map_C")), Class);
    EXPECT_EQ(LoadClass<UFixtureLegacy>(nullptr, *Class->GetPathName(), nullptr, LOAD_NoWarn), nullptr);
    EXPECT_EQ(FindObject<UClass>(nullptr, TEXT("/Game/Characters/BP_Robot_Map.BP_Robot_Map_C")), Class);

    // The default object is named Default__ plus the class name and carries both the class-default
    // and the archetype flags.
    UObject* Defaults = Class->GetDefaultObject();
    EXPECT_EQ(Utf8(Defaults->GetPathName()), "/Game/Characters/BP_Robot_Map.Default__BP_Robot_Map_C");
    EXPECT_TRUE(Defaults->HasAllFlags(RF_ClassDefaultObject | RF_ArchetypeObject));
    // The functions are the parent's: the native event reaches the native body.
    EXPECT_EQ(Utf8(Cast<UFixtureAsset>(Defaults)->GetRemapped(FName(TEXT("head"))).ToString()), "asset:head");
}

TEST(BlueprintClass, DefaultsTakeTheEditsAndNewObjectsStartFromThem)
{
    // Each edit is a property name and its value as text; an array is written as (5,-1,1523).
    const TArray<FBlueprintDefaultEdit> Edits = {
        {FName(TEXT("PresetTemplate")), TEXT("Custom")},
        {FName(TEXT("kivamot_pelvis_")), TEXT("Hips_BP")},
        {FName(TEXT("FootIndices")), TEXT("(5,-1,1523)")},
    };
    UBlueprintGeneratedClass* Class = MakeBlueprintClass(UFixtureAsset::StaticClass(), TEXT("/Game/Characters/BP_Edited"), Edits);
    ASSERT_NE(Class, nullptr);

    const UFixtureAsset* Defaults = Class->GetDefaultObject<UFixtureAsset>();
    EXPECT_EQ(Defaults->PresetTemplate, EFixturePreset::Custom);
    EXPECT_EQ(Utf8(Defaults->kivamot_pelvis_.ToString()), "Hips_BP");
    EXPECT_EQ(Defaults->FootIndices, Ints({5, -1, 1523}));
    // Untouched properties keep the native defaults; each edit was announced to the object.
    EXPECT_EQ(Utf8(Defaults->Label), "tab\there");
    // FootIndices, the last of the three edits, is the last change recorded, so the edits were
    // applied in list order.
    EXPECT_EQ(Utf8(Defaults->LastChangedProperty.ToString()), "FootIndices");
    // Post-initialisation ran once on the default object, although three edits were applied.
    EXPECT_EQ(Defaults->PostInitCalls, 1);

    UFixtureAsset* First = NewObject<UFixtureAsset>(GetTransientPackage(), Class);
    UFixtureAsset* Second = NewObject<UFixtureAsset>(GetTransientPackage(), Class);
    ASSERT_TRUE(First && Second);
    EXPECT_EQ(First->GetClass(), Class);
    // New objects get a name that starts with the class name and an underscore. The streamed
    // message prints the actual name if the check fails.
    EXPECT_TRUE(First->GetName().StartsWith(TEXT("BP_Edited_C_"))) << Utf8(First->GetName());
    EXPECT_FALSE(First->HasAnyFlags(RF_ClassDefaultObject));
    EXPECT_EQ(First->PresetTemplate, EFixturePreset::Custom);
    EXPECT_EQ(Utf8(First->kivamot_pelvis_.ToString()), "Hips_BP");
    EXPECT_EQ(First->FootIndices, Ints({5, -1, 1523}));
    EXPECT_EQ(First->name_mapping_.Num(), 1);
    EXPECT_EQ(First->PostInitCalls, 1);
    // Only reflected values are copied: the rest is what the constructor made.
    EXPECT_TRUE(First->LastChangedProperty.IsNone());

    // Each object owns its values.
    First->FootIndices[0] = 77;
    First->kivamot_pelvis_ = FName(TEXT("Changed"));
    EXPECT_EQ(Second->FootIndices[0], 5);
    EXPECT_EQ(Defaults->FootIndices[0], 5);
    EXPECT_EQ(Utf8(Defaults->kivamot_pelvis_.ToString()), "Hips_BP");
    // The native class's own defaults are untouched.
    EXPECT_TRUE(GetDefault<UFixtureAsset>()->kivamot_pelvis_.IsNone());
    EXPECT_EQ(GetDefault<UFixtureAsset>()->PresetTemplate, EFixturePreset::Unreal_Engine);
}

TEST(BlueprintClass, ABlueprintOfABlueprintInheritsItsParentsEdits)
{
    // The parent Blueprint edits two properties; the child overrides only Label.
    UBlueprintGeneratedClass* Parent = MakeBlueprintClass(UFixtureDefaultConstructed::StaticClass(), TEXT("/Game/Family/BP_Parent"),
                                                          {{FName(TEXT("kivamot_pelvis_")), TEXT("ParentHips")},
                                                           {FName(TEXT("Label")), TEXT("parent")}});
    ASSERT_NE(Parent, nullptr);
    UBlueprintGeneratedClass* Child =
        MakeBlueprintClass(Parent, TEXT("/Game/Family/BP_Child"), {{FName(TEXT("Label")), TEXT("child")}});
    ASSERT_NE(Child, nullptr);
    EXPECT_EQ(Child->GetSuperClass(), Parent);
    EXPECT_TRUE(Child->IsChildOf(UFixtureAsset::StaticClass()));

    UFixtureDefaultConstructed* Object = NewObject<UFixtureDefaultConstructed>(GetTransientPackage(), Child);
    ASSERT_NE(Object, nullptr);
    // An object of the child class still runs the native default constructor of
    // UFixtureDefaultConstructed.
    EXPECT_TRUE(Object->bDefaultConstructorRan);
    // Each value comes from the nearest class that set it: kivamot_pelvis_ from the parent, Label
    // from the child.
    EXPECT_EQ(Utf8(Object->kivamot_pelvis_.ToString()), "ParentHips");
    EXPECT_EQ(Utf8(Object->Label), "child");
    // Functions come from the native class underneath. That gives the 'default:' prefix here,
    // where the Blueprint built on UFixtureAsset gave 'asset:'.
    EXPECT_EQ(Utf8(Object->GetRemapped(FName(TEXT("l_hip"))).ToString()), "default:l_hip");
    EXPECT_EQ(LoadClass<UFixtureAsset>(nullptr, TEXT("/Game/Family/BP_Child.BP_Child_C")), Child);
}

TEST(BlueprintClass, RefusedRequestsMakeNothing)
{
    // Takes /Game/Taken/BP_Taken so that the 'class exists' case below has something to collide
    // with.
    ASSERT_NE(MakeBlueprintClass(UFixtureAsset::StaticClass(), TEXT("/Game/Taken/BP_Taken")), nullptr);
    struct FCase
    {
        const char* Name;
        UClass* Parent;
        FString Path;
        TArray<FBlueprintDefaultEdit> Edits;
    };
    // Each case breaks one rule: the kind of parent, the shape of the path (leading slash, asset
    // name, more than a root, no object part), a class that already exists, or an edit that fails.
    // In the BP_D case a valid edit comes first, so the earlier success does not save the request.
    const FCase Cases[] = {
        {"parent is not a Blueprint base", UFixtureLegacy::StaticClass(), TEXT("/Game/Refused/BP_Legacy"), {}},
        {"no leading slash", UFixtureAsset::StaticClass(), TEXT("Game/Refused/BP_A"), {}},
        {"asset name missing", UFixtureAsset::StaticClass(), TEXT("/Game/Refused/"), {}},
        {"only a root", UFixtureAsset::StaticClass(), TEXT("/BP_Root"), {}},
        {"an object path", UFixtureAsset::StaticClass(), TEXT("/Game/Refused/BP_B.BP_B_C"), {}},
        {"class exists", UFixtureAsset::StaticClass(), TEXT("/Game/Taken/BP_Taken"), {}},
        {"unknown property", UFixtureAsset::StaticClass(), TEXT("/Game/Refused/BP_C"), {{FName(TEXT("NoSuchField")), TEXT("1")}}},
        {"value the property cannot read", UFixtureAsset::StaticClass(), TEXT("/Game/Refused/BP_D"),
         {{FName(TEXT("kivamot_pelvis_")), TEXT("Fine")}, {FName(TEXT("PresetTemplate")), TEXT("NotAPreset")}}},
        {"text after the value", UFixtureAsset::StaticClass(), TEXT("/Game/Refused/BP_E"), {{FName(TEXT("FootIndices")), TEXT("(1,2) junk")}}},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FLogCapture Log;
        EXPECT_EQ(MakeBlueprintClass(Case.Parent, Case.Path, Case.Edits), nullptr);
        // Exactly one error is logged for each refusal, not one per check that failed.
        EXPECT_EQ(Log.Count("Cannot make a Blueprint", ELogVerbosity::Error), 1u);
    }
    // For the three edit failures the path itself was valid, so these lookups confirm that no
    // class was left registered there.
    for (const TCHAR* Path : {TEXT("/Game/Refused/BP_C.BP_C_C"), TEXT("/Game/Refused/BP_D.BP_D_C"), TEXT("/Game/Refused/BP_E.BP_E_C")})
    {
        EXPECT_EQ(StaticFindObject(nullptr, nullptr, Path), nullptr) << Utf8(FString(Path));
    }
}
