/*
 * Checks what reflection records for each property of the fixture node struct and the fixture
 * asset class. It covers the field class, full C++ type text, offset and size; flags set by
 * specifiers; metadata, display names and tooltips; owners; iteration order; lookup; and the rule
 * that turns code names into display strings. Most tests are tables of cases run under
 * SCOPED_TRACE, so a failure names the property. Properties are looked up with the FindProperty
 * helper and listed with PropertyNames, which walks the struct with TFieldIterator.
 */
#include "ReflectionFixture.h"

#include "ReflectionTestUtils.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace
{
// Looks a property up by name through FName. The struct's supers are searched too, so a subclass
// finds inherited properties.
FProperty* FindProperty(const UStruct* Struct, const TCHAR* Name)
{
    return Struct->FindPropertyByName(FName(Name));
}

// Names in iteration order. With IncludeSuper, inherited properties come first.
std::vector<std::string> PropertyNames(const UStruct* Struct, EFieldIteratorFlags::SuperClassFlags Super)
{
    std::vector<std::string> Names;
    for (TFieldIterator<FProperty> It(Struct, Super); It; ++It)
    {
        Names.push_back(Utf8(It->GetName()));
    }
    return Names;
}
}

TEST(PropertyReflection, KindTypeOffsetAndSizeMatchTheDeclaration)
{
    UStruct* Node = FFixtureNode::StaticStruct();
    UStruct* Asset = UFixtureAsset::StaticClass();
    struct FCase
    {
        UStruct* Owner;
        const TCHAR* Name;
        FFieldClass* Kind;
        const char* CppType;
        size_t Offset;
        size_t ElementSize;
    };
    // Offsets come from offsetof, so any layout mismatch fails. The two enum rows show the split:
    // an enum class is an FEnumProperty, while a TEnumAsByte is an FByteProperty. Both take 1
    // byte.
    const FCase Cases[] = {
        {Node, TEXT("Alpha"), FFloatProperty::StaticClass(), "float", offsetof(FFixtureNode, Alpha), sizeof(float)},
        {Node, TEXT("LiveLinkSubjectName"), FNameProperty::StaticClass(), "FName", offsetof(FFixtureNode, LiveLinkSubjectName), sizeof(FName)},
        {Node, TEXT("bAutoConnect"), FBoolProperty::StaticClass(), "bool", offsetof(FFixtureNode, bAutoConnect), sizeof(bool)},
        {Node, TEXT("InterpolationSpeed"), FFloatProperty::StaticClass(), "float", offsetof(FFixtureNode, InterpolationSpeed), sizeof(float)},
        {Node, TEXT("Preset"), FEnumProperty::StaticClass(), "EFixturePreset", offsetof(FFixtureNode, Preset), 1},
        {Node, TEXT("LegacyPreset"), FByteProperty::StaticClass(), "TEnumAsByte<EFixtureLegacy>", offsetof(FFixtureNode, LegacyPreset), 1},
        {Node, TEXT("LeftUpperArmOffset"), FStructProperty::StaticClass(), "FRotator", offsetof(FFixtureNode, LeftUpperArmOffset), sizeof(FRotator)},
        {Node, TEXT("current_asset_"), FObjectProperty::StaticClass(), "UFixtureAsset*", offsetof(FFixtureNode, current_asset_), sizeof(void*)},
        {Node, TEXT("retarget_asset_"), FClassProperty::StaticClass(), "TSubclassOf<UFixtureAsset>", offsetof(FFixtureNode, retarget_asset_),
         sizeof(void*)},
        {Node, TEXT("Reference"), FStructProperty::StaticClass(), "FTransform", offsetof(FFixtureNode, Reference), sizeof(FTransform)},
        {Asset, TEXT("BaseCount"), FIntProperty::StaticClass(), "int32", offsetof(UFixtureAsset, BaseCount), sizeof(int32)},
        {Asset, TEXT("PresetTemplate"), FEnumProperty::StaticClass(), "EFixturePreset", offsetof(UFixtureAsset, PresetTemplate), 1},
        {Asset, TEXT("name_mapping_"), FMapProperty::StaticClass(), "TMap<FName,FName>", offsetof(UFixtureAsset, name_mapping_),
         sizeof(TMap<FName, FName>)},
        {Asset, TEXT("FootIndices"), FArrayProperty::StaticClass(), "TArray<int32>", offsetof(UFixtureAsset, FootIndices), sizeof(TArray<int32>)},
        {Asset, TEXT("Label"), FStrProperty::StaticClass(), "FString", offsetof(UFixtureAsset, Label), sizeof(FString)},
        {Asset, TEXT("Title"), FTextProperty::StaticClass(), "FText", offsetof(UFixtureAsset, Title), sizeof(FText)},
        {Asset, TEXT("Big"), FInt64Property::StaticClass(), "int64", offsetof(UFixtureAsset, Big), sizeof(int64)},
        {Asset, TEXT("Mask"), FUInt32Property::StaticClass(), "uint32", offsetof(UFixtureAsset, Mask), sizeof(uint32)},
        {Asset, TEXT("Precise"), FDoubleProperty::StaticClass(), "double", offsetof(UFixtureAsset, Precise), sizeof(double)},
        {Asset, TEXT("Byte"), FByteProperty::StaticClass(), "uint8", offsetof(UFixtureAsset, Byte), 1},
        {Asset, TEXT("Location"), FStructProperty::StaticClass(), "FVector", offsetof(UFixtureAsset, Location), sizeof(FVector)},
        {Asset, TEXT("Others"), FArrayProperty::StaticClass(), "TArray<UFixtureAsset*>", offsetof(UFixtureAsset, Others),
         sizeof(TArray<UFixtureAsset*>)},
        {Asset, TEXT("AnyClass"), FClassProperty::StaticClass(), "UClass*", offsetof(UFixtureAsset, AnyClass), sizeof(void*)},
        {Asset, TEXT("PrivateSecret"), FFloatProperty::StaticClass(), "float", static_cast<size_t>(UFixtureAsset::OffsetOfPrivateSecret()),
         sizeof(float)},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Utf8(FString(Case.Name)));
        FProperty* Property = FindProperty(Case.Owner, Case.Name);
        ASSERT_NE(Property, nullptr);
        EXPECT_EQ(Utf8(Property->GetName()), Utf8(FString(Case.Name)));
        EXPECT_EQ(Property->GetClass(), Case.Kind);
        EXPECT_EQ(FullCppType(Property), Case.CppType);
        // The byte offset of the member inside its owner, which must equal the C++ offset.
        EXPECT_EQ(Property->GetOffset_ForInternal(), static_cast<int32>(Case.Offset));
        EXPECT_EQ(Property->ElementSize, static_cast<int32>(Case.ElementSize));
        // 1 means a single value, not a fixed-size C array.
        EXPECT_EQ(Property->ArrayDim, 1);
    }
}

