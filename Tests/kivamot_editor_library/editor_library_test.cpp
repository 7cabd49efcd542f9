// The editor scripting library on Animation Blueprints as an animator builds them in the editor:
// which path forms find a mapping class, what assigning it to every node does, how often Blueprints
// are recompiled, and the exact lines of each dump with nodes loaded and without.
#include "KivamotA2TEditorLibrary.h"

#include "AnimGraphNode_KivamotA2T.h"
#include "AnimGraphNode_KivamotPose.h"
#include "SourceFixture.h"
#include "kivamot_body_remap_asset.h"

#include "Animation/AnimBlueprint.h"
#include "Engine/BlueprintGeneratedClass.h"
#include "UObject/UnrealType.h"
#include "EdGraph/EdGraphPin.h"
#include "Internationalization/Internationalization.h"
#include "StandIn/AnimGraphHooks.h"
#include "StandIn/BlueprintHooks.h"
#include "StandIn/LocalizationHooks.h"

#include <string>
#include <vector>

namespace
{
using Library = UKivamotA2TEditorLibrary;

// Converting each line to UTF-8 lets gtest compare whole dumps as std::string vectors and print
// readable diffs on failure; the order is kept, and an empty array gives an empty vector.
std::vector<std::string> Utf8Lines(const TArray<FString>& Lines)
{
    std::vector<std::string> Out;
    for (const FString& Line : Lines)
    {
        Out.push_back(Utf8(Line));
    }
    return Out;
}

// The Unreal Engine preset's bone for each body map member, in the members' order.
const char* const UnrealEngineBoneMap =
    "Pelvis=pelvis L_Hip=thigh_l R_Hip=thigh_r Spine1=spine_01 L_Knee=calf_l R_Knee=calf_r Spine2=spine_02 L_Ankle=foot_l "
    "R_Ankle=foot_r Spine3=spine_03 L_Foot=ball_l R_Foot=ball_r Neck=neck_01 L_Collar=clavicle_l R_Collar=clavicle_r Head=head "
    "L_Shoulder=upperarm_l R_Shoulder=upperarm_r L_Elbow=lowerarm_l R_Elbow=lowerarm_r L_Wrist=hand_l R_Wrist=hand_r "
    "L_Hand=index_01_l R_Hand=index_01_r ";
}

class FEditorLibraryTest : public FSourceFixture
{
protected:
    // Objects are retired first, then the two pieces of process-wide state that tests change are
    // put back, and the base fixture's teardown runs last.
    void TearDown() override
    {
        // Nodes live for the whole process; gone from the editor, they must be gone for the library.
        for (UObject* Object : Made)
        {
            Object->MarkPendingKill();
        }
        // SetMocapSourcePort and the pose dump test change this static port, so it goes back to
        // 7690 so that later tests see the same starting value.
        FKivamotSource::SetConfiguredPort(7690);
        // Undoes the Japanese culture and strings that the localized-text probe test registers, so
        // later dumps are in English again.
        UE::StandIn::ResetLocalization();
        FSourceFixture::TearDown();
    }

