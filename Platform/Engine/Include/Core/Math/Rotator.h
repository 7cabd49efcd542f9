// Stand-in for the engine's Math/Rotator.h: FRotator, a rotation as Pitch, Yaw, Roll in degrees.
#pragma once

#include "HAL/Platform.h"
#include "Math/MathFwd.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

// Applied to a vector: Roll about X first, then Pitch about Y, then Yaw about Z. Positive Pitch
// lifts the nose (+X toward +Z), positive Yaw turns right (+X toward +Y), positive Roll drops the
// right side (+Y toward -Z).
struct FRotator
{
    float Pitch; // degrees
    float Yaw;   // degrees
    float Roll;  // degrees

    static ENGINE_API const FRotator ZeroRotator;

    // Leaves the components uninitialised, as the engine does; FRotator{} is zero.
    FRotator() = default;
    constexpr FRotator(float InPitch, float InYaw, float InRoll) : Pitch(InPitch), Yaw(InYaw), Roll(InRoll) {}
    ENGINE_API explicit FRotator(const FQuat& Quat);

    constexpr FRotator operator+(const FRotator& R) const { return FRotator(Pitch + R.Pitch, Yaw + R.Yaw, Roll + R.Roll); }
    constexpr FRotator operator-(const FRotator& R) const { return FRotator(Pitch - R.Pitch, Yaw - R.Yaw, Roll - R.Roll); }
    constexpr FRotator operator*(float Scale) const { return FRotator(Pitch * Scale, Yaw * Scale, Roll * Scale); }
    FRotator& operator+=(const FRotator& R) { Pitch += R.Pitch; Yaw += R.Yaw; Roll += R.Roll; return *this; }
    FRotator& operator-=(const FRotator& R) { Pitch -= R.Pitch; Yaw -= R.Yaw; Roll -= R.Roll; return *this; }
    FRotator& operator*=(float Scale) { Pitch *= Scale; Yaw *= Scale; Roll *= Scale; return *this; }

    // Exact component comparison; 0 and 360 differ here but not in Equals.
    constexpr bool operator==(const FRotator& R) const { return Pitch == R.Pitch && Yaw == R.Yaw && Roll == R.Roll; }
    constexpr bool operator!=(const FRotator& R) const { return !(*this == R); }

    // Compares angles modulo 360.
    bool Equals(const FRotator& R, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(NormalizeAxis(Pitch - R.Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw - R.Yaw)) <= Tolerance &&
               FMath::Abs(NormalizeAxis(Roll - R.Roll)) <= Tolerance;
    }

    bool IsNearlyZero(float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return FMath::Abs(NormalizeAxis(Pitch)) <= Tolerance && FMath::Abs(NormalizeAxis(Yaw)) <= Tolerance &&
               FMath::Abs(NormalizeAxis(Roll)) <= Tolerance;
    }
    constexpr bool IsZero() const { return Pitch == 0.f && Yaw == 0.f && Roll == 0.f; }
    bool ContainsNaN() const { return !FMath::IsFinite(Pitch) || !FMath::IsFinite(Yaw) || !FMath::IsFinite(Roll); }

    ENGINE_API FQuat Quaternion() const;
    // The direction +X points to after this rotation.
    ENGINE_API FVector Vector() const;
    ENGINE_API FVector RotateVector(const FVector& V) const;
    ENGINE_API FVector UnrotateVector(const FVector& V) const;
    ENGINE_API FRotator GetInverse() const;
    // (Roll, Pitch, Yaw) as X, Y, Z.
    FVector Euler() const { return FVector(Roll, Pitch, Yaw); }
    static FRotator MakeFromEuler(const FVector& Euler) { return FRotator(Euler.Y, Euler.Z, Euler.X); }

    // Each angle into [0, 360).
    FRotator Clamp() const { return FRotator(ClampAxis(Pitch), ClampAxis(Yaw), ClampAxis(Roll)); }
    // Each angle into (-180, 180].
    FRotator GetNormalized() const { return FRotator(NormalizeAxis(Pitch), NormalizeAxis(Yaw), NormalizeAxis(Roll)); }
    void Normalize()
    {
        Pitch = NormalizeAxis(Pitch);
        Yaw = NormalizeAxis(Yaw);
        Roll = NormalizeAxis(Roll);
    }

    static float ClampAxis(float Angle)
    {
        Angle = FMath::Fmod(Angle, 360.f);
        if (Angle < 0.f)
        {
            Angle += 360.f;
            // A tiny negative angle rounds to exactly 360 here.
            if (Angle >= 360.f)
            {
                Angle = 0.f;
            }
        }
        return Angle;
    }

    static float NormalizeAxis(float Angle)
    {
        Angle = ClampAxis(Angle);
        if (Angle > 180.f)
        {
            Angle -= 360.f;
        }
        return Angle;
    }
};

constexpr FRotator operator*(float Scale, const FRotator& R)
{
    return R * Scale;
}