TEST(PropertyReflection, ValuePointersReachTheMembers)
{
    FFixtureNode Node;
    FProperty* Speed = FindProperty(FFixtureNode::StaticStruct(), TEXT("InterpolationSpeed"));
    FProperty* Alpha = FindProperty(FFixtureNode::StaticStruct(), TEXT("Alpha"));
    ASSERT_TRUE(Speed && Alpha);
    *Speed->ContainerPtrToValuePtr<float>(&Node) = 12.5f;
    CastFieldChecked<FFloatProperty>(Alpha)->SetPropertyValue_InContainer(&Node, 0.25f);
    EXPECT_EQ(Node.InterpolationSpeed, 12.5f);
    EXPECT_EQ(Node.Alpha, 0.25f);

    UFixtureAsset* Asset = NewObject<UFixtureAsset>();
    const FIntProperty* BaseCount = CastField<FIntProperty>(FindProperty(UFixtureAsset::StaticClass(), TEXT("BaseCount")));
    ASSERT_NE(BaseCount, nullptr);
    // Reads the values a fresh asset holds: 3 for BaseCount and 7.5 for the private PrivateSecret.
    EXPECT_EQ(BaseCount->GetPropertyValue_InContainer(Asset), 3);
    EXPECT_EQ(CastField<FFloatProperty>(FindProperty(UFixtureAsset::StaticClass(), TEXT("PrivateSecret")))->GetPropertyValue_InContainer(Asset),
              7.5f);
    // CastField returns null when the field class differs. Label is a string property.
    EXPECT_EQ(CastField<FIntProperty>(FindProperty(UFixtureAsset::StaticClass(), TEXT("Label"))), nullptr);
}