    UAnimBlueprint* MakeBlueprint()
    {
        // Count is static and shared with Fresh, so each Blueprint gets a path no earlier test has
        // used (ABP_1, ABP_2, …), which matters because objects outlive the test that made them.
        UAnimBlueprint* Blueprint = UE::StandIn::MakeAnimBlueprint(FString::Printf(TEXT("/Game/LibraryTest/ABP_%d"), ++Count), nullptr);
        EXPECT_NE(Blueprint, nullptr);
        // Recording it in Made lets TearDown retire it; a node left alive would be found by the
        // next test's library calls and change their counts.
        Made.Add(Blueprint);
        return Blueprint;
    }
    template <class T>
    T* Place(UAnimBlueprint* Blueprint)
    {
        // The node is recorded in Made for the same reason as in MakeBlueprint: every library
        // function scans all loaded nodes, not one Blueprint.
        T* Node = UE::StandIn::PlaceAnimGraphNode<T>(Blueprint);
        EXPECT_NE(Node, nullptr);
        Made.Add(Node);
        return Node;
    }
    // A mapping class as a user makes a Blueprint of the mapping asset, with its defaults edited.
    UClass* MakeMapClass(const FString& AssetPath, const TArray<UE::StandIn::FBlueprintDefaultEdit>& Edits = {})
    {
        // Builds a Blueprint subclass of UKivamotMapData at AssetPath, and each edit overrides one
        // default property by name with a text value, as the pose dump test does to unset three
        // joints.
        UClass* Class = UE::StandIn::MakeBlueprintClass(UKivamotMapData::StaticClass(), AssetPath, Edits);
        EXPECT_NE(Class, nullptr);
        return Class;
    }
    // Appends the next shared counter value, so Fresh("/Game/Maps") might give "/Game/Maps7"; each
    // call yields a new path within the process.
    static FString Fresh(const TCHAR* Name) { return FString::Printf(TEXT("%s%d"), Name, ++Count); }

    // Captures log output so tests can count or filter lines by text prefix and verbosity; tests
    // clear it before the calls they check.
    FLogCapture Log;
    TArray<UObject*> Made;
    // Static inline so the counter keeps rising across fixture instances, which is what keeps
    // generated asset paths unique.
    static inline int32 Count = 0;
};

// Below 1 becomes 1, above 65535 becomes 65535, and values in range pass through; each call logs
// exactly one Display line naming the clamped port.
TEST_F(FEditorLibraryTest, SetMocapSourcePortClampsToAValidPort)
{
    const struct
    {
        int32 Given;
        uint16 Set;
    } Cases[] = {{0, 1}, {70000, 65535}, {-5, 1}, {7691, 7691}, {65535, 65535}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Given);
        // Cleared per case so the count of 1 proves this call logged once, not that an earlier
        // case with the same result did.
        Log.Clear();
        Library::SetMocapSourcePort(Case.Given);
        EXPECT_EQ(FKivamotSource::GetConfiguredPort(), Case.Set);
        EXPECT_EQ(Log.Count("[Kivamot] Mocap source port set to " + std::to_string(Case.Set), ELogVerbosity::Display), 1u);
    }
}

