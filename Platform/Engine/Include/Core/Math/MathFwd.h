// Stand-in for the engine's Math/MathFwd.h: forward declarations of the math types.
#pragma once

struct FMath;
struct FVector;
struct FVector2D;
struct FVector4;
struct FQuat;
struct FRotator;
struct FTransform;
struct FLinearColor;
struct FColor;
