// Compiling Animation Blueprints that hold the Body Pose node: the notes and warnings its validating
// class writes for each state of its bone mapping, and one Blueprint with every node on the mannequin.
#include "EditorFixture.h"

#include "EdGraph/EdGraphPin.h"
#include "Kismet2/CompilerResultsLog.h"
#include "Kismet2/KismetEditorUtilities.h"
#include "Misc/AssertionMacros.h"
#include "kivamot_pose.h"

#include <utility>
#include <vector>

namespace
{
// Info text that ends every compile log of the validating node, whatever the mapping's state.
const char* const UsageNote =
    "Kivamot Body Pose - For this animation node to work properly the character needs to be in T-pose when this node is evaluating the pose and all "
    "bones in Bone Map need to be specified. This node will change the body position of the character to match that of the Vivazadar, assuming "
    "the character is in TPose, which means it will set an absolute position of the character. If you want to change the position of the "
    "character is better to do it after this node. The alpha value of this node is ignored at the moment.";
// Second warning of a compile without a mapping class, after "could not get retarget asset!".
const char* const MapNotSet = "Bone map override appears to not be set.  If is set, try recompiling";

using FMessages = std::vector<std::pair<EMessageSeverity::Type, std::string>>;

// Flattens the log into (severity, text) pairs in log order, so a whole log, including its order,
// can be compared with a single EXPECT_EQ.
FMessages Read(const FCompilerResultsLog& Log)
{
    FMessages Out;
    for (const TSharedRef<FTokenizedMessage>& Message : Log.Messages)
    {
        Out.emplace_back(Message->GetSeverity(), TCHAR_TO_UTF8(*Message->ToText().ToString()));
    }
    return Out;
}
}

class FPoseCompileTest : public FEditorFixture
{
protected:
    void SetUp() override
    {
        FEditorFixture::SetUp();
        // Each test gets its own mannequin character, whose skeleton the Blueprints compile
        // against.
        Character = MakeUnique<UE::StandIn::FStandInCharacter>(UE::StandIn::MakeMannequin());
    }

    // Compiles a Blueprint for Skeleton holding one validating pose node with that mapping class.
    FMessages CompilePoseNode(UClass* Mapping, USkeleton* Skeleton, UKivamotPose** OutNode = nullptr)
    {
        // A fresh Blueprint for each call, so messages from an earlier compile never mix in. A
        // null Skeleton makes a Blueprint without one.
        UAnimBlueprint* Blueprint = MakeBlueprint(Skeleton);
        UKivamotPose* Node = UE::StandIn::PlaceAnimGraphNode<UKivamotPose>(Blueprint);
        Node->node_.retarget_asset_ = Mapping;
        FCompilerResultsLog Log;
        FKismetEditorUtilities::CompileBlueprint(Blueprint, EBlueprintCompileOptions::None, &Log);
        // Warnings are allowed, but no compile here may produce an error or leave the Blueprint in
        // the error state.
        EXPECT_EQ(Log.NumErrors, 0);
        EXPECT_NE(Blueprint->Status, BS_Error);
        // The node is handed back only if asked for, so callers can look at what the compile
        // resolved.
        if (OutNode)
        {
            *OutNode = Node;
        }
        return Read(Log);
    }

    TUniquePtr<UE::StandIn::FStandInCharacter> Character;
};

TEST_F(FPoseCompileTest, WithoutAMappingClassThreeMessages)
{
    // With no mapping, the log has two warnings and then the usage note.
    EXPECT_EQ(CompilePoseNode(nullptr, Character->GetSkeleton()),
              (FMessages{{EMessageSeverity::Warning, "could not get retarget asset!"}, {EMessageSeverity::Warning, MapNotSet}, {EMessageSeverity::Info, UsageNote}}));
}

TEST_F(FPoseCompileTest, FullMappingGivesTwoNotesAndNoWarning)
{
    UKivamotPose* Node = nullptr;
    // The message names the mapping's generated class, its Blueprint name plus "_C", and the node
    // keeps an instance of that class.
    EXPECT_EQ(CompilePoseNode(MakeMapping("BP_CompileFull"), Character->GetSkeleton(), &Node),
              (FMessages{{EMessageSeverity::Info, "retarget asset: BP_CompileFull_C"}, {EMessageSeverity::Info, UsageNote}}));
    ASSERT_NE(Node->node_.current_retarget_asset_, nullptr);
    EXPECT_EQ(Node->node_.current_retarget_asset_->GetClass()->GetName(), TEXT("BP_CompileFull_C"));
}

