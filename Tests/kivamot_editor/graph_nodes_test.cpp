// The two AnimGraph nodes as an animator meets them in a Blueprint: titles, tooltips with their pin
// legend, pin hover texts, the bone highlight in the preview viewport, and the A2T node's reactions
// to edits and its copy into the running preview node.
#include "EditorFixture.h"

#include "Components/SkeletalMeshComponent.h"
#include "EdGraph/EdGraphPin.h"
#include "Misc/AssertionMacros.h"
#include "UObject/UnrealType.h"

using UE::StandIn::FAnimBlueprintPreview;
using UE::StandIn::FRecordingDrawInterface;

// Each test gets a fresh Animation Blueprint that already holds one Body Pose node and one A2T
// node. FBoneHighlightTest builds on this setup.
class FGraphNodesTest : public FEditorFixture
{
protected:
    void SetUp() override
    {
        FEditorFixture::SetUp();
        Blueprint = MakeBlueprint(nullptr);
        Pose = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotPose>(Blueprint);
        A2T = UE::StandIn::PlaceAnimGraphNode<UAnimGraphNode_KivamotA2T>(Blueprint);
    }

    UAnimBlueprint* Blueprint = nullptr;
    UAnimGraphNode_KivamotPose* Pose = nullptr;
    UAnimGraphNode_KivamotA2T* A2T = nullptr;
};

TEST_F(FGraphNodesTest, TitlesKeywordsAndCategoriesWithoutASource)
{
    // The three title types asked for all give the same text for both nodes.
    for (ENodeTitleType::Type Type : {ENodeTitleType::FullTitle, ENodeTitleType::MenuTitle, ENodeTitleType::ListView})
    {
        EXPECT_EQ(Str(Pose->GetNodeTitle(Type)), "Kivamot Body Pose");
        EXPECT_EQ(Str(A2T->GetNodeTitle(Type)), "Kivamot A-Pose to T-Pose");
    }
    EXPECT_EQ(Str(Pose->GetKeywords()), "kivamot, mocap, live link, pose, skeleton, motion capture");
    EXPECT_EQ(Str(A2T->GetKeywords()), "kivamot, a2t, tpose, a-pose, t-pose, calibrate, limb, mocap, live link");
    EXPECT_EQ(Str(Pose->GetMenuCategory()), "Kivamot");
    // The A2T node's menu category is checked by its text namespace, not by its display string.
    EXPECT_EQ(*A2T->GetMenuCategory().GetNamespace(), TEXT("KivamotA2TAnimGraphNode"));
}

TEST_F(FGraphNodesTest, TooltipEndsWithTheLegendOfTheNodesOwnVisiblePins)
{
    // The plain tooltip text. The pin legend follows it after a blank line.
    const std::string A2TText = "Calibrates A-Pose characters into standard T-Pose for Kivamot motion capture.";
    // BasePose and Alpha are the engine's pins; the override pin is the only one of the node's own.
    EXPECT_EQ(Str(A2T->GetTooltipText()), A2TText + "\n\nPins:\n  • Retarget Asset Override (Pin) — Optional pin override for the retarget asset. "
                                                    "Leave unlinked to use the Retarget Asset above.");

    const std::string PoseTip = Str(Pose->GetTooltipText());
    // rfind(..., 0) can only match at position 0, so this is a starts-with test. It fixes the
    // legend order, Auto Submit before Connect Kivamot, and leaves the rest of the Connect Kivamot
    // text unchecked.
    EXPECT_EQ(PoseTip.rfind("Kivamot mocap driver node\n○ Status: Disconnected\nDrives the character from LiveLink motion capture data through a "
                            "bone retarget asset.\n\nPins:\n  • Auto Submit Skeleton Data — Automatically submit character T-Pose skeleton "
                            "data back to Kivamot.\n  • Connect Kivamot — ",
                            0),
              0u)
        << PoseTip;
    // The Retarget Asset entry only has to appear somewhere after the opening part checked above.
    EXPECT_NE(PoseTip.find("\n  • Retarget Asset — Bone mapping and retarget asset for character skeletal binding."), std::string::npos);
    // Hidden by default (no pin), inherited, or one of the engine's pins: not in the legend.
    for (const char* Absent : {"Dropout Timeout", "LOD Threshold", "Alpha", "bEnabled", "LiveLink Subject Name"})
    {
        EXPECT_EQ(PoseTip.find(Absent), std::string::npos) << Absent;
    }
}

