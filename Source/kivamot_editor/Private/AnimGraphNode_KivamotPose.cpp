/*
 * Editor behaviour of the body pose anim graph node. The title and tooltip ask the shared mocap
 * source on every call through ConnectedRate, so they follow the port opening or closing without
 * keeping any state of their own. Pin hover text first asks the base class and only then falls
 * back to the node struct's property metadata. Draw highlights the bones the node drives on the
 * preview mesh. It resolves each joint to a bone name, then draws five chains and four links that
 * tie the collars and hips to the trunk.
 */
#include "AnimGraphNode_KivamotPose.h"

#include "Components/SkeletalMeshComponent.h"
#include "KivamotNodeVisuals.h"
#include "SceneManagement.h"
#include "Templates/Casts.h"
#include "kivamot_body_remap_asset.h"
#include "kivamot_bones.h"
#include "kivamot_source.h"

#define LOCTEXT_NAMESPACE "KivamotAnimGraphNode"

namespace
{
// The current source's rate rounded half up, when a source exists and its port is open.
TOptional<int32> ConnectedRate(float& OutHz)
{
    // With no source instance or with a closed port the result is an empty optional, and callers
    // then show the disconnected form.
    const FKivamotSourcePtr Source = FKivamotSource::GetInstance();
    if (!Source.IsValid() || !Source->IsPortOpen())
    {
        return TOptional<int32>();
    }
    OutHz = Source->GetMocapHz();
    // Adding 0.5 before flooring rounds half up, so 59.94 Hz gives 60 and 29.5 gives 30. OutHz
    // keeps the unrounded rate for the caller's zero check.
    return FMath::FloorToInt(OutHz + 0.5f);
}
}

FText UAnimGraphNode_KivamotPose::GetNodeTitle(ENodeTitleType::Type TitleType) const
{
    // The list-view title, used in menus and the palette, stays the plain name whatever the
    // connection state is.
    if (TitleType != ENodeTitleType::ListView)
    {
        float Hz = 0.f;
        if (const TOptional<int32> Rounded = ConnectedRate(Hz))
        {
            // A connected source that reports 0 Hz or less has no rate to show yet, so the title
            // says Connected instead of "[0 Hz]".
            return Hz > 0.f ? FText::FromString(FString::Printf(TEXT("Kivamot Body Pose [%d Hz]"), Rounded.GetValue()))
                            : FText::FromString(TEXT("Kivamot Body Pose [Connected]"));
        }
    }
    return FText::FromString(TEXT("Kivamot Body Pose"));
}

FText UAnimGraphNode_KivamotPose::GetTooltipText() const
{
    const FString Legend = KivamotNodeVisuals::BuildPinLegend(*this, FKivamotPoseNode::StaticStruct());
    FText Text;
    float Hz = 0.f;
    if (const TOptional<int32> Rounded = ConnectedRate(Hz))
    {
        const FText On = LOCTEXT("KivamotOptionOn", "On");
        const FText Off = LOCTEXT("KivamotOptionOff", "Off");
        // On and Off come from the node's own settings, not from the source; only the rate is read
        // from the source.
        Text = FText::Format(LOCTEXT("KivamotPoseNodeTooltipActiveFormat",
                                     "Kivamot mocap driver node\n● Current state: connected (Active)\n● Mocap receive rate: {0} Hz\n● Auto skeleton submit: {1}\n● Frame interpolation: {2}"),
                             FText::AsNumber(Rounded.GetValue()), Node.bAutoSkeleton ? On : Off, Node.bEnableInterpolation ? On : Off);
    }
    else
    {
        Text = LOCTEXT("KivamotPoseNodeTooltip",
                       "Kivamot mocap driver node\n○ Status: Disconnected\nDrives the character from LiveLink motion capture data through a bone retarget asset.");
    }
    // The pin legend is always appended after the status text.
    return Text.IsEmpty() ? FText::FromString(Legend) : FText::FromString(Text.ToString() + Legend);
}

FText UAnimGraphNode_KivamotPose::GetKeywords() const
{
    return LOCTEXT("KivamotPoseKeywords", "kivamot, mocap, live link, pose, skeleton, motion capture");
}

FText UAnimGraphNode_KivamotPose::GetMenuCategory() const
{
    return LOCTEXT("KivamotPoseCategory", "Kivamot");
}

