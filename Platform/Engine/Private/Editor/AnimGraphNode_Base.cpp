/*
 * Gives animation graph nodes their pins, titles and tooltips from the animation struct property
 * that each node class holds. GetFNodeProperty finds the first struct property deriving from
 * FAnimNode_Base, and the other methods read through it. AllocateDefaultPins turns pose links into
 * input pins, exposes only fields marked with pin metadata, and ends with one pose output.
 * FindDebugAnimNode asks the editor hooks for this node's running preview copy.
 */
#include "AnimGraphNode_Base.h"
#include "AnimGraphNode_SkeletalControlBase.h"

#include "Animation/AnimNodeBase.h"
#include "StandIn/AnimGraphHooks.h"
#include "UObject/UnrealType.h"

const FName UAnimGraphNode_Base::PoseOutputPinName(TEXT("Pose"));

namespace
{
// The Blueprint type names pins use.
FName PinCategoryOf(const FProperty* Property)
{
    // The tests run in order, so class properties are matched before the broader object test.
    // Anything unmatched, containers included, is reported as struct.
    if (Property->IsA<FBoolProperty>())
    {
        return TEXT("bool");
    }
    if (Property->IsA<FFloatProperty>() || Property->IsA<FDoubleProperty>())
    {
        return TEXT("float");
    }
    if (Property->IsA<FIntProperty>())
    {
        return TEXT("int");
    }
    if (Property->IsA<FByteProperty>() || Property->IsA<FEnumProperty>())
    {
        return TEXT("byte");
    }
    if (Property->IsA<FNameProperty>())
    {
        return TEXT("name");
    }
    if (Property->IsA<FStrProperty>())
    {
        return TEXT("string");
    }
    if (Property->IsA<FClassProperty>())
    {
        return TEXT("class");
    }
    if (Property->IsA<FObjectPropertyBase>())
    {
        return TEXT("object");
    }
    return TEXT("struct");
}

bool IsPoseLink(const FProperty* Property)
{
    const FStructProperty* Struct = CastField<FStructProperty>(Property);
    return Struct && Struct->Struct && Struct->Struct->IsChildOf(FPoseLinkBase::StaticStruct());
}

bool IsShownAsPin(const FProperty* Property)
{
#if WITH_EDITORONLY_DATA
    // Without editor-only data there is no metadata, so no ordinary field becomes a pin; pose
    // links still do.
    return Property->HasMetaData(TEXT("PinShownByDefault")) || Property->HasMetaData(TEXT("AlwaysAsPin"));
#else
    return false;
#endif
}
}

FStructProperty* UAnimGraphNode_Base::GetFNodeProperty() const
{
    // Returns the first matching field in iteration order, so a class holding several animation
    // structs only ever uses one.
    for (TFieldIterator<FStructProperty> It(GetClass()); It; ++It)
    {
        if (It->Struct && It->Struct->IsChildOf(FAnimNode_Base::StaticStruct()))
        {
            return *It;
        }
    }
    return nullptr;
}

UScriptStruct* UAnimGraphNode_Base::GetFNodeType() const
{
    const FStructProperty* Property = GetFNodeProperty();
    return Property ? Property->Struct : nullptr;
}

void UAnimGraphNode_Base::AllocateDefaultPins()
{
    const FStructProperty* NodeProperty = GetFNodeProperty();
    if (!NodeProperty)
    {
        return;
    }
    const void* NodeData = NodeProperty->ContainerPtrToValuePtr<void>(this);
    bool bComponentSpace = false;
    for (TFieldIterator<FProperty> It(NodeProperty->Struct); It; ++It)
    {
        FProperty* Property = *It;
        // Pose links always become input pins, whatever their metadata. Any component-space link
        // makes the output a component-space pose as well.
        if (IsPoseLink(Property))
        {
            UScriptStruct* LinkType = CastField<FStructProperty>(Property)->Struct;
            bComponentSpace |= LinkType->IsChildOf(FComponentSpacePoseLink::StaticStruct());
            CreatePin(EGPD_Input, TEXT("struct"), NAME_None, LinkType, Property->GetFName());
            continue;
        }
        if (!IsShownAsPin(Property))
        {
            continue;
        }
        UObject* SubCategoryObject = nullptr;
        if (const FStructProperty* Struct = CastField<FStructProperty>(Property))
        {
            SubCategoryObject = Struct->Struct;
        }
        else if (const FClassProperty* Class = CastField<FClassProperty>(Property))
        {
            SubCategoryObject = Class->MetaClass;
        }
        UEdGraphPin* Pin = CreatePin(EGPD_Input, PinCategoryOf(Property), NAME_None, SubCategoryObject, Property->GetFName());
        // The pin starts from the node's current value, as the property's own default.
        if (const FObjectPropertyBase* Object = CastField<FObjectPropertyBase>(Property))
        {
            // Object pins keep the object itself; every other kind gets the property's exported
            // text in DefaultValue.
            Pin->DefaultObject = Object->GetObjectPropertyValue_InContainer(NodeData);
        }
        else
        {
            Property->ExportText_InContainer(0, Pin->DefaultValue, NodeData, nullptr, nullptr, 0);
        }
    }
    // Created last because its type depends on every pose link seen above.
    CreatePin(EGPD_Output, TEXT("struct"), NAME_None,
              bComponentSpace ? FComponentSpacePoseLink::StaticStruct() : FPoseLink::StaticStruct(), PoseOutputPinName);
}

FText UAnimGraphNode_Base::GetNodeTitle(ENodeTitleType::Type TitleType) const
{
#if WITH_EDITORONLY_DATA
    // Editor builds use the struct's display name; without it, or without a struct, the base title
    // applies.
    if (const UScriptStruct* Type = GetFNodeType())
    {
        return Type->GetDisplayNameText();
    }
#endif
    return Super::GetNodeTitle(TitleType);
}

FText UAnimGraphNode_Base::GetTooltipText() const
{
#if WITH_EDITORONLY_DATA
    if (const UScriptStruct* Type = GetFNodeType())
    {
        return Type->GetToolTipText();
    }
#endif
    return Super::GetTooltipText();
}

// Every node goes in the same menu category.
FText UAnimGraphNode_Base::GetMenuCategory() const
{
    return FText::FromString(TEXT("Misc."));
}

// Null unless a live FAnimBlueprintPreview on this component copied this node.
FAnimNode_Base* UAnimGraphNode_Base::FindDebugAnimNode(USkeletalMeshComponent* PreviewSkelMeshComp) const
{
    return UE::StandIn::FindPreviewNode(PreviewSkelMeshComp, this);
}

// Skeletal controls use one fixed description for both title and tooltip, whatever the title type.
FText UAnimGraphNode_SkeletalControlBase::GetNodeTitle(ENodeTitleType::Type TitleType) const
{
    return GetControllerDescription();
}

FText UAnimGraphNode_SkeletalControlBase::GetTooltipText() const
{
    return GetControllerDescription();
}

FText UAnimGraphNode_SkeletalControlBase::GetControllerDescription() const
{
    return FText::FromString(TEXT("Skeletal Control Base"));
}

void UAnimGraphNode_SkeletalControlBase::ValidateAnimNodeDuringCompilation(USkeleton* ForSkeleton, FCompilerResultsLog& MessageLog)
{
    // The engine's own check here only reports with the animation performance log on, which it is not.
    Super::ValidateAnimNodeDuringCompilation(ForSkeleton, MessageLog);
}
