/*
 * Tests object-system behaviour. It covers loading native classes back from their /Script path
 * names, and the warnings that refused class loads log, or do not log under LOAD_NoWarn and
 * LOAD_Quiet. It also covers pending-kill marking and clearing, which package MarkPackageDirty
 * reaches, and ULiveLinkRemapAsset's name passthrough and reflected event.
 */
#include "LiveLinkRemapAsset.h"

#include "EngineTestHelpers.h"
#include "ReflectionFixture.h"
#include "UObject/Class.h"
#include "UObject/Package.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

TEST(ClassLoading, APathNameLoadsItsClassBack)
{
    const UClass* Classes[] = {ULiveLinkRemapAsset::StaticClass(), ULiveLinkRetargetAsset::StaticClass(), UFixtureAsset::StaticClass(),
                               UFixtureDefaultConstructed::StaticClass()};
    for (const UClass* Class : Classes)
    {
        SCOPED_TRACE(Utf8(Class->GetPathName()));
        // Three loading routes must all return the very same class object.
        EXPECT_EQ(StaticLoadClass(UObject::StaticClass(), nullptr, *Class->GetPathName()), Class);
        EXPECT_EQ(LoadClass<UObject>(nullptr, *Class->GetPathName()), Class);
        EXPECT_EQ(LoadObject<UClass>(nullptr, *Class->GetPathName()), Class);
    }
    EXPECT_EQ(Utf8(ULiveLinkRemapAsset::StaticClass()->GetPathName()), "/Script/LiveLink.LiveLinkRemapAsset");
    // A class load asks for a base. The remap class is returned when requested as
    // ULiveLinkRetargetAsset, so it derives from that class.
    EXPECT_EQ(LoadClass<ULiveLinkRetargetAsset>(nullptr, TEXT("/Script/LiveLink.LiveLinkRemapAsset")), ULiveLinkRemapAsset::StaticClass());
}

TEST(ClassLoading, WrongBaseMissingPathAndNonClassAreRefusedWithAWarning)
{
    struct FCase
    {
        const char* Name;
        UClass* Base;
        FString Path;
        const char* Warning;
    };
    // An ordinary object with a valid path, used to show that an object that is not a class is not
    // found as a class.
    UFixtureAsset* NotAClass = NewObject<UFixtureAsset>(GetTransientPackage(), FName(TEXT("LoadTestObject")));
    const FCase Cases[] = {
        {"not derived from the base", UFixtureAsset::StaticClass(), TEXT("/Script/LiveLink.LiveLinkRemapAsset"), "is not a child class of"},
        {"no such class", UObject::StaticClass(), TEXT("/Script/LiveLink.NoSuchClass"), "Failed to find object"},
        {"no such package", UObject::StaticClass(), TEXT("/Game/Missing/BP_Nothing.BP_Nothing_C"), "Failed to find object"},
        {"an object that is not a class", UObject::StaticClass(), NotAClass->GetPathName(), "Failed to find object"},
        {"empty path", UObject::StaticClass(), FString(), "Failed to find object"},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        FLogCapture Log;
        // Without load flags, each refusal logs its warning exactly once.
        EXPECT_EQ(StaticLoadClass(Case.Base, nullptr, *Case.Path), nullptr);
        EXPECT_EQ(Log.Count(Case.Warning, ELogVerbosity::Warning), 1u);

        Log.Clear();
        EXPECT_EQ(StaticLoadClass(Case.Base, nullptr, *Case.Path, nullptr, LOAD_NoWarn), nullptr);
        EXPECT_EQ(StaticLoadClass(Case.Base, nullptr, *Case.Path, nullptr, LOAD_Quiet), nullptr);
        // The count covers both calls, so neither LOAD_NoWarn nor LOAD_Quiet may log the warning
        // at all.
        EXPECT_EQ(Log.Count(Case.Warning), 0u);
    }
}

