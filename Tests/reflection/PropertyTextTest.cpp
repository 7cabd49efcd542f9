/*
 * Checks how reflected properties of the fixture types turn into text and back. It covers
 * single-property export and import, whole-struct export with and without a defaults struct, and
 * refusal of malformed text. It also covers the generic identical, copy and clear operations and
 * the container helpers, all of which work through FProperty without the C++ type. Each test
 * builds fresh fixture objects or structs, looks up properties by name, and compares results with
 * literal strings or values. The expected texts follow the fixture header's defaults and member
 * order, so changing either changes these tests.
 */
#include "ReflectionFixture.h"

#include "ReflectionTestUtils.h"
#include "UObject/UnrealType.h"

#include <gtest/gtest.h>

namespace
{
// Finds a property by its reflected name, including inherited ones. check() asserts the property
// exists, so a misspelled case name stops at the lookup instead of reaching ExportTextItem or
// ImportText as null.
FProperty* PropertyOf(const UStruct* Struct, const TCHAR* Name)
{
    FProperty* Property = Struct->FindPropertyByName(FName(Name));
    check(Property);
    return Property;
}

// Exports one property's value with no defaults to diff against and no port flags.
// ContainerPtrToValuePtr adds the property's offset to the owning struct or object. The result is
// converted to UTF-8 so gtest can compare it with narrow literals.
std::string Export(const FProperty* Property, const void* Container)
{
    FString Text;
    Property->ExportTextItem(Text, Property->ContainerPtrToValuePtr<void>(Container), nullptr, nullptr, PPF_None);
    return Utf8(Text);
}

// Imports all of Text; false when the property refuses it or leaves part of it unread.
bool Import(const FProperty* Property, void* Container, const TCHAR* Text)
{
    // ImportText returns the position after the parsed value, or null when it rejects the text.
    const TCHAR* After = Property->ImportText(Text, Property->ContainerPtrToValuePtr<void>(Container), PPF_None, nullptr);
    return After && *After == u'\0';
}
}

// Each case names an owner type, a container and a property, plus the exact engine text. Struct
// cases read Node and class cases read Asset. Object and class references export as
// Type'/Path.Name', and Others holding Asset itself shows such a reference inside an array.
TEST(PropertyText, ExportWritesTheEngineTextForms)
{
    // The explicit name gives the stable path /Engine/Transient.TextFormsAsset used in the
    // expected strings.
    UFixtureAsset* Asset = NewObject<UFixtureAsset>(GetTransientPackage(), FName(TEXT("TextFormsAsset")));
    Asset->Title = FText::FromString(TEXT("A title"));
    Asset->Others.Add(Asset);
    Asset->AnyClass = UFixtureAsset::StaticClass();
    FFixtureNode Node;
    Node.current_asset_ = Asset;
    Node.retarget_asset_ = UFixtureDefaultConstructed::StaticClass();

    struct FCase
    {
        const UStruct* Owner;
        const void* Container;
        const TCHAR* Name;
        const char* Expected;
    };
    // Floats print with six decimals. Enums print their bare value name, without the type prefix.
    // The map prints as a list of parenthesized quoted pairs. Label's default holds a real tab,
    // and it comes out unescaped.
    const FCase Cases[] = {
        {FFixtureNode::StaticStruct(), &Node, TEXT("bAutoConnect"), "True"},
        {FFixtureNode::StaticStruct(), &Node, TEXT("InterpolationSpeed"), "45.000000"},
        {FFixtureNode::StaticStruct(), &Node, TEXT("LiveLinkSubjectName"), "kivamot"},
        {FFixtureNode::StaticStruct(), &Node, TEXT("Preset"), "MMD_Japanese"},
        {FFixtureNode::StaticStruct(), &Node, TEXT("LegacyPreset"), "Legacy_Second"},
        {FFixtureNode::StaticStruct(), &Node, TEXT("LeftUpperArmOffset"), "(Pitch=40.000000,Yaw=0.000000,Roll=0.000000)"},
        {FFixtureNode::StaticStruct(), &Node, TEXT("current_asset_"), "FixtureAsset'/Engine/Transient.TextFormsAsset'"},
        {FFixtureNode::StaticStruct(), &Node, TEXT("retarget_asset_"), "Class'/Script/ReflectionFixture.FixtureDefaultConstructed'"},
        {UFixtureAsset::StaticClass(), Asset, TEXT("name_mapping_"), "((\"pelvis\", \"Hips\"))"},
        {UFixtureAsset::StaticClass(), Asset, TEXT("FootIndices"), "(-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1,-1)"},
        {UFixtureAsset::StaticClass(), Asset, TEXT("Label"), "tab\there"},
        {UFixtureAsset::StaticClass(), Asset, TEXT("Title"), "A title"},
        {UFixtureAsset::StaticClass(), Asset, TEXT("Big"), "-5000000000"},
        {UFixtureAsset::StaticClass(), Asset, TEXT("Mask"), "255"},
        {UFixtureAsset::StaticClass(), Asset, TEXT("Precise"), "0.250000"},
        {UFixtureAsset::StaticClass(), Asset, TEXT("Byte"), "200"},
        {UFixtureAsset::StaticClass(), Asset, TEXT("Location"), "(X=1.000000,Y=2.000000,Z=3.000000)"},
        {UFixtureAsset::StaticClass(), Asset, TEXT("Others"), "(FixtureAsset'/Engine/Transient.TextFormsAsset')"},
        {UFixtureAsset::StaticClass(), Asset, TEXT("AnyClass"), "Class'/Script/ReflectionFixture.FixtureAsset'"},
        {UFixtureAsset::StaticClass(), Asset, TEXT("BaseCount"), "3"},
    };
    for (const FCase& Case : Cases)
    {
        // Streaming the property name makes a failing case say which property it was.
        EXPECT_EQ(Export(PropertyOf(Case.Owner, Case.Name), Case.Container), Case.Expected) << Utf8(FString(Case.Name));
    }
}

