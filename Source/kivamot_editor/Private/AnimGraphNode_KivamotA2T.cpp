/*
 * Edits the A-Pose to T-Pose node in the editor and keeps its running preview node in step. Each
 * detail edit gets one reaction: a preset change applies the preset, and a retarget-asset change
 * may copy bone names from the asset. Any other edit re-syncs the mirrored limb offsets when
 * mirror editing is on. CopyNodeDataToPreviewNode copies offsets, mirror flags, bone names and
 * retarget settings, finding the members by reflection. Draw outlines the controlled bones in the
 * preview viewport, and Export and Import move the node's settings to and from a JSON file chosen
 * in a file dialog.
 */
#include "AnimGraphNode_KivamotA2T.h"

#include "Components/SkeletalMeshComponent.h"
#include "DesktopPlatformModule.h"
#include "Framework/Application/SlateApplication.h"
#include "IDesktopPlatform.h"
#include "KivamotNodeVisuals.h"
#include "Misc/AssertionMacros.h"
#include "Misc/FileHelper.h"
#include "Misc/MessageDialog.h"
#include "Misc/Paths.h"
#include "SceneManagement.h"
#include "Templates/Casts.h"
#include "UObject/UnrealType.h"

#define LOCTEXT_NAMESPACE "KivamotA2TAnimGraphNode"

namespace
{
// The dialog filter uses the description|pattern form that the desktop platform dialogs take.
const TCHAR* const JsonFileTypes = TEXT("JSON files (*.json)|*.json");

const void* ParentWindowForDialogs()
{
    // Without a Slate application, the dialogs open with no parent window.
    return FSlateApplication::IsInitialized() ? FSlateApplication::Get().FindBestParentWindowHandleForDialogs(nullptr) : nullptr;
}

// The node's own members of Type (its 20 bone references, its 20 offsets), in declaration order.
template <typename Visitor>
void ForEachOwnStructMember(UScriptStruct* Type, Visitor&& Visit)
{
    UScriptStruct* Node = FAnimNode_KivamotA2T::StaticStruct();
    // ExcludeSuper skips members inherited from a base struct, so only members declared on
    // FAnimNode_KivamotA2T itself are visited.
    for (TFieldIterator<FStructProperty> It(Node, EFieldIteratorFlags::ExcludeSuper); It; ++It)
    {
        // The struct type must match exactly: a member whose struct only derives from Type is not
        // visited.
        if (It->Struct == Type)
        {
            Visit(**It);
        }
    }
}
}

void UAnimGraphNode_KivamotA2T::PostEditChangeProperty(FPropertyChangedEvent& PropertyChangedEvent)
{
    Super::PostEditChangeProperty(PropertyChangedEvent);
    const FName Changed = PropertyChangedEvent.GetPropertyName();
    // A preset edit returns here, so it never reaches the mirror sync at the end.
    if (Changed == GET_MEMBER_NAME_CHECKED(FAnimNode_KivamotA2T, PresetTemplate))
    {
        Node.ApplyPreset(Node.PresetTemplate);
        return;
    }
    if (Changed == GET_MEMBER_NAME_CHECKED(FAnimNode_KivamotA2T, retarget_asset_) ||
        Changed == GET_MEMBER_NAME_CHECKED(FAnimNode_KivamotA2T, retarget_asset_override_) ||
        Changed == GET_MEMBER_NAME_CHECKED(FAnimNode_KivamotA2T, bUseRetargetAssetBones))
    {
        // Both conditions are needed, so turning the flag off or clearing the asset leaves the
        // current bone names as they are.
        if (Node.bUseRetargetAssetBones && Node.HasRetargetAsset())
        {
            Node.ApplyRetargetAssetBones();
        }
        return;
    }
    // Any other edit, such as a change to one limb's offset, is followed by a mirror sync while
    // mirror editing is on.
    if (Node.bMirrorEdit)
    {
        Node.SyncMirrorLimbOffsets(NAME_None);
    }
}

void UAnimGraphNode_KivamotA2T::AllocateDefaultPins()
{
    Super::AllocateDefaultPins();
}

FText UAnimGraphNode_KivamotA2T::GetNodeTitle(ENodeTitleType::Type TitleType) const
{
    return FText::FromString(TEXT("Kivamot A-Pose to T-Pose"));
}

FText UAnimGraphNode_KivamotA2T::GetTooltipText() const
{
    return FText::FromString(LOCTEXT("KivamotA2TNodeTooltip", "Calibrates A-Pose characters into standard T-Pose for Kivamot motion capture.").ToString() +
                             KivamotNodeVisuals::BuildPinLegend(*this, FAnimNode_KivamotA2T::StaticStruct()));
}

FText UAnimGraphNode_KivamotA2T::GetKeywords() const
{
    return LOCTEXT("KivamotA2TKeywords", "kivamot, a2t, tpose, a-pose, t-pose, calibrate, limb, mocap, live link");
}