TEST_F(FEditorLibraryTest, EachPathFormFindsTheMappingClassAndAnUnknownOneTouchesNothing)
{
    const FString Folder = Fresh(TEXT("/Game/Maps"));
    const FString Bare = Fresh(TEXT("KivaBare"));
    UClass* Nested = MakeMapClass(Folder + TEXT("/KivaMap"));
    UClass* AtRoot = MakeMapClass(TEXT("/Game/") + Bare);
    UAnimBlueprint* Blueprint = MakeBlueprint();
    UAnimGraphNode_KivamotPose* Pose = Place<UAnimGraphNode_KivamotPose>(Blueprint);
    UAnimGraphNode_KivamotA2T* A2T = Place<UAnimGraphNode_KivamotA2T>(Blueprint);

    // Three ways of naming one mapping class: the full object path with the generated "_C" class
    // suffix, the package path alone, and a bare asset name, which must resolve for an asset
    // directly under /Game.
    const struct
    {
        const char* Form;
        FString Path;
        UClass* Expected;
    } Forms[] = {
        {"object path", Folder + TEXT("/KivaMap.KivaMap_C"), Nested},
        {"package path", Folder + TEXT("/KivaMap"), Nested},
        {"bare name", Bare, AtRoot},
    };
    for (const auto& Form : Forms)
    {
        SCOPED_TRACE(Form.Form);
        // Each form starts from cleared nodes, so the checks below prove this form did the
        // assigning rather than the one before it.
        Pose->Node.retarget_asset_ = nullptr;
        A2T->Node.retarget_asset_ = nullptr;
        A2T->Node.bUseRetargetAssetBones = false;
        // The return value is the number of nodes assigned, here the single pose node.
        EXPECT_EQ(Library::ApplyRetargetAssetToAllPoseNodes(Form.Path), 1);
        EXPECT_EQ(Pose->Node.retarget_asset_.Get(), Form.Expected);
        EXPECT_EQ(Library::ApplyRetargetAssetToAllA2TNodes(Form.Path), 1);
        EXPECT_EQ(A2T->Node.retarget_asset_.Get(), Form.Expected);
        // Assigning to an A2T node also switches it to take its bones from the asset.
        EXPECT_TRUE(A2T->Node.bUseRetargetAssetBones);
    }

    // Not found covers an empty path, a package that does not exist, and an existing class that is
    // not a mapping class.
    for (const FString& Unknown : {FString(), FString(TEXT("/Game/Nowhere/NoMap")), FString(TEXT("/Script/Engine.AnimInstance"))})
    {
        SCOPED_TRACE(Utf8(Unknown));
        Log.Clear();
        // -1 means the class was not found; the pose function logs an Error under "[Kivamot]",
        // while the A2T function logs a Warning under "[Kivamot A2T]".
        EXPECT_EQ(Library::ApplyRetargetAssetToAllPoseNodes(Unknown), -1);
        EXPECT_EQ(Log.Matching("[Kivamot] Retarget Asset not found: ", ELogVerbosity::Error),
                  std::vector<std::string>{"[Kivamot] Retarget Asset not found: " + Utf8(Unknown)});
        EXPECT_EQ(Library::ApplyRetargetAssetToAllA2TNodes(Unknown), -1);
        EXPECT_EQ(Log.Matching("[Kivamot A2T] Retarget Asset not found: ", ELogVerbosity::Warning),
                  std::vector<std::string>{"[Kivamot A2T] Retarget Asset not found: " + Utf8(Unknown)});
        // The last form in the loop above was the bare name, so both nodes still hold AtRoot,
        // which shows a failed lookup leaves every node unchanged.
        EXPECT_EQ(Pose->Node.retarget_asset_.Get(), AtRoot) << "no node touched";
        EXPECT_EQ(A2T->Node.retarget_asset_.Get(), AtRoot);
    }
}

TEST_F(FEditorLibraryTest, AssigningToEveryNodeRefreshesBonesRebuildsPinsAndReadsBackTheClass)
{
    UClass* MapClass = MakeMapClass(Fresh(TEXT("/Game/Maps/KivaAll")));
    UAnimBlueprint* First = MakeBlueprint();
    UAnimBlueprint* Second = MakeBlueprint();
    UAnimGraphNode_KivamotA2T* A2T = Place<UAnimGraphNode_KivamotA2T>(First);
    // Second holds one live node and one that is then marked pending kill, so the expected count
    // of 2 is First's node plus Second's live one.
    Place<UAnimGraphNode_KivamotA2T>(Second);
    UAnimGraphNode_KivamotA2T* Gone = Place<UAnimGraphNode_KivamotA2T>(Second);
    Gone->MarkPendingKill();
    UAnimGraphNode_KivamotPose* Pose = Place<UAnimGraphNode_KivamotPose>(First);
    // Cleared here so the IsDirty check below proves the assignment marks the Blueprint's package
    // as modified.
    First->GetOutermost()->SetDirtyFlag(false);

    Log.Clear();
    EXPECT_EQ(Library::ApplyRetargetAssetToAllA2TNodes(MapClass->GetPathName()), 2) << "the node pending destruction is skipped";
    const std::string Name = Utf8(A2T->GetName());
    const std::string Class = Utf8(MapClass->GetName());
    // Filtering on this node's name keeps only its diagnostic lines: three read-backs, in this
    // order, show the class survives the assignment, the bone refresh and the pin rebuild.
    EXPECT_EQ(Log.Matching("[Kivamot A2T][diag] " + Name + " ", ELogVerbosity::Display),
              (std::vector<std::string>{"[Kivamot A2T][diag] " + Name + " read-back after assignment: asset=" + Class,
                                        "[Kivamot A2T][diag] " + Name + " read-back after ApplyRetargetAssetBones: asset=" + Class,
                                        "[Kivamot A2T][diag] " + Name + " read-back after ReconstructNode: asset=" + Class}));
    // One summary line per call, counting every node assigned across all Blueprints.
    EXPECT_EQ(Log.Matching("[Kivamot A2T] Assigned", ELogVerbosity::Display),
              std::vector<std::string>{"[Kivamot A2T] Assigned Retarget Asset to 2 node(s): " + Class});
    EXPECT_EQ(A2T->Node.LeftThigh.BoneName, FName(TEXT("thigh_l"))) << "the 20 bone names come from the mapping table";
    EXPECT_TRUE(First->GetOutermost()->IsDirty());
    // The pending-kill node is skipped entirely, so its asset stays null.
    EXPECT_EQ(Gone->Node.retarget_asset_.Get(), nullptr);

    EXPECT_EQ(Library::ApplyRetargetAssetToAllPoseNodes(MapClass->GetPathName()), 1);
    EXPECT_EQ(Log.Matching("[Kivamot] Assigned", ELogVerbosity::Display),
              std::vector<std::string>{"[Kivamot] Assigned Retarget Asset to 1 Body Pose node(s): " + Class});
    // Pose nodes take all 24 body map bones from the class in the same call.
    EXPECT_EQ(Pose->Node.bone_map_.L_Hip.BoneName, FName(TEXT("thigh_l"))) << "the 24 bone names are resolved at once";
}