// With no defaults, every reflected member is written. Inherited Alpha comes first, then the
// node's own members in declaration order. Hidden is absent because it is not reflected. The text
// is then read into a differing struct, and finally re-exported against Node as defaults.
TEST(PropertyText, WholeStructExportsSuperFirstAndReadsBack)
{
    FFixtureNode Node;
    FString Text;
    FFixtureNode::StaticStruct()->ExportText(Text, &Node, nullptr, nullptr, PPF_None, nullptr);
    // The name member appears quoted here but bare in the single-property export above.
    EXPECT_EQ(Utf8(Text), "(Alpha=1.000000,LiveLinkSubjectName=\"kivamot\",bAutoConnect=True,InterpolationSpeed=45.000000,"
                          "DropoutTimeout=2.000000,Preset=MMD_Japanese,LegacyPreset=Legacy_Second,"
                          "LeftUpperArmOffset=(Pitch=40.000000,Yaw=0.000000,Roll=0.000000),current_asset_=None,retarget_asset_=None,"
                          "Reference=(Rotation=(X=0.000000,Y=0.000000,Z=0.000000,W=1.000000),Translation=(X=0.000000,Y=0.000000,"
                          "Z=0.000000),Scale3D=(X=1.000000,Y=1.000000,Z=1.000000)))");

    // Several members are changed so CompareScriptStruct first reports a difference; otherwise the
    // later true result would prove nothing about the import.
    FFixtureNode Changed;
    Changed.Alpha = 0.5f;
    Changed.LiveLinkSubjectName = FName(TEXT("other"));
    Changed.bAutoConnect = false;
    Changed.Preset = EFixturePreset::Custom;
    Changed.LeftUpperArmOffset = FRotator(1.f, 2.f, 3.f);
    Changed.Reference = FTransform(FVector(7.f, 8.f, 9.f));
    ASSERT_FALSE(FFixtureNode::StaticStruct()->CompareScriptStruct(&Changed, &Node, 0));
    // Reading the whole text back must consume every character and overwrite each changed member,
    // including the nested rotator and transform.
    const TCHAR* After = FFixtureNode::StaticStruct()->ImportText(*Text, &Changed, nullptr, PPF_None, nullptr, TEXT("FixtureNode"));
    ASSERT_NE(After, nullptr);
    EXPECT_EQ(*After, u'\0');
    EXPECT_TRUE(FFixtureNode::StaticStruct()->CompareScriptStruct(&Changed, &Node, 0));

    // With defaults only what differs is written.
    Changed.InterpolationSpeed = 60.f;
    FString Delta;
    // Node serves as the defaults. After the import, Changed matched Node except
    // InterpolationSpeed, so 60 versus 45 is the only entry.
    FFixtureNode::StaticStruct()->ExportText(Delta, &Changed, &Node, nullptr, PPF_None, nullptr);
    EXPECT_EQ(Utf8(Delta), "(InterpolationSpeed=60.000000)");
}

