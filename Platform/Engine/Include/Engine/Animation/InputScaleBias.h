// Stand-in for the engine's Animation/InputScaleBias.h: how a node turns its alpha input (a float,
// a bool or a curve) into the weight it applies.
#pragma once

#include "CoreMinimal.h"
#include "UObject/ObjectMacros.h"

#include "InputScaleBias.generated.h"

UENUM(BlueprintType)
enum class EAnimAlphaInputType : uint8
{
    Float UMETA(DisplayName = "Float Value"),
    Bool UMETA(DisplayName = "Bool Value"),
    Curve UMETA(DisplayName = "Anim Curve Value"),
};

// Value * Scale + Bias, clamped to 0..1.
USTRUCT(BlueprintType)
struct ENGINE_API FInputScaleBias
{
    GENERATED_BODY()

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    float Scale = 1.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    float Bias = 0.f;

    float ApplyTo(float Value) const;
};

USTRUCT(BlueprintType)
struct ENGINE_API FInputRange
{
    GENERATED_BODY()

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    float Min = 0.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    float Max = 1.f;
};

// Optional range mapping, scale and bias, clamp, and smoothing over time; with the defaults the
// value passes unchanged.
USTRUCT(BlueprintType)
struct ENGINE_API FInputScaleBiasClamp
{
    GENERATED_BODY()

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    bool bMapRange = false;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    bool bClampResult = false;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    bool bInterpResult = false;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    FInputRange InRange;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    FInputRange OutRange;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    float Scale = 1.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    float Bias = 0.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    float ClampMin = 0.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    float ClampMax = 1.f;

    // Per second.
    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    float InterpSpeedIncreasing = 10.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    float InterpSpeedDecreasing = 10.f;

    float ApplyTo(float Value, float InDeltaTime) const;
    void Reinitialize() { bInitialized = false; }

private:
    mutable float InterpolatedResult = 0.f;
    mutable bool bInitialized = false;
};

// A bool turned into a weight that rises over BlendInTime and falls over BlendOutTime (seconds),
// linearly in the stand-in.
USTRUCT(BlueprintType)
struct ENGINE_API FInputAlphaBoolBlend
{
    GENERATED_BODY()

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    float BlendInTime = 0.f;

    UPROPERTY(EditAnywhere, BlueprintReadWrite, Category = Settings)
    float BlendOutTime = 0.f;

    float ApplyTo(bool bEnabled, float InDeltaTime);
    void Reinitialize() { bInitialized = false; }

private:
    float CurrentAlpha = 0.f;
    bool bInitialized = false;
};