TEST_F(FGraphNodesTest, NoOwnVisiblePinLeavesTheTooltipWithoutLegend)
{
    UEdGraphPin* Override = A2T->FindPin(GET_MEMBER_NAME_CHECKED(FAnimNode_KivamotA2T, retarget_asset_override_));
    ASSERT_NE(Override, nullptr);
    // Once the node's only own pin is hidden, the whole "\n\nPins:" block goes away and leaves no
    // trailing blank lines.
    Override->bHidden = true;
    EXPECT_EQ(Str(A2T->GetTooltipText()), "Calibrates A-Pose characters into standard T-Pose for Kivamot motion capture.");
}

TEST_F(FGraphNodesTest, LegendShowsAMultiLineTooltipOnOneLine)
{
    FProperty* Property = FAnimNode_KivamotA2T::StaticStruct()->FindPropertyByName(TEXT("retarget_asset_override_"));
    ASSERT_NE(Property, nullptr);
    // The ToolTip metadata belongs to the struct's property, so every A2T node shares it. It is
    // put back right after the tooltip is read and before any check, so the later tests see the
    // original text.
    const FString Saved = Property->GetMetaData(TEXT("ToolTip"));
    Property->SetMetaData(TEXT("ToolTip"), TEXT("\n First line\nsecond line \n"));
    const std::string Tip = Str(A2T->GetTooltipText());
    Property->SetMetaData(TEXT("ToolTip"), *Saved);
    // Leading and trailing whitespace is trimmed and inner line breaks become single spaces: "\n
    // First line\nsecond line \n" becomes "First line second line".
    EXPECT_NE(Tip.find("\n  • Retarget Asset Override (Pin) — First line second line"), std::string::npos) << Tip;
    // The last 11 characters are exactly "second line", so the legend ends the tooltip with no
    // trailing space or newline.
    EXPECT_EQ(Tip.substr(Tip.size() - 11), "second line");
}

TEST_F(FGraphNodesTest, PinHoverTextComesFromThePinOrItsProperty)
{
    UEdGraphPin* AutoConnect = Pose->FindPin(GET_MEMBER_NAME_CHECKED(FKivamotPoseNode, bAutoConnect));
    ASSERT_NE(AutoConnect, nullptr);
    FString Hover;
    Pose->GetPinHoverText(*AutoConnect, Hover);
    // With no pin tooltip of its own, the hover text is the pin's display name, a blank line, and
    // then the property's tooltip.
    EXPECT_EQ(Str(Hover), "Connect Kivamot\n\nControls whether to automatically connect to Kivamot mocap service.");

    // A tooltip set on the pin itself replaces the whole text, without the name.
    AutoConnect->PinToolTip = TEXT("Own words");
    // The out-string is cleared before each call, so each check sees only that call's text.
    Hover.Empty();
    Pose->GetPinHoverText(*AutoConnect, Hover);
    EXPECT_EQ(Str(Hover), "Own words");

    UEdGraphPin* Override = A2T->FindPin(GET_MEMBER_NAME_CHECKED(FAnimNode_KivamotA2T, retarget_asset_override_));
    ASSERT_NE(Override, nullptr);
    Hover.Empty();
    A2T->GetPinHoverText(*Override, Hover);
    EXPECT_EQ(Str(Hover), "Retarget Asset Override (Pin)\n\nOptional pin override for the retarget asset. Leave unlinked to use the Retarget Asset above.");

    // The output pose stands for no property.
    Hover.Empty();
    // The output pose pin has no backing property, so its hover text stays empty.
    A2T->GetPinHoverText(*A2T->FindPinChecked(UAnimGraphNode_Base::PoseOutputPinName), Hover);
    EXPECT_TRUE(Hover.IsEmpty());
}

// The viewport's drawing of a selected node on the mannequin, against the bone locations it shows.
class FBoneHighlightTest : public FGraphNodesTest
{
protected:
    // World-space location of a bone on the preview's mannequin. The highlight is compared against
    // these points.
    FVector At(FAnimBlueprintPreview& Preview, const TCHAR* Bone) const
    {
        return Preview.GetComponent()->GetBoneLocation(Bone, EBoneSpaces::WorldSpace);
    }
    static bool HasLine(const FRecordingDrawInterface& PDI, const FVector& A, const FVector& B)
    {
        // Direction matters: Start must match A and End must match B, each within 1e-3 per
        // component.
        return PDI.Lines.ContainsByPredicate([&](const UE::StandIn::FRecordedLine& L) { return L.Start.Equals(A, 1e-3f) && L.End.Equals(B, 1e-3f); });
    }
    static bool HasSphere(const FRecordingDrawInterface& PDI, const FVector& Center)
    {
        // Only the centre is compared. The style is checked separately in the test that draws the
        // full mapping.
        return PDI.Spheres.ContainsByPredicate([&](const UE::StandIn::FRecordedSphere& S) { return S.Center.Equals(Center, 1e-3f); });
    }
};