TEST_F(FEditorLibraryTest, RebuildCompilesEachBlueprintOnceHoweverManyNodesItHolds)
{
    UAnimBlueprint* TwoPoses = MakeBlueprint();
    Place<UAnimGraphNode_KivamotPose>(TwoPoses);
    Place<UAnimGraphNode_KivamotPose>(TwoPoses);
    UAnimBlueprint* Mixed = MakeBlueprint();
    Place<UAnimGraphNode_KivamotPose>(Mixed);
    Place<UAnimGraphNode_KivamotA2T>(Mixed);
    UAnimBlueprint* OnlyGone = MakeBlueprint();
    Place<UAnimGraphNode_KivamotA2T>(OnlyGone)->MarkPendingKill();

    Log.Clear();
    // The result counts Blueprints recompiled, not nodes: TwoPoses and Mixed give 2, and OnlyGone
    // is not counted because its only node is pending kill.
    EXPECT_EQ(Library::RebuildKivamotPinData(), 2);
    for (const UAnimBlueprint* Blueprint : {TwoPoses, Mixed})
    {
        SCOPED_TRACE(Utf8(Blueprint->GetName()));
        // Each Blueprint compiles once even though both hold two Kivamot nodes.
        EXPECT_EQ(UE::StandIn::GetCompileCount(Blueprint), 1);
        EXPECT_EQ(UE::StandIn::GetStructuralModificationCount(Blueprint), 1);
        EXPECT_EQ(Log.Count("[Kivamot] Recompiled Anim Blueprint '" + Utf8(Blueprint->GetName()) + "' to rebuild pin data", ELogVerbosity::Display), 1u);
    }
    EXPECT_EQ(UE::StandIn::GetCompileCount(OnlyGone), 0);
    // The A2T node's Blueprint comes first.
    const std::vector<std::string> Order = Log.Matching("[Kivamot] Recompiled");
    // Asserted so that indexing Order[0] below is safe.
    ASSERT_EQ(Order.size(), 2u);
    EXPECT_NE(Order[0].find(Utf8(Mixed->GetName())), std::string::npos);
}