TEST(PropertyText, ImportReadsEachFormBack)
{
    // Asset stays unnamed. Target gets a fixed name so the text below can spell its path.
    UFixtureAsset* Asset = NewObject<UFixtureAsset>();
    UFixtureAsset* Target = NewObject<UFixtureAsset>(GetTransientPackage(), FName(TEXT("ImportTarget")));
    FFixtureNode Node;
    const UStruct* NodeStruct = FFixtureNode::StaticStruct();
    const UStruct* AssetClass = UFixtureAsset::StaticClass();

    EXPECT_TRUE(Import(PropertyOf(NodeStruct, TEXT("bAutoConnect")), &Node, TEXT("False")));
    EXPECT_FALSE(Node.bAutoConnect);
    EXPECT_TRUE(Import(PropertyOf(NodeStruct, TEXT("InterpolationSpeed")), &Node, TEXT("1.5")));
    EXPECT_EQ(Node.InterpolationSpeed, 1.5f);
    // The type-qualified enum form is accepted, and the next case shows a name written in a
    // different case is matched too.
    EXPECT_TRUE(Import(PropertyOf(NodeStruct, TEXT("Preset")), &Node, TEXT("EFixturePreset::Custom")));
    EXPECT_EQ(Node.Preset, EFixturePreset::Custom);
    EXPECT_TRUE(Import(PropertyOf(NodeStruct, TEXT("Preset")), &Node, TEXT("spaced")));
    EXPECT_EQ(Node.Preset, EFixturePreset::Spaced);
    EXPECT_TRUE(Import(PropertyOf(NodeStruct, TEXT("LegacyPreset")), &Node, TEXT("Legacy_First")));
    EXPECT_EQ(Node.LegacyPreset, Legacy_First);
    // Members not named keep their value.
    EXPECT_TRUE(Import(PropertyOf(NodeStruct, TEXT("LeftUpperArmOffset")), &Node, TEXT("(Yaw=5, Pitch=1)")));
    // FRotator takes Pitch, Yaw, Roll. The default (40,0,0) gets Pitch 1 and Yaw 5 in either text
    // order, and Roll keeps 0.
    EXPECT_EQ(Node.LeftUpperArmOffset, FRotator(1.f, 5.f, 0.f));
    // A path resolves to the existing object named in the transient package.
    EXPECT_TRUE(Import(PropertyOf(NodeStruct, TEXT("current_asset_")), &Node, TEXT("FixtureAsset'/Engine/Transient.ImportTarget'")));
    EXPECT_EQ(Node.current_asset_, Target);
    EXPECT_TRUE(Import(PropertyOf(NodeStruct, TEXT("current_asset_")), &Node, TEXT("None")));
    EXPECT_EQ(Node.current_asset_, nullptr);
    // A bare class path works without the Class'' wrapper.
    EXPECT_TRUE(Import(PropertyOf(NodeStruct, TEXT("retarget_asset_")), &Node, TEXT("/Script/ReflectionFixture.FixtureDefaultConstructed")));
    EXPECT_EQ(Node.retarget_asset_.Get(), UFixtureDefaultConstructed::StaticClass());

    // Keys may be quoted or not, and the value may be non-ASCII.
    EXPECT_TRUE(Import(PropertyOf(AssetClass, TEXT("name_mapping_")), Asset, TEXT("((\"l_hip\", \"thigh_l\"),(r_hip, \"上半身2\"))")));
    // The import replaces the whole map, so the constructor's default pair is gone and only the
    // two imported pairs remain.
    ASSERT_EQ(Asset->name_mapping_.Num(), 2);
    // FName comparison ignores case, so L_HIP finds the key imported as l_hip.
    EXPECT_EQ(Utf8(Asset->name_mapping_.FindChecked(FName(TEXT("L_HIP")))), "thigh_l");
    EXPECT_EQ(Utf8(Asset->name_mapping_.FindChecked(FName(TEXT("r_hip")))), "上半身2");
    // The twelve default entries are replaced by three; spaces after commas are skipped.
    EXPECT_TRUE(Import(PropertyOf(AssetClass, TEXT("FootIndices")), Asset, TEXT("(1, 2,3)")));
    EXPECT_EQ(Asset->FootIndices, (TArray<int32>{1, 2, 3}));
    // An unquoted string keeps the rest of the text, comma included.
    EXPECT_TRUE(Import(PropertyOf(AssetClass, TEXT("Label")), Asset, TEXT("with, comma")));
    EXPECT_EQ(Utf8(Asset->Label), "with, comma");
    EXPECT_TRUE(Import(PropertyOf(AssetClass, TEXT("Big")), Asset, TEXT("-42")));
    EXPECT_EQ(Asset->Big, -42);
    // Array elements may be quoted paths or None.
    EXPECT_TRUE(Import(PropertyOf(AssetClass, TEXT("Others")), Asset, TEXT("(\"/Engine/Transient.ImportTarget\",None)")));
    EXPECT_EQ(Asset->Others, (TArray<UFixtureAsset*>{Target, nullptr}));
}

