/*
 * Tests check the engine's reflection data for two fixture enums. They cover per-entry names,
 * values, display names, tooltips and metadata, lookup by name, the enum's object path, the
 * unscoped form, and how struct properties point back to their enum. Each test gets the UEnum
 * through StaticEnum and compares UTF-8 conversions of the engine's strings against literal
 * expectations.
 */
#include "ReflectionFixture.h"

#include "ReflectionTestUtils.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <iterator>

// Cases is indexed by entry index, so its rows must follow declaration order. The values skip 2
// and 3, so index and value differ from index 2 onward: index 2 holds Spaced with value 4, and
// index 5 holds the generated _MAX entry with value 7.
TEST(EnumReflection, EntriesNamesValuesAndDisplayNames)
{
    const UEnum* Enum = StaticEnum<EFixturePreset>();
    ASSERT_NE(Enum, nullptr);
    EXPECT_EQ(Utf8(Enum->GetName()), "EFixturePreset");
    EXPECT_EQ(Utf8(Enum->CppType), "EFixturePreset");
    EXPECT_EQ(Enum->GetCppForm(), UEnum::ECppForm::EnumClass);

    // ShortName is the entry name without the "EFixturePreset::" qualifier that GetNameByIndex
    // adds. An empty ToolTip means the entry has no tooltip text.
    struct FCase
    {
        const char* ShortName;
        int64 Value;
        const TCHAR* DisplayName;
        const TCHAR* ToolTip;
    };
    // The engine adds <Enum>_MAX one above the largest value.
    const FCase Cases[] = {
        {"Unreal_Engine", 0, TEXT("Unreal Engine (UE4 / UE5)"), TEXT("")},
        {"MMD_Japanese", 1, u"MMD Japanese (センター, 上半身)", TEXT("The MMD naming.")},
        {"Spaced", 4, TEXT("Spaced \"Four\""), TEXT("An explicit tooltip.")},
        {"Custom", 5, TEXT("Custom"), TEXT("")},
        {"Internal", 6, TEXT("Internal"), TEXT("")},
        {"EFixturePreset_MAX", 7, TEXT("EFixturePreset_MAX"), TEXT("")},
    };
    // This is an assert rather than an expect because the loop below indexes Cases by the engine's
    // count, and a mismatch would read past the array.
    ASSERT_EQ(Enum->NumEnums(), static_cast<int32>(std::size(Cases)));
    for (int32 Index = 0; Index < Enum->NumEnums(); ++Index)
    {
        const FCase& Case = Cases[Index];
        SCOPED_TRACE(Case.ShortName);
        EXPECT_EQ(Utf8(Enum->GetNameStringByIndex(Index)), Case.ShortName);
        EXPECT_EQ(Utf8(Enum->GetNameByIndex(Index)), std::string("EFixturePreset::") + Case.ShortName);
        EXPECT_EQ(Enum->GetValueByIndex(Index), Case.Value);
        // The lookup must round-trip from value back to index, which only holds while no two
        // entries share a value.
        EXPECT_EQ(Enum->GetIndexByValue(Case.Value), Index);
        EXPECT_EQ(Utf8(Enum->GetNameStringByValue(Case.Value)), Case.ShortName);
        EXPECT_EQ(Utf8(Enum->GetDisplayNameTextByIndex(Index)), Utf8(FString(Case.DisplayName)));
        EXPECT_EQ(Utf8(Enum->GetDisplayNameTextByValue(Case.Value)), Utf8(FString(Case.DisplayName)));
        EXPECT_EQ(Utf8(Enum->GetToolTipTextByIndex(Index)), Utf8(FString(Case.ToolTip)));
    }
    // Metadata here is keyed by entry index, not value. Index 4 is Internal (value 6) and index 3
    // is Custom.
    EXPECT_TRUE(Enum->HasMetaData(TEXT("Hidden"), 4));
    EXPECT_FALSE(Enum->HasMetaData(TEXT("Hidden"), 3));
    EXPECT_EQ(Utf8(Enum->GetMetaData(TEXT("Comment"), 1)), "// The MMD naming.");
    // The maximum includes the generated _MAX entry, which is one above Internal's 6.
    EXPECT_EQ(Enum->GetMaxEnumValue(), 7);
    // Value 2 falls in the gap between MMD_Japanese (1) and Spaced (4), so it is not a valid
    // value.
    EXPECT_FALSE(Enum->IsValidEnumValue(2));
}