TEST_F(FBoneHighlightTest, PoseNodeDrawsChainsLinksAndStyle)
{
    // A mapping that finds every bone, so the full count of joints and links is drawn.
    Pose->Node.retarget_asset_ = MakeMapping("BP_FullMap");
    FAnimBlueprintPreview Preview(Blueprint, UE::StandIn::MakeMannequin());
    FRecordingDrawInterface PDI;
    Preview.DrawSelectedNodes(&PDI, {Pose});

    // 24 joints, 19 chain links and 4 extra links, all in the foreground.
    EXPECT_EQ(PDI.Spheres.Num(), 24);
    // 19 chain links plus 4 extra links give 23 lines.
    EXPECT_EQ(PDI.Lines.Num(), 23);
    for (const UE::StandIn::FRecordedSphere& Sphere : PDI.Spheres)
    {
        EXPECT_EQ(Sphere.Radius, 2.2f);
        EXPECT_EQ(Sphere.NumSides, 12);
        EXPECT_EQ(Sphere.Thickness, 1.0f);
        EXPECT_EQ(Sphere.DepthBias, 0.0f);
        EXPECT_EQ(Sphere.DepthPriorityGroup, SDPG_Foreground);
        EXPECT_EQ(Sphere.Color, FLinearColor(0.0f, 0.75f, 1.0f, 1.0f));
    }
    for (const UE::StandIn::FRecordedLine& Line : PDI.Lines)
    {
        EXPECT_EQ(Line.Thickness, 1.6f);
        EXPECT_EQ(Line.DepthPriorityGroup, SDPG_Foreground);
        EXPECT_EQ(Line.Color, FLinearColor(1.0f, 0.2f, 0.6f, 1.0f));
    }
    // The first two pairs join a collar to the spine and a thigh to the pelvis, drawn from the
    // upper bone to the lower one. The third is an ordinary arm chain link.
    EXPECT_TRUE(HasLine(PDI, At(Preview, TEXT("spine_03")), At(Preview, TEXT("clavicle_l"))));
    EXPECT_TRUE(HasLine(PDI, At(Preview, TEXT("pelvis")), At(Preview, TEXT("thigh_r"))));
    EXPECT_TRUE(HasLine(PDI, At(Preview, TEXT("upperarm_l")), At(Preview, TEXT("lowerarm_l"))));

    // The same preview is reused. With the flag off, the node draws nothing at all.
    Pose->bShowControlledBones = false;
    FRecordingDrawInterface Off;
    Preview.DrawSelectedNodes(&Off, {Pose});
    EXPECT_EQ(Off.Lines.Num() + Off.Spheres.Num(), 0);
}

TEST_F(FBoneHighlightTest, MissingMiddleBoneBreaksTheChainThere)
{
    // The left elbow is mapped to a name the skeleton does not have.
    Pose->Node.retarget_asset_ = MakeMapping("BP_NoLeftElbow", {{TEXT("l_elbow_"), TEXT("no_such_bone")}});
    FAnimBlueprintPreview Preview(Blueprint, UE::StandIn::MakeMannequin());
    FRecordingDrawInterface PDI;
    Preview.DrawSelectedNodes(&PDI, {Pose});

    // Only the missing elbow loses its sphere (24 becomes 23), and its neighbours keep theirs.
    EXPECT_EQ(PDI.Spheres.Num(), 23);
    for (const TCHAR* Bone : {TEXT("upperarm_l"), TEXT("hand_l")})
    {
        EXPECT_TRUE(HasSphere(PDI, At(Preview, Bone))) << Utf8(Bone);
    }
    EXPECT_TRUE(HasLine(PDI, At(Preview, TEXT("clavicle_l")), At(Preview, TEXT("upperarm_l"))));
    EXPECT_TRUE(HasLine(PDI, At(Preview, TEXT("hand_l")), At(Preview, TEXT("index_01_l"))));
    // No line bridges the gap from the upper arm to the hand.
    EXPECT_FALSE(HasLine(PDI, At(Preview, TEXT("upperarm_l")), At(Preview, TEXT("hand_l"))));
    // The two links that touched the elbow are dropped (23 becomes 21), and nothing replaces them.
    EXPECT_EQ(PDI.Lines.Num(), 21);
}