TEST(PropertyText, ImportRefusesTextThatIsNotAValue)
{
    UFixtureAsset* Asset = NewObject<UFixtureAsset>();
    FFixtureNode Node;
    const UStruct* NodeStruct = FFixtureNode::StaticStruct();
    const UStruct* AssetClass = UFixtureAsset::StaticClass();
    struct FCase
    {
        const UStruct* Owner;
        void* Container;
        const TCHAR* Name;
        const TCHAR* Text;
    };
    // Each case is refused for a different reason. The refusals are: an unknown bool word, a
    // non-number, an unknown enum name, a missing closing parenthesis, an unknown member, missing
    // parentheses, and a class not derived from UFixtureAsset. The rest are: an object that does
    // not exist, 300 above the uint8 range, a negative unsigned value, a non-number element, and a
    // pair without a comma.
    const FCase Cases[] = {
        {NodeStruct, &Node, TEXT("bAutoConnect"), TEXT("maybe")},
        {NodeStruct, &Node, TEXT("InterpolationSpeed"), TEXT("fast")},
        {NodeStruct, &Node, TEXT("Preset"), TEXT("Nope")},
        {NodeStruct, &Node, TEXT("LeftUpperArmOffset"), TEXT("(Pitch=1")},
        {NodeStruct, &Node, TEXT("LeftUpperArmOffset"), TEXT("(Height=1)")},
        {NodeStruct, &Node, TEXT("LeftUpperArmOffset"), TEXT("Pitch=1")},
        // A class outside the reference's base class, and an object that does not exist.
        {NodeStruct, &Node, TEXT("retarget_asset_"), TEXT("Class'/Script/ReflectionFixture.FixtureLegacy'")},
        {NodeStruct, &Node, TEXT("current_asset_"), TEXT("/Engine/Transient.NoSuchObject")},
        {AssetClass, Asset, TEXT("Byte"), TEXT("300")},
        {AssetClass, Asset, TEXT("Mask"), TEXT("-1")},
        {AssetClass, Asset, TEXT("FootIndices"), TEXT("(1,x)")},
        {AssetClass, Asset, TEXT("name_mapping_"), TEXT("((a b))")},
    };
    // The snapshot shows whether failed imports left values changed.
    const FFixtureNode NodeBefore = Node;
    for (const FCase& Case : Cases)
    {
        EXPECT_FALSE(Import(PropertyOf(Case.Owner, Case.Name), Case.Container, Case.Text)) << Utf8(FString(Case.Text));
    }
    // After the refusals, the references are still null and Byte still holds 200, even though 300
    // was offered.
    EXPECT_EQ(Node.retarget_asset_.Get(), nullptr);
    EXPECT_EQ(Node.current_asset_, nullptr);
    EXPECT_EQ(Node.bAutoConnect, NodeBefore.bAutoConnect);
    EXPECT_EQ(Asset->Byte, 200);
}

