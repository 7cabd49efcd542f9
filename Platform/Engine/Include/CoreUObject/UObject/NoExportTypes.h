// Stand-in for the engine's UObject/NoExportTypes.h: the reflection of the engine's core structs,
// which C++ declares elsewhere (Math/*.h, Misc/Guid.h) without markup. Only the header tool reads
// the declarations below; it reflects the real C++ types through them.
#pragma once

#include "CoreMinimal.h"
#include "Math/Color.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"
#include "Misc/Guid.h"
#include "UObject/ObjectMacros.h"

#if !CPP

// A vector in 3-D space.
USTRUCT(immutable, noexport, BlueprintType)
struct FVector
{
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Vector, SaveGame)
    float X;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Vector, SaveGame)
    float Y;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Vector, SaveGame)
    float Z;
};

// An orientation as Pitch, Yaw and Roll in degrees.
USTRUCT(immutable, noexport, BlueprintType)
struct FRotator
{
    // Looking up and down (0 = straight ahead, +up, -down).
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Rotator, SaveGame)
    float Pitch;

    // Turning around (+right, -left).
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Rotator, SaveGame)
    float Yaw;

    // Tilting the head (+clockwise, -counter-clockwise).
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Rotator, SaveGame)
    float Roll;
};

// A rotation as a quaternion.
USTRUCT(immutable, noexport, BlueprintType)
struct FQuat
{
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Quat, SaveGame)
    float X;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Quat, SaveGame)
    float Y;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Quat, SaveGame)
    float Z;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Quat, SaveGame)
    float W;
};

// Scale, then rotation, then translation.
USTRUCT(immutable, noexport, BlueprintType)
struct FTransform
{
protected:
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Transform, SaveGame)
    FQuat Rotation;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Transform, SaveGame)
    FVector Translation;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Transform, SaveGame)
    FVector Scale3D;
};

// A colour in linear space, floats.
USTRUCT(noexport, BlueprintType)
struct FLinearColor
{
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = LinearColor, SaveGame)
    float R;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = LinearColor, SaveGame)
    float G;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = LinearColor, SaveGame)
    float B;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = LinearColor, SaveGame)
    float A;
};

// An 8-bit colour, stored B, G, R, A.
USTRUCT(immutable, noexport, BlueprintType)
struct FColor
{
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Color, SaveGame)
    uint8 B;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Color, SaveGame)
    uint8 G;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Color, SaveGame)
    uint8 R;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Color, SaveGame)
    uint8 A;
};

// A globally unique identifier.
USTRUCT(immutable, noexport, BlueprintType)
struct FGuid
{
    UPROPERTY(EditAnywhere, SaveGame, Category = Guid)
    uint32 A;

    UPROPERTY(EditAnywhere, SaveGame, Category = Guid)
    uint32 B;

    UPROPERTY(EditAnywhere, SaveGame, Category = Guid)
    uint32 C;

    UPROPERTY(EditAnywhere, SaveGame, Category = Guid)
    uint32 D;
};

#endif