TEST_F(FBoneHighlightTest, CollarsHangOnTheHighestSpineBoneFound)
{
    struct FCase
    {
        const char* Name;
        TArray<UE::StandIn::FBlueprintDefaultEdit> Edits;
        const TCHAR* Anchor;
    };
    // An unset name ("None") and a name the skeleton lacks ("gone") both send the collars down to
    // the next spine bone: spine_02 without spine3, spine_01 without spine2 and spine3.
    const FCase Cases[] = {
        {"BP_NoSpine3", {{TEXT("spine3_"), TEXT("None")}}, TEXT("spine_02")},
        {"BP_NoSpine23", {{TEXT("spine3_"), TEXT("None")}, {TEXT("spine2_"), TEXT("gone")}}, TEXT("spine_01")},
    };
    for (const FCase& Case : Cases)
    {
        Pose->Node.retarget_asset_ = MakeMapping(Case.Name, Case.Edits);
        // A fresh preview for each case, so the drawing uses that case's mapping.
        FAnimBlueprintPreview Preview(Blueprint, UE::StandIn::MakeMannequin());
        FRecordingDrawInterface PDI;
        Preview.DrawSelectedNodes(&PDI, {Pose});
        for (const TCHAR* Collar : {TEXT("clavicle_l"), TEXT("clavicle_r")})
        {
            EXPECT_TRUE(HasLine(PDI, At(Preview, Case.Anchor), At(Preview, Collar))) << Case.Name;
        }
        // The usual spine_03 anchor must not appear when spine3 is unmapped.
        EXPECT_FALSE(HasLine(PDI, At(Preview, TEXT("spine_03")), At(Preview, TEXT("clavicle_l")))) << Case.Name;
    }
}

TEST_F(FBoneHighlightTest, A2TNodeDrawsItsOwnBoneNamesInItsColours)
{
    // The node's defaults name UE5's spine_04 and spine_05; the mannequin stops at spine_03.
    A2T->Node.Chest.BoneName = TEXT("spine_03");
    A2T->Node.UpChest.BoneName = NAME_None;
    FAnimBlueprintPreview Preview(Blueprint, UE::StandIn::MakeMannequin());
    FRecordingDrawInterface PDI;
    Preview.DrawSelectedNodes(&PDI, {A2T});
    // Fewer spheres than the Body Pose node draws (19 against 24), because the A2T node draws its
    // own bone list.
    EXPECT_EQ(PDI.Spheres.Num(), 19);
    ASSERT_GT(PDI.Lines.Num(), 0);
    // Only the first line and the first sphere are sampled; their colours differ from the Body
    // Pose node's magenta and cyan.
    EXPECT_EQ(PDI.Lines[0].Color, FLinearColor(1.0f, 0.85f, 0.1f, 1.0f));
    EXPECT_EQ(PDI.Spheres[0].Color, FLinearColor(0.0f, 1.0f, 0.5f, 1.0f));
    // Without an upper chest the collars hang on the chest.
    EXPECT_TRUE(HasLine(PDI, At(Preview, TEXT("spine_03")), At(Preview, TEXT("clavicle_r"))));
    EXPECT_TRUE(HasLine(PDI, At(Preview, TEXT("pelvis")), At(Preview, TEXT("thigh_l"))));
}

