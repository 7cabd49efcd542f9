// Stand-in for the engine's Math/Quat.h: FQuat, a rotation as a unit quaternion (X, Y, Z, W).
#pragma once

#include "HAL/Platform.h"
#include "Math/MathFwd.h"
#include "Math/Rotator.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

// q and -q are the same rotation; Equals and AngularDistance treat them so, operator== does not.
// A * B is the Hamilton product, and as a rotation it applies B first, then A.
struct FQuat
{
    float X;
    float Y;
    float Z;
    float W;

    static ENGINE_API const FQuat Identity;

    // Leaves the components uninitialised, as the engine does.
    FQuat() = default;
    constexpr FQuat(float InX, float InY, float InZ, float InW) : X(InX), Y(InY), Z(InZ), W(InW) {}
    // Axis must be unit length; AngleRad turns right-handed about it.
    FQuat(const FVector& Axis, float AngleRad)
    {
        float S, C;
        FMath::SinCos(&S, &C, 0.5f * AngleRad);
        X = S * Axis.X;
        Y = S * Axis.Y;
        Z = S * Axis.Z;
        W = C;
    }
    ENGINE_API explicit FQuat(const FRotator& R);

    constexpr FQuat operator*(const FQuat& Q) const
    {
        return FQuat(W * Q.X + X * Q.W + Y * Q.Z - Z * Q.Y,
                     W * Q.Y - X * Q.Z + Y * Q.W + Z * Q.X,
                     W * Q.Z + X * Q.Y - Y * Q.X + Z * Q.W,
                     W * Q.W - X * Q.X - Y * Q.Y - Z * Q.Z);
    }
    FQuat& operator*=(const FQuat& Q)
    {
        *this = *this * Q;
        return *this;
    }
    FVector operator*(const FVector& V) const { return RotateVector(V); }

    constexpr FQuat operator+(const FQuat& Q) const { return FQuat(X + Q.X, Y + Q.Y, Z + Q.Z, W + Q.W); }
    constexpr FQuat operator-(const FQuat& Q) const { return FQuat(X - Q.X, Y - Q.Y, Z - Q.Z, W - Q.W); }
    constexpr FQuat operator-() const { return FQuat(-X, -Y, -Z, -W); }
    constexpr FQuat operator*(float Scale) const { return FQuat(X * Scale, Y * Scale, Z * Scale, W * Scale); }
    FQuat operator/(float Scale) const
    {
        const float Recip = 1.f / Scale;
        return FQuat(X * Recip, Y * Recip, Z * Recip, W * Recip);
    }
    FQuat& operator+=(const FQuat& Q) { X += Q.X; Y += Q.Y; Z += Q.Z; W += Q.W; return *this; }
    FQuat& operator-=(const FQuat& Q) { X -= Q.X; Y -= Q.Y; Z -= Q.Z; W -= Q.W; return *this; }
    FQuat& operator*=(float Scale) { X *= Scale; Y *= Scale; Z *= Scale; W *= Scale; return *this; }
    FQuat& operator/=(float Scale)
    {
        const float Recip = 1.f / Scale;
        X *= Recip; Y *= Recip; Z *= Recip; W *= Recip;
        return *this;
    }

    // Four-component dot product.
    constexpr float operator|(const FQuat& Q) const { return X * Q.X + Y * Q.Y + Z * Q.Z + W * Q.W; }

    constexpr bool operator==(const FQuat& Q) const { return X == Q.X && Y == Q.Y && Z == Q.Z && W == Q.W; }
    constexpr bool operator!=(const FQuat& Q) const { return !(*this == Q); }

    // Same rotation: every component within Tolerance of Q, or every one within Tolerance of -Q.
    bool Equals(const FQuat& Q, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return (FMath::Abs(X - Q.X) <= Tolerance && FMath::Abs(Y - Q.Y) <= Tolerance && FMath::Abs(Z - Q.Z) <= Tolerance &&
                FMath::Abs(W - Q.W) <= Tolerance) ||
               (FMath::Abs(X + Q.X) <= Tolerance && FMath::Abs(Y + Q.Y) <= Tolerance && FMath::Abs(Z + Q.Z) <= Tolerance &&
                FMath::Abs(W + Q.W) <= Tolerance);
    }
    bool IsIdentity(float Tolerance = SMALL_NUMBER) const { return Equals(Identity, Tolerance); }

    constexpr float SizeSquared() const { return X * X + Y * Y + Z * Z + W * W; }
    float Size() const { return FMath::Sqrt(SizeSquared()); }
    bool IsNormalized() const { return FMath::Abs(1.f - SizeSquared()) < THRESH_QUAT_NORMALIZED; }
    bool ContainsNaN() const
    {
        return !FMath::IsFinite(X) || !FMath::IsFinite(Y) || !FMath::IsFinite(Z) || !FMath::IsFinite(W);
    }