TEST(PropertyReflection, SpecifiersSetTheEngineFlags)
{
    UStruct* Node = FFixtureNode::StaticStruct();
    UStruct* Asset = UFixtureAsset::StaticClass();
    struct FCase
    {
        UStruct* Owner;
        const TCHAR* Name;
        uint64 Set;
        uint64 Unset;
    };
    // Set must be fully present and Unset fully absent. FootIndices uses CPF_None, which
    // HasAllPropertyFlags always passes, so for it only the Unset check means anything.
    const FCase Cases[] = {
        {Node, TEXT("bAutoConnect"), CPF_Edit | CPF_BlueprintVisible, CPF_BlueprintReadOnly | CPF_EditConst | CPF_Transient},
        {Node, TEXT("LiveLinkSubjectName"), CPF_Edit, CPF_BlueprintVisible | CPF_DisableEditOnInstance},
        {Node, TEXT("Preset"), CPF_Edit | CPF_BlueprintVisible | CPF_BlueprintReadOnly, CPF_EditConst},
        {Node, TEXT("current_asset_"), CPF_Transient, CPF_Edit | CPF_BlueprintVisible | CPF_NoClear},
        {Node, TEXT("retarget_asset_"), CPF_Edit | CPF_BlueprintVisible | CPF_NoClear | CPF_UObjectWrapper, CPF_Transient},
        {Asset, TEXT("name_mapping_"), CPF_Edit | CPF_EditConst | CPF_BlueprintVisible | CPF_BlueprintReadOnly, CPF_DisableEditOnInstance},
        {Asset, TEXT("FootIndices"), CPF_None, CPF_Edit | CPF_BlueprintVisible | CPF_Transient},
        {Asset, TEXT("Label"), CPF_Edit | CPF_DisableEditOnInstance, CPF_DisableEditOnTemplate | CPF_EditConst},
        {Asset, TEXT("Title"), CPF_Edit | CPF_DisableEditOnTemplate, CPF_DisableEditOnInstance | CPF_EditConst},
        {Asset, TEXT("Big"), CPF_Edit | CPF_EditConst | CPF_DisableEditOnInstance, CPF_DisableEditOnTemplate},
        {Asset, TEXT("Mask"), CPF_Edit | CPF_EditConst | CPF_DisableEditOnTemplate, CPF_DisableEditOnInstance},
        {Asset, TEXT("kivamot_pelvis_"), CPF_NativeAccessSpecifierPublic, CPF_NativeAccessSpecifierPrivate},
        {Asset, TEXT("PrivateSecret"), CPF_NativeAccessSpecifierPrivate, CPF_NativeAccessSpecifierPublic},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Utf8(FString(Case.Name)));
        FProperty* Property = FindProperty(Case.Owner, Case.Name);
        ASSERT_NE(Property, nullptr);
        EXPECT_TRUE(Property->HasAllPropertyFlags(Case.Set));
        EXPECT_FALSE(Property->HasAnyPropertyFlags(Case.Unset));
    }
}

TEST(PropertyReflection, MetadataKeepsKeysValuesAndFlags)
{
    const FProperty* Speed = FindProperty(FFixtureNode::StaticStruct(), TEXT("InterpolationSpeed"));
    ASSERT_NE(Speed, nullptr);
    EXPECT_EQ(Utf8(Speed->GetMetaData(TEXT("Category"))), "Kivamot Settings");
    EXPECT_EQ(Utf8(Speed->GetMetaData(TEXT("ClampMin"))), "1.0");
    // The stored text is parsed as a float, giving 120.
    EXPECT_EQ(Speed->GetFloatMetaData(TEXT("ClampMax")), 120.0f);
    EXPECT_EQ(Utf8(Speed->GetMetaData(FName(TEXT("UIMax")))), "120.0");
    // A flag item is present with an empty value, which does not read as true.
    EXPECT_TRUE(Speed->HasMetaData(TEXT("PinShownByDefault")));
    EXPECT_EQ(Utf8(Speed->GetMetaData(TEXT("PinShownByDefault"))), "");
    EXPECT_FALSE(Speed->GetBoolMetaData(TEXT("PinShownByDefault")));
    EXPECT_FALSE(Speed->HasMetaData(TEXT("PinHiddenByDefault")));
    EXPECT_FALSE(Speed->HasMetaData(TEXT("NeverWrittenAnywhere")));

    const FProperty* Dropout = FindProperty(FFixtureNode::StaticStruct(), TEXT("DropoutTimeout"));
    // The condition is kept verbatim, including its spaces and parentheses.
    EXPECT_EQ(Utf8(Dropout->GetMetaData(TEXT("EditCondition"))), "bAutoConnect && (InterpolationSpeed > 1)");
    EXPECT_TRUE(Dropout->HasMetaData(TEXT("PinHiddenByDefault")));

    // AllowPrivateAccess reads as true for the private property.
    EXPECT_TRUE(FindProperty(UFixtureAsset::StaticClass(), TEXT("PrivateSecret"))->GetBoolMetaData(TEXT("AllowPrivateAccess")));
    // Category text keeps its digits, dots and ampersands as written.
    EXPECT_EQ(Utf8(FindProperty(UFixtureAsset::StaticClass(), TEXT("PresetTemplate"))->GetMetaData(TEXT("Category"))), "0. Presets & Actions");
    EXPECT_EQ(Utf8(FindProperty(UFixtureAsset::StaticClass(), TEXT("kivamot_pelvis_"))->GetMetaData(TEXT("Category"))),
              "1. Root & Spine & Head");
}

