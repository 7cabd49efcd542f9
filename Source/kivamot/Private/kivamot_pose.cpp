/*
 * Describes and compiles the Body Pose node in the editor. Before compiling, PreloadRequiredAssets
 * makes sure the node's mapping class is fully loaded. ValidateAnimNodeDuringCompilation then
 * makes a transient instance of that class and stores it on the node. It builds the node's bone
 * map from that instance and checks each joint's bone against the target skeleton, adding one
 * warning per bad joint. CopyNodeDataToPreviewNode passes only the mapping class on to the running
 * preview node.
 */
#include "kivamot_pose.h"

#include "Animation/Skeleton.h"
#include "Kismet2/CompilerResultsLog.h"
#include "LiveLinkRemapAsset.h"
#include "UObject/LinkerLoad.h"
#include "Templates/Casts.h"
#include "UObject/Package.h"
#include "kivamot_body_remap_asset.h"
#include "kivamot_bones.h"

#define LOCTEXT_NAMESPACE "KivamotPose"

namespace
{
// The mapping class the node names, when it is a usable bone mapping class.
UClass* MappingClassOf(const FKivamotPoseNode& Node)
{
    UClass* Class = Node.retarget_asset_.Get();
    // A null class and a pending-kill class both yield null, which sends validation to its two
    // warnings.
    return Class && !Class->IsPendingKill() ? Class : nullptr;
}
}

FText UKivamotPose::GetControllerDescription() const
{
    return FText::FromString(TEXT("Kivamot Body Pose"));
}

FText UKivamotPose::GetNodeTitle(ENodeTitleType::Type TitleType) const
{
    return GetControllerDescription();
}

FText UKivamotPose::GetTooltipText() const
{
    return LOCTEXT("KivamotPose_Tooltip", "This node will make the character pose the same as the live feed from the defined Kivamot.");
}

void UKivamotPose::PreloadRequiredAssets()
{
    Super::PreloadRequiredAssets();
    UClass* Class = node_.retarget_asset_.Get();
    // RF_NeedLoad marks a class whose data has not yet been read in. Its linker loads it now, and
    // a class without a linker is left as it is.
    if (Class && Class->HasAnyFlags(RF_NeedLoad))
    {
        if (FLinkerLoad* Linker = Class->GetLinker())
        {
            Linker->Preload(Class);
        }
    }
}

void UKivamotPose::ValidateAnimNodeDuringCompilation(USkeleton* ForSkeleton, FCompilerResultsLog& MessageLog)
{
    Super::ValidateAnimNodeDuringCompilation(ForSkeleton, MessageLog);

    if (UClass* MappingClass = MappingClassOf(node_))
    {
        MessageLog.Note(*FString::Printf(TEXT("retarget asset: %s"), *MappingClass->GetName()));
        ULiveLinkRemapAsset* Asset = NewObject<ULiveLinkRemapAsset>(GetTransientPackage(), MappingClass);
        // A class that is a Live Link remap asset but not a UKivamotMapData leaves this null. That
        // leads to the bone-map warning below, even though the instance was made and initialised.
        node_.current_retarget_asset_ = Cast<UKivamotMapData>(Asset);
        if (Asset)
        {
            Asset->Initialize();
        }
        if (IsValid(node_.current_retarget_asset_))
        {
            node_.InitBoneMap();
            // A skeleton still loading has no bones to check against yet.
            if (ForSkeleton && !ForSkeleton->HasAnyFlags(RF_NeedPostLoad))
            {
                // Joint indexes both KivamotJoints and the bone map's slots, so joint 0's name is
                // checked against slot 0's bone.
                for (int32 Joint = 0; Joint < KivamotJointCount; ++Joint)
                {
                    check_for_warnings(*KivamotJoints[Joint].Name, node_.bone_map_.GetSlot(Joint), ForSkeleton, MessageLog);
                }
            }
        }
        else
        {
            MessageLog.Warning(TEXT("Bone map override appears to not be set.  If is set, try recompiling"));
        }
    }
    else
    {
        MessageLog.Warning(TEXT("could not get retarget asset!"));
        MessageLog.Warning(TEXT("Bone map override appears to not be set.  If is set, try recompiling"));
    }

    // The @@ in the text is replaced by a link to this node, which is passed as the last argument.
    MessageLog.Note(*LOCTEXT("UsageNote",
                             "@@ - For this animation node to work properly the character needs to be in T-pose when this node is evaluating the "
                             "pose and all bones in Bone Map need to be specified. This node will change the body position of the character to "
                             "match that of the Vivazadar, assuming the character is in TPose, which means it will set an absolute position of "
                             "the character. If you want to change the position of the character is better to do it after this node. The alpha "
                             "value of this node is ignored at the moment.")
                         .ToString(),
                    this);
}

void UKivamotPose::check_for_warnings(FName JointName, const FBoneReference& Bone, USkeleton* ForSkeleton, FCompilerResultsLog& MessageLog)
{
    // This is the only silent case: a bone name is set and the reference skeleton has it.
    if (Bone.BoneName != NAME_None && ForSkeleton->GetReferenceSkeleton().FindBoneIndex(Bone.BoneName) != INDEX_NONE)
    {
        return;
    }
    FFormatNamedArguments Args;
    Args.Add(TEXT("BoneName"), FText::FromName(JointName));
    // A name that is set but missing from the skeleton gets a warning naming both the joint and
    // the override. An unset name (NAME_None) gets the shorter not-set warning.
    if (Bone.BoneName != NAME_None)
    {
        Args.Add(TEXT("OverrideName"), FText::FromName(Bone.BoneName));
        MessageLog.Warning(
            *FText::Format(LOCTEXT("NoBoneFoundToModify", "@@ - Bone override of \"{OverrideName}\" for \"{BoneName}\" in the bone override map wasn't found in the skeleton"),
                           Args)
                 .ToString(),
            this);
        return;
    }
    MessageLog.Warning(*FText::Format(LOCTEXT("NoBoneFoundToModify", "@@ - Bone {BoneName} override in the bone override map is not set"), Args).ToString(),
                       this);
}

void UKivamotPose::CopyNodeDataToPreviewNode(FAnimNode_Base* InPreviewNode)
{
    // The mapping class is the one setting the compile needs on the running node too; nothing else
    // of either side is touched.
    FKivamotPoseNode* PreviewNode = static_cast<FKivamotPoseNode*>(InPreviewNode);
    PreviewNode->retarget_asset_ = node_.retarget_asset_;
}

#undef LOCTEXT_NAMESPACE