TEST_F(FGraphNodesTest, A2TEditsReapplyThePresetAndMirrorTheRightSide)
{
    FAnimNode_KivamotA2T& Node = A2T->Node;
    // Editing the preset through the property system reapplies it. MMD_Standard sets a pitch of 35
    // on the left upper arm and a zero clavicle offset.
    ASSERT_TRUE(UE::StandIn::EditObjectProperty(A2T, TEXT("Node.PresetTemplate"), TEXT("MMD_Standard")));
    EXPECT_EQ(Node.LeftUpperArmOffset, FRotator(35.f, 0.f, 0.f));
    EXPECT_EQ(Node.LeftClavicleOffset, FRotator::ZeroRotator);

    // The mirror flags are set directly, and that alone changes no offsets. Only the next property
    // edit mirrors.
    Node.bMirrorEdit = true;
    Node.bMirrorInvertYaw = true;
    ASSERT_TRUE(UE::StandIn::EditObjectProperty(A2T, TEXT("Node.LeftLowerArmOffset"), TEXT("(Pitch=5.0,Yaw=-30.0,Roll=2.0)")));
    // With mirroring on, editing the left lower arm writes the mirrored rotator into the right
    // one.
    EXPECT_EQ(Node.RightLowerArmOffset, Node.CalculateMirroredRotator(FRotator(5.f, -30.f, 2.f)));

    Node.bMirrorEdit = false;
    ASSERT_TRUE(UE::StandIn::EditObjectProperty(A2T, TEXT("Node.LeftLowerArmOffset"), TEXT("(Pitch=1.0,Yaw=1.0,Roll=1.0)")));
    // With mirroring off, the right side keeps the value it got from the earlier mirrored edit.
    EXPECT_EQ(Node.RightLowerArmOffset, Node.CalculateMirroredRotator(FRotator(5.f, -30.f, 2.f))) << "no mirroring while it is off";
}

TEST_F(FGraphNodesTest, A2TRetargetAssetEditFillsBoneNamesWhenAsked)
{
    UClass* Mixamo = MakeMapping("BP_MixamoNames", {{TEXT("PresetTemplate"), TEXT("Mixamo")}});
    // Bone names from the asset are off, so assigning a mapping with the Mixamo preset leaves the
    // node's bone names unchanged.
    A2T->Node.bUseRetargetAssetBones = false;
    ASSERT_TRUE(UE::StandIn::EditObjectProperty(A2T, TEXT("Node.retarget_asset_"), Mixamo->GetPathName()));
    EXPECT_EQ(A2T->Node.LeftUpperArm.BoneName, FName(TEXT("upperarm_l")));
    // Switching the flag on fills the names from the asset already assigned, without a second
    // asset edit: upperarm_l becomes LeftArm.
    ASSERT_TRUE(UE::StandIn::EditObjectProperty(A2T, TEXT("Node.bUseRetargetAssetBones"), TEXT("True")));
    EXPECT_EQ(A2T->Node.LeftUpperArm.BoneName, FName(TEXT("LeftArm")));
}

TEST_F(FGraphNodesTest, PinDefaultsCopyOnlyTheOverrideClass)
{
    UClass* Mapping = MakeMapping("BP_PinMap");
    UEdGraphPin* Override = A2T->FindPin(GET_MEMBER_NAME_CHECKED(FAnimNode_KivamotA2T, retarget_asset_override_));
    ASSERT_NE(Override, nullptr);
    Override->DefaultObject = Mapping;
    // Copying from a pin whose default is a class stores that class in the node's override.
    A2T->CopyPinDefaultsToNodeData(Override);
    EXPECT_EQ(A2T->Node.retarget_asset_override_.Get(), Mapping);
    // An object that is not a class clears it.
    Override->DefaultObject = Mapping->GetDefaultObject();
    // A class default object is not a class, so the override becomes null.
    A2T->CopyPinDefaultsToNodeData(Override);
    EXPECT_EQ(A2T->Node.retarget_asset_override_.Get(), nullptr);
}