TEST_F(FPoseCompileTest, UnsetAndMissingBonesWarnInJointOrder)
{
    // The edits name the hand, the neck and the hip in that order. The warnings come out hip,
    // neck, hand, and the messages drop the keys' trailing underscore. An unset name warns "is not
    // set", while a name the skeleton lacks warns "wasn't found".
    UClass* Mapping = MakeMapping("BP_CompileGaps", {{TEXT("l_hand_"), TEXT("no_finger")}, {TEXT("neck_"), TEXT("None")}, {TEXT("l_hip_"), TEXT("None")}});
    EXPECT_EQ(CompilePoseNode(Mapping, Character->GetSkeleton()),
              (FMessages{{EMessageSeverity::Info, "retarget asset: BP_CompileGaps_C"},
                         {EMessageSeverity::Warning, "Kivamot Body Pose - Bone l_hip override in the bone override map is not set"},
                         {EMessageSeverity::Warning, "Kivamot Body Pose - Bone neck override in the bone override map is not set"},
                         {EMessageSeverity::Warning, "Kivamot Body Pose - Bone override of \"no_finger\" for \"l_hand\" in the bone override map wasn't found in the skeleton"},
                         {EMessageSeverity::Info, UsageNote}}));
}

TEST_F(FPoseCompileTest, WithoutAReadySkeletonTheMapResolvesButNothingIsChecked)
{
    UClass* Mapping = MakeMapping("BP_CompileNoSkeleton", {{TEXT("neck_"), TEXT("None")}});
    UKivamotPose* Node = nullptr;
    const FMessages Expected{{EMessageSeverity::Info, "retarget asset: BP_CompileNoSkeleton_C"}, {EMessageSeverity::Info, UsageNote}};
    // With no skeleton the mapping still resolves and fills bone_map_, but the unset neck gives no
    // warning.
    EXPECT_EQ(CompilePoseNode(Mapping, nullptr, &Node), Expected);
    EXPECT_NE(Node->node_.current_retarget_asset_, nullptr);
    EXPECT_EQ(Node->node_.bone_map_.Pelvis.BoneName, FName(TEXT("pelvis")));
    // The mapping's right-hand entry is index_01_r, which is what bone_map_ receives.
    EXPECT_EQ(Node->node_.bone_map_.R_Hand.BoneName, FName(TEXT("index_01_r")));

    // A skeleton still waiting for its post-load counts as none.
    Character->GetSkeleton()->SetFlags(RF_NeedPostLoad);
    // The flag is cleared before the expectation, so the fixture's skeleton is left as it was even
    // if the check fails.
    const FMessages Loading = CompilePoseNode(Mapping, Character->GetSkeleton());
    Character->GetSkeleton()->ClearFlags(RF_NeedPostLoad);
    EXPECT_EQ(Loading, Expected);
}

TEST_F(FPoseCompileTest, TitleIsTheSameForEveryTitleType)
{
    UKivamotPose* Node = UE::StandIn::PlaceAnimGraphNode<UKivamotPose>(MakeBlueprint(nullptr));
    // Unlike the graph node tests, this also covers EditableTitle; all four give the same text.
    for (ENodeTitleType::Type Type : {ENodeTitleType::FullTitle, ENodeTitleType::MenuTitle, ENodeTitleType::ListView, ENodeTitleType::EditableTitle})
    {
        EXPECT_EQ(Str(Node->GetNodeTitle(Type)), "Kivamot Body Pose");
    }
    // This tooltip has no pin legend, unlike the editor module's Body Pose node.
    EXPECT_EQ(Str(Node->GetTooltipText()), "This node will make the character pose the same as the live feed from the defined Kivamot.");
}

TEST_F(FPoseCompileTest, CompilePreloadsAMappingClassStillLoading)
{
    UClass* Mapping = MakeMapping("BP_CompilePreload");
    UE::StandIn::MarkAwaitingLoad(Mapping);
    // Only the preload matters here, so the returned messages are ignored.
    CompilePoseNode(Mapping, Character->GetSkeleton());
    // The compile preloads a mapping class still waiting for its load exactly once, and that
    // clears RF_NeedLoad.
    EXPECT_EQ(UE::StandIn::GetPreloadCount(Mapping), 1);
    EXPECT_FALSE(Mapping->HasAnyFlags(RF_NeedLoad));
}