void UAnimGraphNode_KivamotPose::GetPinHoverText(const UEdGraphPin& Pin, FString& HoverTextOut) const
{
    Super::GetPinHoverText(Pin, HoverTextOut);
    // Only pins the base class gives no text for get the struct's property text.
    if (HoverTextOut.IsEmpty())
    {
        KivamotNodeVisuals::GetStructPinHoverText(Pin, FKivamotPoseNode::StaticStruct(), HoverTextOut);
    }
}

void UAnimGraphNode_KivamotPose::Draw(FPrimitiveDrawInterface* PDI, USkeletalMeshComponent* PreviewSkelMeshComp) const
{
    // Nothing is drawn when the highlight toggle is off or the viewport passes no draw interface
    // or preview mesh.
    if (!bShowControlledBones || !PDI || !PreviewSkelMeshComp)
    {
        return;
    }
    // The names the node drives: its bone map, or rather what the mapping class's defaults say now,
    // since the map is only resolved when the Blueprint compiles.
    FName Bones[KivamotJointCount];
    for (int32 Joint = 0; Joint < KivamotJointCount; ++Joint)
    {
        Bones[Joint] = Node.bone_map_.GetSlot(Joint).BoneName;
    }
    UClass* MappingClass = Node.retarget_asset_.Get() ? Node.retarget_asset_.Get() : UKivamotMapData::StaticClass();
    // The class default object is read, so the names are whatever that class's defaults hold right
    // now. If the cast yields nothing, the names taken from the bone map stay.
    if (const UKivamotMapData* Mapping = Cast<UKivamotMapData>(MappingClass->GetDefaultObject()))
    {
        for (int32 Joint = 0; Joint < KivamotJointCount; ++Joint)
        {
            Bones[Joint] = Mapping->GetRemappedBoneName(*KivamotJoints[Joint].Name);
        }
    }
    // Linear search from a joint name to its resolved bone; a name that is not among KivamotJoints
    // yields None.
    const auto Bone = [&Bones](const FName& Joint) {
        for (int32 Index = 0; Index < KivamotJointCount; ++Index)
        {
            if (*KivamotJoints[Index].Name == Joint)
            {
                return Bones[Index];
            }
        }
        return FName(NAME_None);
    };

    using namespace kivamot_bones;
    const KivamotNodeVisuals::FHighlightStyle Style{JointColor, LinkColor, JointRadius, LinkThickness};
    const USkeletalMeshComponent& Mesh = *PreviewSkelMeshComp;
    KivamotNodeVisuals::DrawChain(*PDI, Mesh, {Bone(l_collar), Bone(l_shoulder), Bone(l_elbow), Bone(l_wrist), Bone(l_hand)}, Style);
    KivamotNodeVisuals::DrawChain(*PDI, Mesh, {Bone(r_collar), Bone(r_shoulder), Bone(r_elbow), Bone(r_wrist), Bone(r_hand)}, Style);
    KivamotNodeVisuals::DrawChain(*PDI, Mesh, {Bone(l_hip), Bone(l_knee), Bone(l_ankle), Bone(l_foot)}, Style);
    KivamotNodeVisuals::DrawChain(*PDI, Mesh, {Bone(r_hip), Bone(r_knee), Bone(r_ankle), Bone(r_foot)}, Style);
    KivamotNodeVisuals::DrawChain(*PDI, Mesh, {Bone(pelvis), Bone(spine1), Bone(spine2), Bone(spine3), Bone(neck), Bone(head)}, Style);

    // Skeletons without an upper chest hang the collars on the chest, or the waist.
    FName Anchor = Bone(spine1);
    // Spine3 wins when the mesh has it, then spine2, and otherwise spine1.
    if (KivamotNodeVisuals::IsBoneFound(Mesh, Bone(spine3)))
    {
        Anchor = Bone(spine3);
    }
    else if (KivamotNodeVisuals::IsBoneFound(Mesh, Bone(spine2)))
    {
        Anchor = Bone(spine2);
    }
    // The chains are drawn separately, so these links join the arms to the spine anchor and the
    // legs to the pelvis.
    KivamotNodeVisuals::DrawLink(*PDI, Mesh, Anchor, Bone(l_collar), Style);
    KivamotNodeVisuals::DrawLink(*PDI, Mesh, Anchor, Bone(r_collar), Style);
    KivamotNodeVisuals::DrawLink(*PDI, Mesh, Bone(pelvis), Bone(l_hip), Style);
    KivamotNodeVisuals::DrawLink(*PDI, Mesh, Bone(pelvis), Bone(r_hip), Style);
}

#undef LOCTEXT_NAMESPACE