// Name lookup accepts both the short and the qualified form and ignores case. An unknown or empty
// name yields INDEX_NONE rather than failing.
TEST(EnumReflection, LookupByNameAcceptsFullAndShortNamesWithoutCase)
{
    const UEnum* Enum = StaticEnum<EFixturePreset>();
    EXPECT_EQ(Enum->GetValueByNameString(TEXT("Spaced")), 4);
    EXPECT_EQ(Enum->GetValueByNameString(TEXT("EFixturePreset::Custom")), 5);
    EXPECT_EQ(Enum->GetValueByNameString(TEXT("custom")), 5);
    EXPECT_EQ(Enum->GetValueByName(FName(TEXT("MMD_Japanese"))), 1);
    EXPECT_EQ(Enum->GetValueByNameString(TEXT("Nope")), INDEX_NONE);
    EXPECT_EQ(Enum->GetIndexByNameString(TEXT("")), INDEX_NONE);

    // The static helpers return the qualified "Enum::Entry" form for an enum class, while
    // GetDisplayValueAsText returns the display-name metadata.
    EXPECT_EQ(Utf8(UEnum::GetValueAsString(EFixturePreset::Custom)), "EFixturePreset::Custom");
    EXPECT_EQ(Utf8(UEnum::GetValueAsName(EFixturePreset::Spaced)), "EFixturePreset::Spaced");
    EXPECT_EQ(Utf8(UEnum::GetDisplayValueAsText(EFixturePreset::Unreal_Engine)), "Unreal Engine (UE4 / UE5)");
}

// Metadata queried without an index belongs to the enum itself. The path has the form
// /Script/<module>.<enum>, and FindObject with a null outer resolves that full path back to the
// same object.
TEST(EnumReflection, EnumMetadataAndPath)
{
    const UEnum* Enum = StaticEnum<EFixturePreset>();
    EXPECT_EQ(Utf8(Enum->GetMetaData(TEXT("BlueprintType"))), "true");
    EXPECT_EQ(Utf8(Enum->GetMetaData(TEXT("ToolTip"))), "Fixture presets");
    EXPECT_EQ(Utf8(Enum->GetPathName()), "/Script/ReflectionFixture.EFixturePreset");
    EXPECT_EQ(FindObject<UEnum>(nullptr, TEXT("/Script/ReflectionFixture.EFixturePreset")), Enum);
}

// For a Regular (unscoped) enum the names have no qualifier, and _MAX is again one above the
// largest value: 7 gives 8.
TEST(EnumReflection, UnscopedEnumKeepsPlainNames)
{
    const UEnum* Enum = StaticEnum<EFixtureLegacy>();
    ASSERT_NE(Enum, nullptr);
    EXPECT_EQ(Enum->GetCppForm(), UEnum::ECppForm::Regular);
    ASSERT_EQ(Enum->NumEnums(), 3);
    EXPECT_EQ(Utf8(Enum->GetNameByIndex(1)), "Legacy_Second");
    EXPECT_EQ(Enum->GetValueByIndex(1), 7);
    EXPECT_EQ(Utf8(Enum->GetNameByIndex(2)), "EFixtureLegacy_MAX");
    EXPECT_EQ(Enum->GetValueByIndex(2), 8);
}

TEST(EnumReflection, EnumPropertiesKnowTheirEnum)
{
    // Preset is reflected as an FEnumProperty that wraps a byte-sized underlying property, while
    // LegacyPreset below is a plain FByteProperty that carries its enum directly.
    const FEnumProperty* Preset = CastField<FEnumProperty>(FFixtureNode::StaticStruct()->FindPropertyByName(FName(TEXT("Preset"))));
    ASSERT_NE(Preset, nullptr);
    EXPECT_EQ(Preset->GetEnum(), StaticEnum<EFixturePreset>());
    ASSERT_NE(Preset->GetUnderlyingProperty(), nullptr);
    EXPECT_TRUE(Preset->GetUnderlyingProperty()->IsA<FByteProperty>());

    FFixtureNode Node;
    Node.Preset = EFixturePreset::Spaced;
    // The underlying property reads the raw stored integer at the property's offset within Node,
    // so Spaced reads back as 4.
    EXPECT_EQ(Preset->GetUnderlyingProperty()->GetSignedIntPropertyValue(Preset->ContainerPtrToValuePtr<void>(&Node)), 4);

    const FByteProperty* Legacy = CastField<FByteProperty>(FFixtureNode::StaticStruct()->FindPropertyByName(FName(TEXT("LegacyPreset"))));
    ASSERT_NE(Legacy, nullptr);
    EXPECT_EQ(Legacy->Enum, StaticEnum<EFixtureLegacy>());
    EXPECT_EQ(Legacy->GetIntPropertyEnum(), StaticEnum<EFixtureLegacy>());
}