    // Scales to unit length; a quaternion too short to scale (squared size below Tolerance)
    // becomes the identity, so a degenerate input still yields a rotation.
    void Normalize(float Tolerance = SMALL_NUMBER)
    {
        const float SquareSum = SizeSquared();
        if (SquareSum >= Tolerance)
        {
            *this *= FMath::InvSqrt(SquareSum);
        }
        else
        {
            *this = FQuat(0.f, 0.f, 0.f, 1.f);
        }
    }
    FQuat GetNormalized(float Tolerance = SMALL_NUMBER) const
    {
        FQuat Result(*this);
        Result.Normalize(Tolerance);
        return Result;
    }

    // The conjugate: the inverse of a unit quaternion.
    constexpr FQuat Inverse() const { return FQuat(-X, -Y, -Z, W); }

    // q v q*, expanded so no quaternion product is formed: v + W t + (q x t) with t = 2 (q x v).
    FVector RotateVector(const FVector& V) const
    {
        const FVector Q(X, Y, Z);
        const FVector T = (Q ^ V) * 2.f;
        return V + (T * W) + (Q ^ T);
    }
    FVector UnrotateVector(const FVector& V) const
    {
        const FVector Q(-X, -Y, -Z);
        const FVector T = (Q ^ V) * 2.f;
        return V + (T * W) + (Q ^ T);
    }

    FVector GetAxisX() const { return RotateVector(FVector(1.f, 0.f, 0.f)); }
    FVector GetAxisY() const { return RotateVector(FVector(0.f, 1.f, 0.f)); }
    FVector GetAxisZ() const { return RotateVector(FVector(0.f, 0.f, 1.f)); }
    FVector GetForwardVector() const { return GetAxisX(); }
    FVector GetRightVector() const { return GetAxisY(); }
    FVector GetUpVector() const { return GetAxisZ(); }

    // Rotation angle in radians, in [0, 2 pi].
    float GetAngle() const { return 2.f * FMath::Acos(W); }
    // Unit axis; X when the rotation is too small for the axis to be defined.
    FVector GetRotationAxis() const
    {
        const float S = FMath::Sqrt(FMath::Max(1.f - W * W, 0.f));
        if (S >= 0.0001f)
        {
            return FVector(X / S, Y / S, Z / S);
        }
        return FVector(1.f, 0.f, 0.f);
    }
    void ToAxisAndAngle(FVector& Axis, float& Angle) const
    {
        Angle = GetAngle();
        Axis = GetRotationAxis();
    }
    // Radians of the rotation that takes this one to Q, in [0, pi]; 0 for Q and -Q alike.
    float AngularDistance(const FQuat& Q) const
    {
        const float InnerProd = *this | Q;
        return FMath::Acos(2.f * InnerProd * InnerProd - 1.f);
    }

    ENGINE_API FRotator Rotator() const;
    // (Roll, Pitch, Yaw) in degrees as X, Y, Z.
    ENGINE_API FVector Euler() const;
    ENGINE_API static FQuat MakeFromEuler(const FVector& Euler);

    // Shortest-arc rotation taking direction A to direction B. Opposite directions get a half
    // turn about an axis perpendicular to A.
    ENGINE_API static FQuat FindBetweenNormals(const FVector& Normal1, const FVector& Normal2);
    ENGINE_API static FQuat FindBetweenVectors(const FVector& Vector1, const FVector& Vector2);
    static FQuat FindBetween(const FVector& Vector1, const FVector& Vector2) { return FindBetweenVectors(Vector1, Vector2); }

    // Spherical interpolation along the shorter arc; the result is only as long as the inputs.
    static FQuat Slerp_NotNormalized(const FQuat& Quat1, const FQuat& Quat2, float Alpha)
    {
        const float RawCosom = Quat1 | Quat2;
        const float Cosom = FMath::Abs(RawCosom);

        float Scale0;
        float Scale1;
        if (Cosom < 0.9999f)
        {
            const float Omega = FMath::Acos(Cosom);
            const float InvSin = 1.f / FMath::Sin(Omega);
            Scale0 = FMath::Sin((1.f - Alpha) * Omega) * InvSin;
            Scale1 = FMath::Sin(Alpha * Omega) * InvSin;
        }
        else
        {
            // Nearly the same rotation: sin(Omega) is too small to divide by, and the arc is straight.
            Scale0 = 1.f - Alpha;
            Scale1 = Alpha;
        }
        Scale1 = RawCosom >= 0.f ? Scale1 : -Scale1;

        return FQuat(Scale0 * Quat1.X + Scale1 * Quat2.X, Scale0 * Quat1.Y + Scale1 * Quat2.Y, Scale0 * Quat1.Z + Scale1 * Quat2.Z,
                     Scale0 * Quat1.W + Scale1 * Quat2.W);
    }
    static FQuat Slerp(const FQuat& Quat1, const FQuat& Quat2, float Alpha)
    {
        return Slerp_NotNormalized(Quat1, Quat2, Alpha).GetNormalized();
    }
    // Linear blend along the shorter arc, not normalised: cheap, for blends the caller normalises.
    static FQuat FastLerp(const FQuat& A, const FQuat& B, float Alpha)
    {
        const float Bias = (A | B) >= 0.f ? 1.f : -1.f;
        return (A * (1.f - Alpha)) + (B * (Bias * Alpha));
    }
};

constexpr FQuat operator*(float Scale, const FQuat& Q)
{
    return Q * Scale;
}
