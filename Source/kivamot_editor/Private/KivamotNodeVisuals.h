// What both AnimGraph nodes show beside their settings: the pin legend of their tooltip, their pins'
// hover texts, and the bone highlight in the preview viewport.
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"

#include <initializer_list>

class FPrimitiveDrawInterface;
class UEdGraphNode;
class UEdGraphPin;
class UScriptStruct;
class USkeletalMeshComponent;

namespace KivamotNodeVisuals
{
// "\n\nPins:" and one "  • Name — tooltip" line per visible pin of Node that stands for a property
// Struct declares itself (the engine's standard pose, alpha and LOD pins left out); empty without
// such pins or without a struct.
FString BuildPinLegend(const UEdGraphNode& Node, const UScriptStruct* Struct);

// The hover text of Pin from the property of Struct it stands for: the pin's own tooltip first,
// else "Display name\n\ntooltip" (or the display name alone); empty when Struct has no such property.
void GetStructPinHoverText(const UEdGraphPin& Pin, const UScriptStruct* Struct, FString& HoverTextOut);

struct FHighlightStyle
{
    FLinearColor JointColor;
    FLinearColor LinkColor;
    float JointRadius = 2.2f; // centimetres
    float LinkThickness = 1.6f;
};

// The bone is named and the preview mesh has it.
bool IsBoneFound(const USkeletalMeshComponent& Component, FName BoneName);
// A wire sphere on each found bone and a line between each two found neighbours; a missing bone
// breaks the chain there.
void DrawChain(FPrimitiveDrawInterface& PDI, const USkeletalMeshComponent& Component, std::initializer_list<FName> Chain,
               const FHighlightStyle& Style);
// One line between two found bones.
void DrawLink(FPrimitiveDrawInterface& PDI, const USkeletalMeshComponent& Component, FName From, FName To, const FHighlightStyle& Style);
}
