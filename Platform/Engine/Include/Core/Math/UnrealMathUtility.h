// Stand-in for the engine's Math/UnrealMathUtility.h: FMath and the math constants.
#pragma once

#include "HAL/Platform.h"
#include "Math/MathFwd.h"

#include <cmath>

// The engine spells these as macros, and plugin code uses them unqualified.
#define UE_PI (3.1415926535897932f)
#define UE_INV_PI (0.31830988618f)
#define UE_HALF_PI (1.57079632679f)
#define UE_SMALL_NUMBER (1.e-8f)
#define UE_KINDA_SMALL_NUMBER (1.e-4f)
#define UE_BIG_NUMBER (3.4e+38f)
#define PI UE_PI
#define INV_PI UE_INV_PI
#define HALF_PI UE_HALF_PI
#define SMALL_NUMBER UE_SMALL_NUMBER
#define KINDA_SMALL_NUMBER UE_KINDA_SMALL_NUMBER
#define BIG_NUMBER UE_BIG_NUMBER
// How far |q|^2 may stray from 1 before a quaternion no longer counts as a rotation.
#define THRESH_QUAT_NORMALIZED (0.01f)

struct FMath
{
    template <class T>
    static constexpr FORCEINLINE T Max(const T A, const T B)
    {
        return (A >= B) ? A : B;
    }

    template <class T>
    static constexpr FORCEINLINE T Min(const T A, const T B)
    {
        return (A <= B) ? A : B;
    }

    template <class T>
    static constexpr FORCEINLINE T Clamp(const T X, const T MinValue, const T MaxValue)
    {
        return X < MinValue ? MinValue : (X < MaxValue ? X : MaxValue);
    }

    template <class T>
    static constexpr FORCEINLINE T Abs(const T A)
    {
        return (A >= static_cast<T>(0)) ? A : -A;
    }

    template <class T>
    static constexpr FORCEINLINE T Sign(const T A)
    {
        return (A > static_cast<T>(0)) ? static_cast<T>(1) : ((A < static_cast<T>(0)) ? static_cast<T>(-1) : static_cast<T>(0));
    }

    template <class T>
    static constexpr FORCEINLINE T Square(const T A)
    {
        return A * A;
    }

    template <class T, class U>
    static constexpr FORCEINLINE T Lerp(const T& A, const T& B, const U& Alpha)
    {
        return static_cast<T>(A + Alpha * (B - A));
    }

    template <class T>
    static constexpr FORCEINLINE T RadiansToDegrees(const T& RadVal)
    {
        return RadVal * (180.f / PI);
    }

    template <class T>
    static constexpr FORCEINLINE T DegreesToRadians(const T& DegVal)
    {
        return DegVal * (PI / 180.f);
    }

    static FORCEINLINE float Sqrt(float Value) { return std::sqrt(Value); }
    static FORCEINLINE float InvSqrt(float Value) { return 1.0f / std::sqrt(Value); }
    static FORCEINLINE float Sin(float Value) { return std::sin(Value); }
    static FORCEINLINE float Cos(float Value) { return std::cos(Value); }
    // Inputs are clamped to [-1, 1]: rounding pushes dot products of unit vectors just past 1,
    // and a NaN there would poison a whole pose.
    static FORCEINLINE float Acos(float Value) { return std::acos(Clamp(Value, -1.f, 1.f)); }
    static FORCEINLINE float Asin(float Value) { return std::asin(Clamp(Value, -1.f, 1.f)); }
    static FORCEINLINE float Atan2(float Y, float X) { return std::atan2(Y, X); }
    static FORCEINLINE float Loge(float Value) { return std::log(Value); }
    static FORCEINLINE float Exp(float Value) { return std::exp(Value); }
    static FORCEINLINE float Pow(float A, float B) { return std::pow(A, B); }

    static FORCEINLINE void SinCos(float* ScalarSin, float* ScalarCos, float Value)
    {
        *ScalarSin = std::sin(Value);
        *ScalarCos = std::cos(Value);
    }

    // Remainder with the sign of X; 0 for a divisor too small to divide by.
    static FORCEINLINE float Fmod(float X, float Y)
    {
        return (Abs(Y) <= SMALL_NUMBER) ? 0.f : std::fmod(X, Y);
    }

    static FORCEINLINE int32 TruncToInt(float F) { return static_cast<int32>(F); }
    static FORCEINLINE float TruncToFloat(float F) { return std::trunc(F); }
    static FORCEINLINE int32 FloorToInt(float F) { return static_cast<int32>(std::floor(F)); }
    static FORCEINLINE float FloorToFloat(float F) { return std::floor(F); }
    static FORCEINLINE int32 CeilToInt(float F) { return static_cast<int32>(std::ceil(F)); }
    // Halves round up (-1.5 -> -1). The sum is taken in double so 0.49999997f stays below 0.5.
    static FORCEINLINE int32 RoundToInt(float F) { return static_cast<int32>(std::floor(static_cast<double>(F) + 0.5)); }
    // Fractional part toward minus infinity: Frac(-0.25) is 0.75.
    static FORCEINLINE float Frac(float Value) { return Value - std::floor(Value); }

    static FORCEINLINE bool IsNaN(float A) { return std::isnan(A); }
    static FORCEINLINE bool IsFinite(float A) { return std::isfinite(A); }

    static FORCEINLINE bool IsNearlyEqual(float A, float B, float ErrorTolerance = KINDA_SMALL_NUMBER)
    {
        return Abs(A - B) <= ErrorTolerance;
    }

    static FORCEINLINE bool IsNearlyZero(float Value, float ErrorTolerance = KINDA_SMALL_NUMBER)
    {
        return Abs(Value) <= ErrorTolerance;
    }

    // One generator for the process, guarded by a lock: callers on any thread get a valid draw.
    static ENGINE_API void RandInit(int32 Seed);
    // In [0, 1).
    static ENGINE_API float FRand();
    // Inclusive of both ends; Min when Max < Min.
    static ENGINE_API int32 RandRange(int32 Min, int32 Max);
    // In [Min, Max).
    static ENGINE_API float RandRange(float InMin, float InMax);
    static ENGINE_API float FRandRange(float InMin, float InMax);

    // Moves toward Target by the fraction DeltaTime * InterpSpeed (clamped to [0, 1]); snaps to
    // Target when InterpSpeed <= 0 or when already nearly there.
    static FORCEINLINE float FInterpTo(float Current, float Target, float DeltaTime, float InterpSpeed)
    {
        if (InterpSpeed <= 0.f)
        {
            return Target;
        }
        const float Dist = Target - Current;
        if (Square(Dist) < SMALL_NUMBER)
        {
            return Target;
        }
        return Current + Dist * Clamp(DeltaTime * InterpSpeed, 0.f, 1.f);
    }
    static ENGINE_API FVector VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed);
    // Each axis takes the short way round.
    static ENGINE_API FRotator RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed);
    static ENGINE_API FQuat QInterpTo(const FQuat& Current, const FQuat& Target, float DeltaTime, float InterpSpeed);
};