FText UAnimGraphNode_KivamotA2T::GetMenuCategory() const
{
    return LOCTEXT("KivamotA2TCategory", "Kivamot");
}

void UAnimGraphNode_KivamotA2T::GetPinHoverText(const UEdGraphPin& Pin, FString& HoverTextOut) const
{
    Super::GetPinHoverText(Pin, HoverTextOut);
    // The node struct's own hover text is used only when the base class gave none.
    if (HoverTextOut.IsEmpty())
    {
        KivamotNodeVisuals::GetStructPinHoverText(Pin, FAnimNode_KivamotA2T::StaticStruct(), HoverTextOut);
    }
}

void UAnimGraphNode_KivamotA2T::Draw(FPrimitiveDrawInterface* PDI, USkeletalMeshComponent* PreviewSkelMeshComp) const
{
    // Nothing is drawn while the highlight is switched off or either pointer is null.
    if (!bShowControlledBones || !PDI || !PreviewSkelMeshComp)
    {
        return;
    }
    const KivamotNodeVisuals::FHighlightStyle Style{JointColor, LinkColor, JointRadius, LinkThickness};
    const USkeletalMeshComponent& Mesh = *PreviewSkelMeshComp;
    const FAnimNode_KivamotA2T& N = Node;
    // The limb chains run from the trunk outward: each arm from clavicle to hand and each leg from
    // thigh to foot. The trunk chain then runs from pelvis to head.
    KivamotNodeVisuals::DrawChain(*PDI, Mesh, {N.LeftClavicle.BoneName, N.LeftUpperArm.BoneName, N.LeftLowerArm.BoneName, N.LeftHand.BoneName}, Style);
    KivamotNodeVisuals::DrawChain(*PDI, Mesh, {N.RightClavicle.BoneName, N.RightUpperArm.BoneName, N.RightLowerArm.BoneName, N.RightHand.BoneName}, Style);
    KivamotNodeVisuals::DrawChain(*PDI, Mesh, {N.LeftThigh.BoneName, N.LeftCalf.BoneName, N.LeftFoot.BoneName}, Style);
    KivamotNodeVisuals::DrawChain(*PDI, Mesh, {N.RightThigh.BoneName, N.RightCalf.BoneName, N.RightFoot.BoneName}, Style);
    KivamotNodeVisuals::DrawChain(*PDI, Mesh,
                                  {N.Pelvis.BoneName, N.Spine.BoneName, N.Chest.BoneName, N.UpChest.BoneName, N.Neck.BoneName, N.Head.BoneName},
                                  Style);
    // Skeletons without an upper-chest bone hang the clavicles on the chest instead.
    const FName Anchor = KivamotNodeVisuals::IsBoneFound(Mesh, N.UpChest.BoneName) ? N.UpChest.BoneName : N.Chest.BoneName;
    KivamotNodeVisuals::DrawLink(*PDI, Mesh, Anchor, N.LeftClavicle.BoneName, Style);
    KivamotNodeVisuals::DrawLink(*PDI, Mesh, Anchor, N.RightClavicle.BoneName, Style);
    // These two links join the leg chains to the pelvis, as the two above join the arms to the
    // trunk.
    KivamotNodeVisuals::DrawLink(*PDI, Mesh, N.Pelvis.BoneName, N.LeftThigh.BoneName, Style);
    KivamotNodeVisuals::DrawLink(*PDI, Mesh, N.Pelvis.BoneName, N.RightThigh.BoneName, Style);
}

void UAnimGraphNode_KivamotA2T::CopyPinDefaultsToNodeData(UEdGraphPin* InPin)
{
    // Only the override pin is copied, and a default object that is not a class leaves the
    // override null.
    if (InPin && InPin->PinName == GET_MEMBER_NAME_CHECKED(FAnimNode_KivamotA2T, retarget_asset_override_))
    {
        Node.retarget_asset_override_ = Cast<UClass>(InPin->DefaultObject);
    }
}

