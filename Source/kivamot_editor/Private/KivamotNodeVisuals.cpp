/*
 * Builds the text and viewport highlight that the Kivamot graph nodes show beside their settings.
 * BuildPinLegend walks a node's pins, matches each by name to a property of the node struct, and
 * turns each match into one legend line. GetStructPinHoverText does the same for a single pin, but
 * a tooltip already cached on the pin wins. DrawChain and DrawLink read bone positions of the
 * preview mesh in world space, checking each bone through IsBoneFound first, so an unnamed or
 * absent bone draws nothing.
 */
#include "KivamotNodeVisuals.h"

#include "Components/SkeletalMeshComponent.h"
#include "EdGraph/EdGraphNode.h"
#include "EdGraph/EdGraphPin.h"
#include "Misc/Optional.h"
#include "SceneManagement.h"
#include "UObject/Class.h"
#include "UObject/UnrealType.h"

#define LOCTEXT_NAMESPACE "KivamotNodeTooltip"

namespace KivamotNodeVisuals
{
namespace
{
// The pins every pose node has, which the legend leaves to the engine's own tooltips.
const TCHAR* const StandardPinNames[] = {TEXT("BasePose"), TEXT("ComponentPose"), TEXT("Alpha"), TEXT("AlphaCurveName"),
                                         TEXT("bAlphaBoolEnabled"), TEXT("LODThreshold")};

bool IsStandardPin(FName PinName)
{
    for (const TCHAR* Name : StandardPinNames)
    {
        if (PinName == FName(Name))
        {
            return true;
        }
    }
    return false;
}

FString OwnToolTip(const FProperty& Property)
{
#if WITH_EDITORONLY_DATA
    // Tooltip metadata exists only with editor data; without it every legend entry shows the name
    // alone.
    return Property.GetMetaData(TEXT("ToolTip"));
#else
    return FString();
#endif
}
}

FString BuildPinLegend(const UEdGraphNode& Node, const UScriptStruct* Struct)
{
    if (!Struct)
    {
        return FString();
    }
    TArray<FString> Entries;
    for (const UEdGraphPin* Pin : Node.Pins)
    {
        // Hidden pins and the standard pose, alpha and LOD pins are left to the engine's own
        // tooltips.
        if (!Pin || Pin->bHidden || IsStandardPin(Pin->PinName))
        {
            continue;
        }
        const FProperty* Property = Struct->FindPropertyByName(Pin->PinName);
        // The owner check drops properties inherited from a base struct, so only the node's own
        // settings are listed.
        if (!Property || Property->GetOwnerStruct() != Struct)
        {
            continue;
        }
        // Newlines are flattened so that each entry stays on one legend line.
        FString ToolTip = OwnToolTip(*Property).Replace(TEXT("\n"), TEXT(" "));
        ToolTip.TrimStartAndEndInline();
        FString Name;
#if WITH_EDITORONLY_DATA
        Name = Property->GetMetaData(TEXT("DisplayName"));
#endif
        if (Name.IsEmpty())
        {
            Name = Property->GetName();
        }
        Entries.Add(ToolTip.IsEmpty() ? FString::Printf(TEXT("  • %s"), *Name) : FString::Printf(TEXT("  • %s — %s"), *Name, *ToolTip));
    }
    // A node with no matching pins gets no "Pins:" header at all.
    if (Entries.Num() == 0)
    {
        return FString();
    }
    FString Legend = FString::Printf(TEXT("\n\n%s"), *LOCTEXT("PinLegendHeader", "Pins:").ToString());
    for (const FString& Entry : Entries)
    {
        Legend += TEXT("\n");
        Legend += Entry;
    }
    return Legend;
}

void GetStructPinHoverText(const UEdGraphPin& Pin, const UScriptStruct* Struct, FString& HoverTextOut)
{
    if (!Pin.PinToolTip.IsEmpty())
    {
        HoverTextOut = Pin.PinToolTip;
        return;
    }
    // Unlike the legend, inherited properties match here too; a null Struct or an unknown pin name
    // leaves HoverTextOut as the caller passed it.
    const FProperty* Property = Struct ? Struct->FindPropertyByName(Pin.PinName) : nullptr;
    if (!Property)
    {
        return;
    }
#if WITH_EDITORONLY_DATA
    const FString DisplayName = Property->GetDisplayNameText().ToString();
#else
    const FString DisplayName = Property->GetName();
#endif
    const FString ToolTip = OwnToolTip(*Property);
    HoverTextOut = ToolTip.IsEmpty() ? DisplayName : FString::Printf(TEXT("%s\n\n%s"), *DisplayName, *ToolTip);
}

bool IsBoneFound(const USkeletalMeshComponent& Component, FName BoneName)
{
    // The None check comes first, so an unset bone never reaches the mesh lookup.
    return BoneName != NAME_None && Component.GetBoneIndex(BoneName) != INDEX_NONE;
}

void DrawChain(FPrimitiveDrawInterface& PDI, const USkeletalMeshComponent& Component, std::initializer_list<FName> Chain,
               const FHighlightStyle& Style)
{
    TOptional<FVector> Previous;
    for (const FName BoneName : Chain)
    {
        if (!IsBoneFound(Component, BoneName))
        {
            // Forgetting the last position splits the chain: for A, a missing B, then C, spheres
            // appear on A and C but no line joins them.
            Previous.Reset();
            continue;
        }
        const FVector Location = Component.GetBoneLocation(BoneName, EBoneSpaces::WorldSpace);
        // The sphere uses 12 segments and the foreground priority, so it draws over the mesh.
        DrawWireSphere(&PDI, Location, Style.JointColor, Style.JointRadius, 12, SDPG_Foreground, 1.0f, 0.0f);
        if (Previous.IsSet())
        {
            PDI.DrawLine(Previous.GetValue(), Location, Style.LinkColor, SDPG_Foreground, Style.LinkThickness);
        }
        Previous = Location;
    }
}

void DrawLink(FPrimitiveDrawInterface& PDI, const USkeletalMeshComponent& Component, FName From, FName To, const FHighlightStyle& Style)
{
    if (!IsBoneFound(Component, From) || !IsBoneFound(Component, To))
    {
        return;
    }
    PDI.DrawLine(Component.GetBoneLocation(From, EBoneSpaces::WorldSpace), Component.GetBoneLocation(To, EBoneSpaces::WorldSpace), Style.LinkColor,
                 SDPG_Foreground, Style.LinkThickness);
}
}

#undef LOCTEXT_NAMESPACE