TEST_F(FEditorLibraryTest, WithoutNodesEveryFunctionSaysSo)
{
    UClass* MapClass = MakeMapClass(Fresh(TEXT("/Game/Maps/KivaNone")));
    // With no nodes loaded, each dump returns one placeholder line rather than an empty array.
    EXPECT_EQ(Utf8Lines(Library::DescribeA2TNodes()), std::vector<std::string>{"(no Kivamot A2T nodes currently loaded)"});
    EXPECT_EQ(Utf8Lines(Library::DumpKivamotNodeTooltips()), std::vector<std::string>{"(no Kivamot anim graph nodes loaded)"});
    EXPECT_EQ(Utf8Lines(Library::DumpKivamotPinTooltips()), std::vector<std::string>{"(no Kivamot anim graph nodes loaded)"});
    EXPECT_EQ(Utf8Lines(Library::DumpKivamotPoseNodes()), std::vector<std::string>{"(no Kivamot Pose nodes loaded)"});
    EXPECT_EQ(Library::RebuildKivamotPinData(), 0);
    Log.Clear();
    // A mapping class that exists but has no nodes to receive it gives 0, unlike the -1 for an
    // unknown class, and the summary line still reports 0.
    EXPECT_EQ(Library::ApplyRetargetAssetToAllA2TNodes(MapClass->GetPathName()), 0);
    EXPECT_EQ(Library::ApplyRetargetAssetToAllPoseNodes(MapClass->GetPathName()), 0);
    EXPECT_EQ(Log.Count("[Kivamot A2T] Assigned Retarget Asset to 0 node(s): " + Utf8(MapClass->GetName())), 1u);
    EXPECT_EQ(Log.Count("[Kivamot] Assigned Retarget Asset to 0 Body Pose node(s): " + Utf8(MapClass->GetName())), 1u);
}

TEST_F(FEditorLibraryTest, ThePoseNodeDumpCountsMappedBonesAndShowsTheSource)
{
    // Three joints the character does not have.
    UClass* MapClass = MakeMapClass(Fresh(TEXT("/Game/Maps/KivaThree")),
                                    {{FName(TEXT("spine3_")), TEXT("None")}, {FName(TEXT("l_hand_")), TEXT("None")}, {FName(TEXT("r_hand_")), TEXT("None")}});
    UAnimGraphNode_KivamotPose* Pose = Place<UAnimGraphNode_KivamotPose>(MakeBlueprint());
    // ASSERT because the dump below needs the class assigned to the node.
    ASSERT_EQ(Library::ApplyRetargetAssetToAllPoseNodes(MapClass->GetPathName()), 1);
    // With no source instance, the dump can only show this configured port.
    FKivamotSource::SetConfiguredPort(7700);
    const std::string Name = Utf8(Pose->GetName());
    std::string BoneMap = UnrealEngineBoneMap;
    // Rewrites the preset line into the expected one: for "Spine3=spine_03", Member is "Spine3"
    // and the pair becomes "Spine3=None".
    for (const char* Unset : {"Spine3=spine_03", "L_Hand=index_01_l", "R_Hand=index_01_r"})
    {
        const std::string Member = std::string(Unset).substr(0, std::string(Unset).find('='));
        BoneMap.replace(BoneMap.find(Unset), std::string(Unset).size(), Member + "=None");
    }
    // Four lines per node: flags, a mapped-bone count of 24 members minus the 3 unset = 21, the
    // source state, and the whole bone map, including the preset string's trailing space.
    EXPECT_EQ(Utf8Lines(Library::DumpKivamotPoseNodes()),
              (std::vector<std::string>{Name + " | subject=kivamot autoConnect=1 autoSkeleton=1 interp=0 dropoutHold=1 optimizeEval=0",
                                        "  mapped bones: 21", "  source: (none) configuredPort=7700", "  bone map: " + BoneMap}));

    Pose->Node.bEnableInterpolation = true;
    Pose->Node.bAutoConnect = false;
    // An idle source on 7777: the source line then shows the instance's own port beside the
    // configured 7700, with open=0 because it never opened its port.
    FKivamotSource::SetInstance(MakeIdleSource(7777));
    const std::vector<std::string> WithSource = Utf8Lines(Library::DumpKivamotPoseNodes());
    // Asserted so that the indexed checks below are safe.
    ASSERT_EQ(WithSource.size(), 4u);
    EXPECT_EQ(WithSource[0], Name + " | subject=kivamot autoConnect=0 autoSkeleton=1 interp=1 dropoutHold=1 optimizeEval=0");
    EXPECT_EQ(WithSource[2], "  source: port=7777 configuredPort=7700 subject=kivamot open=0");
}