TEST_F(FPoseCompileTest, ValidatingClassCopiesOnlyTheMappingClassToThePreview)
{
    UAnimBlueprint* Blueprint = MakeBlueprint(Character->GetSkeleton());
    UKivamotPose* Node = UE::StandIn::PlaceAnimGraphNode<UKivamotPose>(Blueprint);
    UE::StandIn::FAnimBlueprintPreview Preview(Blueprint, UE::StandIn::MakeMannequin());
    FKivamotPoseNode* Running = static_cast<FKivamotPoseNode*>(Preview.GetPreviewNode(Node));
    ASSERT_NE(Running, nullptr);
    // The debug flag is set on the editor node before the edit, so the edit could have copied it
    // across.
    Node->node_.bShowDebugHUD = true;
    UClass* Mapping = MakeMapping("BP_PreviewPoseMap");
    ASSERT_TRUE(Preview.EditNodeProperty(Node, TEXT("node_.retarget_asset_"), Mapping->GetPathName()));
    EXPECT_EQ(Running->retarget_asset_.Get(), Mapping);
    EXPECT_FALSE(Running->bShowDebugHUD) << "nothing else is copied";
}

// The Blueprint an animator builds: calibration, then the validating pose node and the editor
// module's pose node, on the mannequin, with a mapping that misses two bones.
TEST_F(FPoseCompileTest, AnimationBlueprintWithEveryNodeCompilesToExactResults)
{
    // The mapping leaves spine3 unset and maps the right foot to toe_r, a name the mannequin's
    // skeleton lacks.
    UClass* Mapping = MakeMapping("BP_HeroMap", {{TEXT("spine3_"), TEXT("None")}, {TEXT("r_foot_"), TEXT("toe_r")}});
    UAnimBlueprint* Blueprint = MakeBlueprint(Character->GetSkeleton());
    UAnimGraphNode_KivamotA2T* A2T = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotA2T>(Blueprint);
    UKivamotPose* Validating = UE::StandIn::PlaceAnimGraphNode<UKivamotPose>(Blueprint);
    UAnimGraphNode_KivamotPose* Pose = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotPose>(Blueprint);
    Validating->node_.retarget_asset_ = Mapping;
    Pose->Node.retarget_asset_ = Mapping;
    // Only the override pin's default is set. The compile is what copies it into the node.
    A2T->FindPinChecked(GET_MEMBER_NAME_CHECKED(FAnimNode_KivamotA2T, retarget_asset_override_))->DefaultObject = Mapping;

    FCompilerResultsLog Log;
    FKismetEditorUtilities::CompileBlueprint(Blueprint, EBlueprintCompileOptions::None, &Log);

    // Two nodes hold the mapping, yet there is one mapping note and one usage note. The Body Pose
    // graph node and the A2T node add nothing to the log.
    EXPECT_EQ(Read(Log), (FMessages{{EMessageSeverity::Info, "retarget asset: BP_HeroMap_C"},
                                    {EMessageSeverity::Warning, "Kivamot Body Pose - Bone spine3 override in the bone override map is not set"},
                                    {EMessageSeverity::Warning, "Kivamot Body Pose - Bone override of \"toe_r\" for \"r_foot\" in the bone override map wasn't found in the skeleton"},
                                    {EMessageSeverity::Info, UsageNote}}));
    // The two warnings are the whole warning count, and they leave the Blueprint up to date with
    // warnings.
    EXPECT_EQ(Log.NumWarnings, 2);
    EXPECT_EQ(Log.NumErrors, 0);
    EXPECT_EQ(Blueprint->Status, BS_UpToDateWithWarnings);
    // Each warning links to the node it is about.
    const TArray<TSharedRef<IMessageToken>>& Tokens = Log.Messages[1]->GetMessageTokens();
    // Messages[1] is the spine3 warning. It carries two tokens, and the first one points at the
    // validating node.
    ASSERT_EQ(Tokens.Num(), 2);
    EXPECT_EQ(Tokens[0]->GetType(), EMessageToken::EdGraph);
    EXPECT_EQ(static_cast<const FEdGraphToken&>(*Tokens[0]).GetGraphObject(), Validating);
    // The compile copied the override pin's class into the calibration node.
    EXPECT_EQ(A2T->Node.retarget_asset_override_.Get(), Mapping);
}