TEST(PropertyReflection, DisplayNamesAndToolTipsComeFromMetadataAndComments)
{
    UStruct* Node = FFixtureNode::StaticStruct();
    UStruct* Asset = UFixtureAsset::StaticClass();
    struct FCase
    {
        UStruct* Owner;
        const TCHAR* Name;
        const TCHAR* DisplayName;
        const TCHAR* ToolTip;
    };
    const FCase Cases[] = {
        {Node, TEXT("bAutoConnect"), TEXT("Connect Kivamot"), TEXT("Controls whether to automatically connect.")},
        {Node, TEXT("InterpolationSpeed"), TEXT("Interpolation Speed"), TEXT("Interpolation smoothing speed")},
        {Node, TEXT("DropoutTimeout"), TEXT("Dropout Timeout (s)"), u"Frames older than this are treated as dropped. / 超过该时间的帧视为掉帧。"},
        {Node, TEXT("Alpha"), TEXT("Alpha"), TEXT("Alpha (shared).")},
        // Without a comment or a ToolTip the editor shows the display name.
        {Node, TEXT("LiveLinkSubjectName"), TEXT("LiveLink Subject Name"), TEXT("LiveLink Subject Name")},
        {Node, TEXT("current_asset_"), TEXT("Current Asset"), TEXT("-----------------------------")},
        {Asset, TEXT("PresetTemplate"), TEXT("Select Bone Preset"), TEXT("Select a bone preset.")},
        {Asset, TEXT("FootIndices"), TEXT("Foot Indices"), TEXT("--- 6. Foot Sole Collision Indices ---")},
        {Asset, TEXT("kivamot_pelvis_"), TEXT("Pelvis / Hips"), TEXT("Pelvis / Hips")},
    };
    for (const FCase& Case : Cases)
    {
        SCOPED_TRACE(Utf8(FString(Case.Name)));
        const FProperty* Property = FindProperty(Case.Owner, Case.Name);
        ASSERT_NE(Property, nullptr);
        EXPECT_EQ(Utf8(Property->GetDisplayNameText()), Utf8(FString(Case.DisplayName)));
        EXPECT_EQ(Utf8(Property->GetToolTipText()), Utf8(FString(Case.ToolTip)));
    }

    // The comment itself is kept as written; an explicit ToolTip wins over it.
    EXPECT_EQ(Utf8(FindProperty(Node, TEXT("current_asset_"))->GetMetaData(TEXT("Comment"))), "// -----------------------------");
    EXPECT_EQ(Utf8(FindProperty(Node, TEXT("InterpolationSpeed"))->GetMetaData(TEXT("Comment"))), "/** Interpolation smoothing speed */");
    // No Comment entry is stored for this property.
    EXPECT_FALSE(FindProperty(Asset, TEXT("PresetTemplate"))->HasMetaData(TEXT("Comment")));
}