TEST_F(FGraphNodesTest, PreviewTakesOffsetsSettingsAndRenamedBonesButNotThePreset)
{
    FAnimBlueprintPreview Preview(Blueprint, UE::StandIn::MakeMannequin());
    FAnimNode_KivamotA2T* Running = static_cast<FAnimNode_KivamotA2T*>(Preview.GetPreviewNode(A2T));
    ASSERT_NE(Running, nullptr);
    // The running node resolved its bones once.
    for (FBoneReference* Bone : {&Running->LeftUpperArm, &Running->LeftLowerArm})
    {
        // Index 7 stands in for indices the running node resolved earlier, so the test can see
        // which bones get reset.
        Bone->BoneIndex = 7;
        Bone->CachedCompactPoseIndex = FCompactPoseBoneIndex(7);
    }
    // Mirroring is on for the editor node, so the hand edit below also changes the right hand.
    A2T->Node.bMirrorEdit = true;

    ASSERT_TRUE(Preview.EditNodeProperty(A2T, TEXT("Node.LeftUpperArm"), TEXT("(BoneName=\"upperarm_twist_01_l\")")));
    EXPECT_EQ(Running->LeftUpperArm.BoneName, FName(TEXT("upperarm_twist_01_l")));
    // A renamed bone gets both its bone index and its cached compact-pose index reset to
    // INDEX_NONE, so the running node resolves the new name again.
    EXPECT_EQ(Running->LeftUpperArm.BoneIndex, INDEX_NONE);
    EXPECT_EQ(Running->LeftUpperArm.CachedCompactPoseIndex, FCompactPoseBoneIndex(INDEX_NONE));
    EXPECT_EQ(Running->LeftLowerArm.BoneIndex, 7) << "an unchanged bone keeps its index";

    ASSERT_TRUE(Preview.EditNodeProperty(A2T, TEXT("Node.LeftHandOffset"), TEXT("(Pitch=3.0,Yaw=4.0,Roll=5.0)")));
    EXPECT_EQ(Running->LeftHandOffset, FRotator(3.f, 4.f, 5.f));
    // The mirrored right hand is copied across as well, the same value as in the editor node.
    EXPECT_EQ(Running->RightHandOffset, A2T->Node.RightHandOffset);
    EXPECT_EQ(Running->RightHandOffset, A2T->Node.CalculateMirroredRotator(FRotator(3.f, 4.f, 5.f)));

    ASSERT_TRUE(Preview.EditNodeProperty(A2T, TEXT("Node.Alpha"), TEXT("0.25")));
    EXPECT_EQ(Running->Alpha, 0.25f);
    // Choosing a preset copies the offsets it produced, such as a pitch of 40 on the left upper
    // arm, but the running node keeps its old PresetTemplate value.
    ASSERT_TRUE(Preview.EditNodeProperty(A2T, TEXT("Node.PresetTemplate"), TEXT("Mixamo_APose")));
    EXPECT_EQ(Running->LeftUpperArmOffset, FRotator(40.f, 0.f, 0.f)) << "the preset's offsets arrive";
    EXPECT_NE(Running->PresetTemplate, EKivamotA2TPreset::Mixamo_APose) << "the preset itself stays";

    UClass* Mixamo = MakeMapping("BP_PreviewMixamo", {{TEXT("PresetTemplate"), TEXT("Mixamo")}});
    // A new asset reaches the running node, which then fills its own bone names from it, e.g.
    // LeftThigh becomes LeftUpLeg.
    ASSERT_TRUE(Preview.EditNodeProperty(A2T, TEXT("Node.retarget_asset_"), Mixamo->GetPathName()));
    EXPECT_EQ(Running->retarget_asset_.Get(), Mixamo);
    EXPECT_EQ(Running->LeftThigh.BoneName, FName(TEXT("LeftUpLeg"))) << "the running node fills its bones from the asset";
}

TEST_F(FGraphNodesTest, ReconstructKeepsWhatThePinsHeld)
{
    UClass* Mapping = MakeMapping("BP_Reconstruct");
    const FName OverrideName = GET_MEMBER_NAME_CHECKED(FAnimNode_KivamotA2T, retarget_asset_override_);
    UEdGraphPin* Override = A2T->FindPin(OverrideName);
    ASSERT_NE(Override, nullptr);
    // Sets up what reconstruction must keep: a default object and the hidden flag on the override
    // pin, and a link from the A2T output to the Body Pose node's ComponentPose input.
    Override->DefaultObject = Mapping;
    Override->bHidden = true;
    A2T->FindPinChecked(UAnimGraphNode_Base::PoseOutputPinName)->MakeLinkTo(Pose->FindPinChecked(TEXT("ComponentPose")));
    const int32 PinCount = A2T->Pins.Num();

    A2T->ReconstructNode();
    // Reconstruction rebuilds the pins. The checks after it look the pins up again instead of
    // reusing the old pointers.
    ASSERT_EQ(A2T->Pins.Num(), PinCount);
    UEdGraphPin* Rebuilt = A2T->FindPin(OverrideName);
    ASSERT_NE(Rebuilt, nullptr);
    EXPECT_EQ(Rebuilt->DefaultObject, Mapping);
    EXPECT_TRUE(Rebuilt->bHidden);
    const UEdGraphPin* Input = Pose->FindPinChecked(TEXT("ComponentPose"));
    ASSERT_EQ(Input->LinkedTo.Num(), 1);
    // The Body Pose input still has exactly one link, and it goes to the A2T node's rebuilt output
    // pin.
    EXPECT_EQ(Input->LinkedTo[0], A2T->FindPinChecked(UAnimGraphNode_Base::PoseOutputPinName));
    EXPECT_EQ(A2T->GetBlueprint(), Blueprint);
}