TEST_F(FEditorLibraryTest, TheA2TAndTooltipDumpsShowEachNodeExactly)
{
    UClass* MapClass = MakeMapClass(Fresh(TEXT("/Game/Maps/KivaA2T")));
    UAnimBlueprint* Blueprint = MakeBlueprint();
    UAnimGraphNode_KivamotA2T* A2T = Place<UAnimGraphNode_KivamotA2T>(Blueprint);
    UAnimGraphNode_KivamotPose* Pose = Place<UAnimGraphNode_KivamotPose>(Blueprint);
    const std::string A2TName = Utf8(A2T->GetName());
    const std::string PoseName = Utf8(Pose->GetName());

    // Turned off so that the first line shows useAsset=false; only the text before " | pelvis=" is
    // compared, since bone names before any assignment are not under test.
    A2T->Node.bUseRetargetAssetBones = false;
    const std::vector<std::string> Before = Utf8Lines(Library::DescribeA2TNodes());
    ASSERT_EQ(Before.size(), 1u);
    EXPECT_EQ(Before[0].substr(0, Before[0].find(" | pelvis=")), A2TName + " | asset=None | override=None | effective=None | useAsset=false");

    ASSERT_EQ(Library::ApplyRetargetAssetToAllA2TNodes(MapClass->GetPathName()), 1);
    const std::string Class = Utf8(MapClass->GetName());
    // After assignment, asset and effective both name the class, override stays None, and twelve
    // bone names follow from the mapping's preset values.
    EXPECT_EQ(Utf8Lines(Library::DescribeA2TNodes()),
              std::vector<std::string>{A2TName + " | asset=" + Class + " | override=None | effective=" + Class +
                                       " | useAsset=true | pelvis=pelvis thighL=thigh_l calfL=calf_l footL=foot_l upperArmL=upperarm_l "
                                       "lowerArmL=lowerarm_l handL=hand_l spine=spine_01 chest=spine_02 upChest=spine_03 neck=neck_01 head=head"});

    // One entry per node, in the order the nodes were placed; each entry keeps the tooltip's own
    // line break after the "===" header within a single string.
    EXPECT_EQ(Utf8Lines(Library::DumpKivamotNodeTooltips()),
              (std::vector<std::string>{"=== " + A2TName + " ===\n" + Utf8(A2T->GetTooltipText().ToString()),
                                        "=== " + PoseName + " ===\n" + Utf8(Pose->GetTooltipText().ToString())}));

    const std::vector<std::string> Pins = Utf8Lines(Library::DumpKivamotPinTooltips());
    std::vector<std::string> Expected;
    // The expected pin dump is built from the nodes' own pins: a header with the pin count, then
    // per pin its hover text and PinToolTip, with every line feed replaced by " / ".
    for (const UAnimGraphNode_Base* Node : {static_cast<UAnimGraphNode_Base*>(A2T), static_cast<UAnimGraphNode_Base*>(Pose)})
    {
        Expected.push_back("--- " + Utf8(Node->GetName()) + " (" + std::to_string(Node->Pins.Num()) + " pins) ---");
        for (const UEdGraphPin* Pin : Node->Pins)
        {
            FString Hover;
            Node->GetPinHoverText(*Pin, Hover);
            Expected.push_back("  " + Utf8(Pin->PinName.ToString()) + " | hover=[" + Utf8(Hover.Replace(TEXT("\n"), TEXT(" / "))) +
                               "] | pinToolTip=[" + Utf8(Pin->PinToolTip.Replace(TEXT("\n"), TEXT(" / "))) + "]");
        }
    }
    EXPECT_EQ(Pins, Expected);
    // Without a multi-line hover among the pose pins, the no-line-feed check below would prove
    // nothing about flattening.
    bool bSawMultiLineHover = false;
    for (const UEdGraphPin* Pin : Pose->Pins)
    {
        FString Hover;
        Pose->GetPinHoverText(*Pin, Hover);
        bSawMultiLineHover = bSawMultiLineHover || Hover.Contains(TEXT("\n"));
    }
    EXPECT_TRUE(bSawMultiLineHover) << "a hover text with line feeds shows the dump flattens them";
    for (const std::string& Line : Pins)
    {
        EXPECT_EQ(Line.find('\n'), std::string::npos) << Line;
    }
}

