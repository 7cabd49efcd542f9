/*
 * Checks that the plugin's source-settings class, compiled into its runtime module, is registered
 * as a direct subclass of the engine's LiveLink source-settings base. It is found under
 * /Script/kivamot_runtime, reflects no properties of its own or inherited ones, has a class
 * default object, and can be instantiated through the base type.
 */
#include "kivamot_source_settings.h"

#include "LiveLinkSourceSettings.h"
#include "ReflectionTestUtils.h"
#include "UObject/Class.h"
#include "UObject/UObjectGlobals.h"

#include <gtest/gtest.h>

TEST(PluginReflection, SourceSettingsClassComesFromTheRuntimeModule)
{
    UClass* Class = UKivamotSourceSettings::StaticClass();
    ASSERT_NE(Class, nullptr);
    EXPECT_EQ(Class->GetSuperClass(), ULiveLinkSourceSettings::StaticClass());
    EXPECT_TRUE(Class->IsChildOf(ULiveLinkSourceSettings::StaticClass()));
    EXPECT_TRUE(Class->IsChildOf(UObject::StaticClass()));
    EXPECT_FALSE(ULiveLinkSourceSettings::StaticClass()->IsChildOf(Class));
    EXPECT_EQ(Utf8(Class->GetName()), "KivamotSourceSettings");
    EXPECT_EQ(Utf8(Class->GetPathName()), "/Script/kivamot_runtime.KivamotSourceSettings");
    EXPECT_EQ(FindObject<UClass>(nullptr, TEXT("/Script/kivamot_runtime.KivamotSourceSettings")), Class);
    // An iterator that includes supers and is false from the start means neither this class nor
    // any ancestor reflects a property.
    EXPECT_FALSE(static_cast<bool>(TFieldIterator<FProperty>(Class, EFieldIteratorFlags::IncludeSuper)));

    UObject* Default = Class->GetDefaultObject();
    ASSERT_NE(Default, nullptr);
    EXPECT_TRUE(Default->HasAnyFlags(RF_ClassDefaultObject));
    EXPECT_TRUE(Default->IsA<ULiveLinkSourceSettings>());
    EXPECT_EQ(GetDefault<UKivamotSourceSettings>(), Default);

    // Typed as the base but built as the plugin class.
    ULiveLinkSourceSettings* Settings = NewObject<ULiveLinkSourceSettings>(GetTransientPackage(), Class);
    ASSERT_NE(Settings, nullptr);
    EXPECT_EQ(Settings->GetClass(), Class);
}