TEST(PropertyText, IdenticalCopyAndClearWorkOnEveryKind)
{
    UFixtureAsset* A = NewObject<UFixtureAsset>();
    UFixtureAsset* B = NewObject<UFixtureAsset>();
    B->name_mapping_.Add(FName(TEXT("head")), FName(TEXT("Head")));
    B->FootIndices[3] = 17;
    B->Location = FVector(9.f, 9.f, 9.f);
    B->Label = TEXT("changed");
    B->Title = FText::FromString(TEXT("Changed"));
    B->PresetTemplate = EFixturePreset::Spaced;
    B->Others.Add(A);

    // TFieldIterator includes inherited fields by default, so BaseCount is copied and compared as
    // well.
    for (TFieldIterator<FProperty> It(UFixtureAsset::StaticClass()); It; ++It)
    {
        SCOPED_TRACE(Utf8(It->GetName()));
        It->CopyCompleteValue_InContainer(A, B);
        EXPECT_TRUE(It->Identical_InContainer(A, B));
    }
    // The pelvis default plus the added head entry gives 2.
    EXPECT_EQ(A->name_mapping_.Num(), 2);
    EXPECT_EQ(A->FootIndices[3], 17);
    EXPECT_EQ(A->Others, B->Others);

    // Names and strings compare without case, as in the engine; texts with it.
    A->kivamot_pelvis_ = FName(TEXT("PELVIS"));
    B->kivamot_pelvis_ = FName(TEXT("pelvis"));
    EXPECT_TRUE(PropertyOf(UFixtureAsset::StaticClass(), TEXT("kivamot_pelvis_"))->Identical_InContainer(A, B));
    A->Title = FText::FromString(TEXT("changed"));
    // Texts built from different strings are not identical.
    EXPECT_FALSE(PropertyOf(UFixtureAsset::StaticClass(), TEXT("Title"))->Identical_InContainer(A, B));

    FProperty* Mapping = PropertyOf(UFixtureAsset::StaticClass(), TEXT("name_mapping_"));
    FProperty* Feet = PropertyOf(UFixtureAsset::StaticClass(), TEXT("FootIndices"));
    FProperty* Location = PropertyOf(UFixtureAsset::StaticClass(), TEXT("Location"));
    // Adding an existing key replaces its value, so the map keeps two entries but no longer
    // matches A.
    B->name_mapping_.Add(FName(TEXT("head")), FName(TEXT("Skull")));
    B->FootIndices.Add(1);
    B->Location.Z = 1.f;
    EXPECT_FALSE(Mapping->Identical_InContainer(A, B));
    EXPECT_FALSE(Feet->Identical_InContainer(A, B));
    EXPECT_FALSE(Location->Identical_InContainer(A, B));

    // Clearing empties the containers and resets the vector.
    Mapping->ClearValue_InContainer(A);
    Feet->ClearValue_InContainer(A);
    Location->ClearValue_InContainer(A);
    EXPECT_EQ(A->name_mapping_.Num(), 0);
    EXPECT_EQ(A->FootIndices.Num(), 0);
    // A null second operand stands for the cleared value, so the emptied map compares equal to it.
    EXPECT_TRUE(Mapping->Identical(Mapping->ContainerPtrToValuePtr<void>(A), nullptr));
}

TEST(PropertyText, ContainerHelpersEditWithoutTheCppType)
{
    UFixtureAsset* Asset = NewObject<UFixtureAsset>();
    const FArrayProperty* Feet = CastField<FArrayProperty>(UFixtureAsset::StaticClass()->FindPropertyByName(FName(TEXT("FootIndices"))));
    const FMapProperty* Mapping = CastField<FMapProperty>(UFixtureAsset::StaticClass()->FindPropertyByName(FName(TEXT("name_mapping_"))));
    ASSERT_TRUE(Feet && Mapping);

    FScriptArrayHelper_InContainer Array(Feet, Asset);
    EXPECT_EQ(Array.Num(), 12);
    // AddValues returns the index of the first new element, which is the old count of 12.
    const int32 Added = Array.AddValues(2);
    EXPECT_EQ(Added, 12);
    // The new elements start zeroed; index 13 is the second of the two.
    EXPECT_EQ(*reinterpret_cast<int32*>(Array.GetRawPtr(13)), 0);
    *reinterpret_cast<int32*>(Array.GetRawPtr(13)) = 99;
    // Removing the first 12 leaves only the two added elements, 0 and 99.
    Array.RemoveValues(0, 12);
    EXPECT_EQ(Asset->FootIndices, (TArray<int32>{0, 99}));

    FScriptMapHelper_InContainer Map(Mapping, Asset);
    const FName Key(TEXT("l_wrist"));
    const FName Value(TEXT("hand_l"));
    // AddPair returns the new pair's index. The map already held the pelvis default, so the count
    // becomes 2.
    const int32 Index = Map.AddPair(&Key, &Value);
    EXPECT_EQ(Map.Num(), 2);
    EXPECT_EQ(*reinterpret_cast<FName*>(Map.GetKeyPtr(Index)), Key);
    const FName Missing(TEXT("r_wrist"));
    // FindValueFromHash returns null for an absent key rather than asserting.
    EXPECT_EQ(Map.FindValueFromHash(&Missing), nullptr);
    ASSERT_NE(Map.FindValueFromHash(&Key), nullptr);
    EXPECT_EQ(*reinterpret_cast<FName*>(Map.FindValueFromHash(&Key)), Value);
    EXPECT_EQ(Asset->name_mapping_.FindRef(Key), Value);

    // Values built in raw memory through the property alone.
    alignas(TMap<FName, FName>) unsigned char Storage[sizeof(TMap<FName, FName>)];
    // The raw bytes must be initialized before the copy writes into them, and DestroyValue must
    // run afterwards to release the map's memory.
    Mapping->InitializeValue(Storage);
    Mapping->CopySingleValue(Storage, &Asset->name_mapping_);
    EXPECT_EQ((reinterpret_cast<TMap<FName, FName>*>(Storage)->Num()), 2);
    Mapping->DestroyValue(Storage);
}