TEST(PendingKill, MarkedObjectsAreNoLongerValidNorLoadable)
{
    // A null pointer is never valid.
    EXPECT_FALSE(IsValid(nullptr));
    UFixtureAsset* Asset = NewObject<UFixtureAsset>();
    EXPECT_TRUE(IsValid(Asset));
    EXPECT_FALSE(Asset->IsPendingKill());

    Asset->MarkPendingKill();
    EXPECT_TRUE(Asset->IsPendingKill());
    EXPECT_TRUE(Asset->HasAnyInternalFlags(EInternalObjectFlags::PendingKill));
    EXPECT_FALSE(IsValid(Asset));
    // LoadObject refuses a pending-kill object even though the object still exists.
    EXPECT_EQ(LoadObject<UFixtureAsset>(nullptr, *Asset->GetPathName(), nullptr, LOAD_NoWarn), nullptr);
    // Still found by a plain lookup: marking is not freeing.
    EXPECT_EQ(StaticFindObject(nullptr, nullptr, *Asset->GetPathName()), Asset);

    // Clearing the mark makes the object valid and loadable again.
    Asset->ClearPendingKill();
    EXPECT_TRUE(IsValid(Asset));
    EXPECT_EQ(LoadObject<UFixtureAsset>(nullptr, *Asset->GetPathName()), Asset);
}

TEST(PackageDirty, MarkingDirtiesTheSavedPackageOnly)
{
    UPackage* Package = CreatePackage(TEXT("/Game/Mappings/DirtyTest"));
    UFixtureAsset* Asset = NewObject<UFixtureAsset>(Package, FName(TEXT("DirtyTest")));
    UFixtureAsset* Inner = NewObject<UFixtureAsset>(Asset, FName(TEXT("Inner")));
    EXPECT_FALSE(Package->IsDirty());
    // Marking an object nested inside Asset still dirties the package two levels up, and returns
    // true.
    EXPECT_TRUE(Inner->MarkPackageDirty());
    EXPECT_TRUE(Package->IsDirty());
    // It also returns true when the package is already dirty.
    EXPECT_TRUE(Asset->MarkPackageDirty());
    // Resets the flag so that the transient checks below start from a clean package.
    Package->SetDirtyFlag(false);

    // Never saved: a transient object, or anything in the transient package.
    UFixtureAsset* TransientObject = NewObject<UFixtureAsset>(Package, FName(TEXT("Scratch")), RF_Transient);
    // It returns false and leaves the package clean, even though the object's outer is the saved
    // package.
    EXPECT_FALSE(TransientObject->MarkPackageDirty());
    EXPECT_FALSE(Package->IsDirty());
    // An object made without an outer goes into the transient package, which stays clean.
    EXPECT_FALSE(NewObject<UFixtureAsset>()->MarkPackageDirty());
    EXPECT_FALSE(GetTransientPackage()->IsDirty());
}

TEST(RemapAsset, KeepsNamesAndItsEventReachesTheNativeBody)
{
    EXPECT_TRUE(ULiveLinkRetargetAsset::StaticClass()->HasAnyClassFlags(CLASS_Abstract));
    // The abstract base cannot be instantiated, so NewObject returns null.
    EXPECT_EQ(NewObject<ULiveLinkRetargetAsset>(), nullptr);

    ULiveLinkRemapAsset* Remap = NewObject<ULiveLinkRemapAsset>();
    ASSERT_NE(Remap, nullptr);
    Remap->Initialize();
    // Without any mappings, names pass through unchanged and None stays None.
    EXPECT_EQ(Utf8(Remap->GetRemappedBoneName(FName(TEXT("l_elbow"))).ToString()), "l_elbow");
    EXPECT_TRUE(Remap->GetRemappedBoneName(NAME_None).IsNone());

    const UFunction* Event = ULiveLinkRemapAsset::StaticClass()->FindFunctionByName(FName(TEXT("GetRemappedBoneName")));
    ASSERT_NE(Event, nullptr);
    EXPECT_TRUE(Event->HasAllFunctionFlags(FUNC_Event | FUNC_BlueprintEvent | FUNC_Native | FUNC_Const));
    // Only the event is a reflected function; its _Implementation body is not found by name.
    EXPECT_EQ(ULiveLinkRemapAsset::StaticClass()->FindFunctionByName(FName(TEXT("GetRemappedBoneName_Implementation"))), nullptr);
    EXPECT_TRUE(ULiveLinkRemapAsset::StaticClass()->GetBoolMetaDataHierarchical(FName(TEXT("IsBlueprintBase"))));
}