void UAnimGraphNode_KivamotA2T::CopyNodeDataToPreviewNode(FAnimNode_Base* InPreviewNode)
{
    FAnimNode_KivamotA2T* Preview = static_cast<FAnimNode_KivamotA2T*>(InPreviewNode);
    if (!Preview)
    {
        return;
    }
    // The editor node is synced first, so the offsets copied just below already carry the mirrored
    // values.
    if (Node.bMirrorEdit)
    {
        Node.SyncMirrorLimbOffsets(NAME_None);
    }
    ForEachOwnStructMember(TBaseStructure<FRotator>::Get(), [this, Preview](const FStructProperty& Offset) {
        Offset.CopyCompleteValue_InContainer(Preview, &Node);
    });
    Preview->Alpha = Node.Alpha;
    Preview->bMirrorEdit = Node.bMirrorEdit;
    Preview->bMirrorInvertRoll = Node.bMirrorInvertRoll;
    Preview->bMirrorInvertPitch = Node.bMirrorInvertPitch;
    Preview->bMirrorInvertYaw = Node.bMirrorInvertYaw;
    // A renamed bone must be found again by the running node, so its cached index goes.
    ForEachOwnStructMember(FBoneReference::StaticStruct(), [this, Preview](const FStructProperty& BoneProperty) {
        const FBoneReference& Source = *BoneProperty.ContainerPtrToValuePtr<FBoneReference>(&Node);
        FBoneReference& Target = *BoneProperty.ContainerPtrToValuePtr<FBoneReference>(Preview);
        // Bones whose name is unchanged keep their cached indices.
        if (Target.BoneName != Source.BoneName)
        {
            Target.BoneName = Source.BoneName;
            Target.BoneIndex = INDEX_NONE;
            Target.CachedCompactPoseIndex = FCompactPoseBoneIndex(INDEX_NONE);
        }
    });
    Preview->retarget_asset_ = Node.retarget_asset_;
    Preview->retarget_asset_override_ = Node.retarget_asset_override_;
    Preview->bUseRetargetAssetBones = Node.bUseRetargetAssetBones;
    // This is applied last, so the asset's bones replace the names copied above on the preview.
    if (Node.bUseRetargetAssetBones && Node.HasRetargetAsset())
    {
        Preview->ApplyRetargetAssetBones();
    }
}

void UAnimGraphNode_KivamotA2T::ExportToJson()
{
    IDesktopPlatform* DesktopPlatform = FDesktopPlatformModule::Get();
    if (!DesktopPlatform)
    {
        return;
    }
    TArray<FString> Chosen;
    const bool bAccepted = DesktopPlatform->SaveFileDialog(ParentWindowForDialogs(), TEXT("Export Kivamot A2T config file"), FPaths::ProjectSavedDir(),
                                                           TEXT("Kivamot_A2T_Config.json"), JsonFileTypes, EFileDialogFlags::None, Chosen);
    // A cancelled dialog ends the export with no message.
    if (!bAccepted || Chosen.Num() == 0)
    {
        return;
    }
    // Only the first chosen path is used.
    const FString& Path = Chosen[0];
    // A user who saw no message would believe the calibration saved; say that it was not.
    if (!FFileHelper::SaveStringToFile(Node.ToJsonString(), *Path))
    {
        UE_LOG(LogTemp, Error, TEXT("Failed to write A2T config: %s"), *Path);
        FMessageDialog::Open(EAppMsgType::Ok, FText::Format(LOCTEXT("A2TExportJsonWriteFailed", "Failed to write file:\n{0}\nThe A2T config was not written."),
                                                            FText::FromString(Path)));
        return;
    }
    UE_LOG(LogTemp, Display, TEXT("Exported A2T config to: %s"), *Path);
    FMessageDialog::Open(EAppMsgType::Ok, FText::Format(LOCTEXT("A2TExportJsonSuccess", "Exported A2T config to:\n{0}"), FText::FromString(Path)));
}

void UAnimGraphNode_KivamotA2T::ImportFromJson()
{
    IDesktopPlatform* DesktopPlatform = FDesktopPlatformModule::Get();
    if (!DesktopPlatform)
    {
        return;
    }
    TArray<FString> Chosen;
    const bool bAccepted = DesktopPlatform->OpenFileDialog(ParentWindowForDialogs(), TEXT("Select the Kivamot A2T config file to import"),
                                                           FPaths::ProjectSavedDir(), FString(), JsonFileTypes, EFileDialogFlags::None, Chosen);
    FString Text;
    // The file is read only after a path was accepted. A cancel or an unreadable file ends the
    // import with no message.
    if (!bAccepted || Chosen.Num() == 0 || !FFileHelper::LoadFileToString(Text, *Chosen[0]))
    {
        return;
    }
    // Text that does not parse as the A2T form is reported, and the package is not marked dirty.
    if (!Node.FromJsonString(Text))
    {
        FMessageDialog::Open(EAppMsgType::Ok, LOCTEXT("A2TImportJsonFailed", "Import failed: JSON format does not match the A2T spec!"));
        return;
    }
    // Marks the owning package unsaved, so the imported settings are kept when the Blueprint is
    // saved. Export changes nothing and does not do this.
    MarkPackageDirty();
    UE_LOG(LogTemp, Display, TEXT("Imported A2T config: %s"), *Chosen[0]);
    FMessageDialog::Open(EAppMsgType::Ok, LOCTEXT("A2TImportJsonSuccess", "A2T config imported successfully!\nAll limb rotations and bone bindings restored."));
}

#undef LOCTEXT_NAMESPACE