TEST(PropertyReflection, StructAndClassMetadata)
{
    EXPECT_EQ(Utf8(FFixtureNode::StaticStruct()->GetToolTipText()), "3. Anim node");
    EXPECT_EQ(Utf8(FFixtureNode::StaticStruct()->GetMetaData(TEXT("Comment"))), "// 3. Anim node");
    EXPECT_TRUE(FFixtureNode::StaticStruct()->GetBoolMetaData(TEXT("BlueprintInternalUseOnly")));
    EXPECT_TRUE(FFixtureNode::StaticStruct()->GetBoolMetaData(TEXT("BlueprintType")));
    // A two-line comment becomes two lines joined by a newline, with the markers stripped.
    EXPECT_EQ(Utf8(FFixtureNodeBase::StaticStruct()->GetToolTipText()), "Shared by the node structs.\nSecond line of the comment.");

    const UClass* Asset = UFixtureAsset::StaticClass();
    EXPECT_TRUE(Asset->GetBoolMetaData(TEXT("BlueprintType")));
    EXPECT_EQ(Utf8(Asset->GetMetaData(TEXT("IsBlueprintBase"))), "true");
    // An explicit tooltip keeps its escaped quotes and its line break.
    EXPECT_EQ(Utf8(Asset->GetToolTipText()), "Explicit class tooltip: \"quoted\" and\nsplit.");
    EXPECT_EQ(Utf8(Asset->GetMetaData(TEXT("Comment"))), "/**\n * Fixture bone mapping asset\n * with a two-line doc comment.\n */");
    EXPECT_EQ(Utf8(UFixtureBaseAsset::StaticClass()->GetToolTipText()), "Base of the fixture assets.");
    EXPECT_FALSE(UFixtureBaseAsset::StaticClass()->HasMetaData(TEXT("IsBlueprintBase")));
    // The hierarchical lookup finds IsBlueprintBase on an ancestor. The base asset has none, so
    // the value here comes from UFixtureAsset.
    EXPECT_TRUE(UFixtureDefaultConstructed::StaticClass()->GetBoolMetaDataHierarchical(FName(TEXT("IsBlueprintBase"))));
}

TEST(PropertyReflection, OwnerIsTheDeclaringStructAlsoThroughASubclass)
{
    const FProperty* BaseCount = FindProperty(UFixtureDefaultConstructed::StaticClass(), TEXT("BaseCount"));
    ASSERT_NE(BaseCount, nullptr);
    // Found through the subclass, but the owner is still the class that declares it.
    EXPECT_EQ(BaseCount->GetOwnerClass(), UFixtureBaseAsset::StaticClass());
    EXPECT_EQ(BaseCount->GetOwnerStruct(), UFixtureBaseAsset::StaticClass());

    const FProperty* Alpha = FindProperty(FFixtureNode::StaticStruct(), TEXT("Alpha"));
    ASSERT_NE(Alpha, nullptr);
    EXPECT_EQ(Alpha->GetOwnerStruct(), FFixtureNodeBase::StaticStruct());
    // Alpha's owner is a struct, so there is no owner class.
    EXPECT_EQ(Alpha->GetOwnerClass(), nullptr);

    // A container's element properties belong to the container's owner.
    const FArrayProperty* Feet = CastField<FArrayProperty>(FindProperty(UFixtureAsset::StaticClass(), TEXT("FootIndices")));
    ASSERT_NE(Feet, nullptr);
    EXPECT_EQ(Feet->Inner->GetOwnerClass(), UFixtureAsset::StaticClass());
    const FMapProperty* Mapping = CastField<FMapProperty>(FindProperty(UFixtureAsset::StaticClass(), TEXT("name_mapping_")));
    ASSERT_NE(Mapping, nullptr);
    // The key property is named after the map plus "_Key". The map name already ends in '_', which
    // gives the double underscore.
    EXPECT_EQ(Utf8(Mapping->KeyProp->GetName()), "name_mapping__Key");
    EXPECT_EQ(Mapping->ValueProp->GetOwnerStruct(), UFixtureAsset::StaticClass());
}