TEST_F(FEditorLibraryTest, TheLocalizedTextProbeShowsTheCurrentCulturesStrings)
{
    // Tooltips are read through reflection, so the expected probe lines follow whatever the
    // property metadata holds; the empty checks keep an empty value from matching trivially.
    const std::string PoseToolTip = Utf8(FKivamotPoseNode::StaticStruct()->FindPropertyByName(FName(TEXT("bEnableInterpolation")))->GetToolTipText().ToString());
    const std::string A2TToolTip = Utf8(FAnimNode_KivamotA2T::StaticStruct()->FindPropertyByName(FName(TEXT("bUseRetargetAssetBones")))->GetToolTipText().ToString());
    ASSERT_FALSE(PoseToolTip.empty());
    ASSERT_FALSE(A2TToolTip.empty());
    EXPECT_EQ(Utf8Lines(Library::GetLocalizedTextProbe()),
              (std::vector<std::string>{"culture=en", "panel_title=[Kivamot Control Panel]", "pose_title=[Kivamot Body Pose]",
                                        "a2t_title=[Kivamot A-Pose to T-Pose]", "hz_format=[Kivamot Body Pose [{0} Hz]]",
                                        "hz_formatted=[Kivamot Body Pose [60 Hz]]", "display_name=[Alpha]", "pose_prop_tooltip=[" + PoseToolTip + "]",
                                        "a2t_prop_tooltip=[" + A2TToolTip + "]"}));

    // Arguments are culture, namespace, key, source string and translation; only the Hz format and
    // the A2T Alpha display name get Japanese text.
    UE::StandIn::AddLocalizedString(TEXT("ja"), TEXT("KivamotAnimGraphNode"), TEXT("KivamotPoseNodeTitleHzFormat"), TEXT("Kivamot Body Pose [{0} Hz]"),
                                    TEXT("Kivamot ボディポーズ [{0} Hz]"));
    UE::StandIn::AddLocalizedString(TEXT("ja"), TEXT("UObjectDisplayNames"), TEXT("AnimNode_KivamotA2T:Alpha"), TEXT("Alpha"), TEXT("アルファ"));
    ASSERT_TRUE(FInternationalization::Get().SetCurrentCulture(TEXT("ja")));
    const std::vector<std::string> Japanese = Utf8Lines(Library::GetLocalizedTextProbe());
    ASSERT_EQ(Japanese.size(), 9u);
    EXPECT_EQ(Japanese[0], "culture=ja");
    // Only the keys registered above change under "ja"; pose_title keeps its source text.
    EXPECT_EQ(Japanese[2], "pose_title=[Kivamot Body Pose]") << "untranslated strings keep their source";
    EXPECT_EQ(Japanese[4], "hz_format=[Kivamot ボディポーズ [{0} Hz]]");
    // The formatted title is built from the translated format, so the number lands inside the
    // Japanese text.
    EXPECT_EQ(Japanese[5], "hz_formatted=[Kivamot ボディポーズ [60 Hz]]");
    EXPECT_EQ(Japanese[6], "display_name=[アルファ]");
}