TEST(PropertyReflection, IterationWalksSuperFirstInDeclarationOrder)
{
    const std::vector<std::string> NodeAll = {"Alpha",          "LiveLinkSubjectName", "bAutoConnect",       "InterpolationSpeed",
                                              "DropoutTimeout", "Preset",              "LegacyPreset",       "LeftUpperArmOffset",
                                              "current_asset_", "retarget_asset_",     "Reference"};
    EXPECT_EQ(PropertyNames(FFixtureNode::StaticStruct(), EFieldIteratorFlags::IncludeSuper), NodeAll);
    // ExcludeSuper drops Alpha, the only property of FFixtureNodeBase, so the result is NodeAll
    // without its first entry.
    EXPECT_EQ(PropertyNames(FFixtureNode::StaticStruct(), EFieldIteratorFlags::ExcludeSuper),
              std::vector<std::string>(NodeAll.begin() + 1, NodeAll.end()));

    const std::vector<std::string> AssetOwn = {"PresetTemplate", "name_mapping_", "FootIndices", "kivamot_pelvis_", "Label",
                                               "Title",          "Big",           "Mask",        "Precise",         "Byte",
                                               "Location",       "Others",        "AnyClass",    "PrivateSecret"};
    std::vector<std::string> AssetAll = {"BaseCount"};
    AssetAll.insert(AssetAll.end(), AssetOwn.begin(), AssetOwn.end());
    EXPECT_EQ(PropertyNames(UFixtureAsset::StaticClass(), EFieldIteratorFlags::IncludeSuper), AssetAll);
    EXPECT_EQ(PropertyNames(UFixtureAsset::StaticClass(), EFieldIteratorFlags::ExcludeSuper), AssetOwn);
    // A subclass without properties of its own still reaches its supers'.
    EXPECT_EQ(PropertyNames(UFixtureDefaultConstructed::StaticClass(), EFieldIteratorFlags::IncludeSuper), AssetAll);

    std::vector<std::string> Floats;
    // The range is filtered to float properties and includes the inherited Alpha, still in
    // declaration order.
    for (FFloatProperty* Property : TFieldRange<FFloatProperty>(FFixtureNode::StaticStruct()))
    {
        Floats.push_back(Utf8(Property->GetName()));
    }
    EXPECT_EQ(Floats, (std::vector<std::string>{"Alpha", "InterpolationSpeed", "DropoutTimeout"}));
}

TEST(PropertyReflection, LookupIgnoresCaseAndSizesMatchCpp)
{
    // Name lookup ignores case.
    EXPECT_EQ(FindProperty(FFixtureNode::StaticStruct(), TEXT("INTERPOLATIONspeed")),
              FindProperty(FFixtureNode::StaticStruct(), TEXT("InterpolationSpeed")));
    EXPECT_EQ(FindProperty(FFixtureNode::StaticStruct(), TEXT("Hidden")), nullptr);
    // A base struct cannot see properties declared by a derived one.
    EXPECT_EQ(FindProperty(FFixtureNodeBase::StaticStruct(), TEXT("InterpolationSpeed")), nullptr);
    EXPECT_EQ(FFixtureNode::StaticStruct()->GetStructureSize(), static_cast<int32>(sizeof(FFixtureNode)));
    // The class's property size must equal the size of the whole C++ class.
    EXPECT_EQ(UFixtureAsset::StaticClass()->GetPropertiesSize(), static_cast<int32>(sizeof(UFixtureAsset)));
    EXPECT_EQ(FFixtureNode::StaticStruct()->GetSuperStruct(), FFixtureNodeBase::StaticStruct());
    EXPECT_EQ(StaticStruct<FFixtureNode>(), FFixtureNode::StaticStruct());
    EXPECT_EQ(Utf8(FFixtureNode::StaticStruct()->GetName()), "FixtureNode");
    // GetName drops the 'F' prefix, while the C++ name keeps it.
    EXPECT_EQ(Utf8(FFixtureNode::StaticStruct()->GetStructCPPName()), "FFixtureNode");
}

TEST(PropertyReflection, DisplayStringOfCodeNames)
{
    struct FCase
    {
        const TCHAR* Name;
        bool bIsBool;
        const char* Expected;
    };
    // The b prefix is dropped only when bIsBool is true. Underscores become spaces and a trailing
    // one disappears. A lowercase word start is capitalised. A digit run starts a new word, but
    // "2D" stays together. An acronym such as "UI" stays whole before "Max". An empty name stays
    // empty.
    const FCase Cases[] = {
        {TEXT("bAutoConnect"), true, "Auto Connect"},
        {TEXT("bAutoConnect"), false, "B Auto Connect"},
        {TEXT("InterpolationSpeed"), false, "Interpolation Speed"},
        {TEXT("L_Hip"), false, "L Hip"},
        {TEXT("bone_map_"), false, "Bone Map"},
        {TEXT("kivamot_pelvis_"), false, "Kivamot Pelvis"},
        {TEXT("LiveLinkSubjectName"), false, "Live Link Subject Name"},
        {TEXT("Spine1"), false, "Spine 1"},
        {TEXT("Vector2D"), false, "Vector 2D"},
        {TEXT("UIMax"), false, "UI Max"},
        {TEXT("X"), false, "X"},
        {TEXT("b"), true, "B"},
        {TEXT(""), false, ""},
    };
    for (const FCase& Case : Cases)
    {
        // A failure prints the input name.
        EXPECT_EQ(Utf8(FName::NameToDisplayString(Case.Name, Case.bIsBool)), Case.Expected) << Utf8(FString(Case.Name));
    }
}
