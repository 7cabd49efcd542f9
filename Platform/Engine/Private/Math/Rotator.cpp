/*
 * Builds quaternions, direction vectors and rotated vectors from pitch, yaw and roll in degrees,
 * and sends rotation and inversion through the quaternion form.
 */
#include "Math/Rotator.h"

#include "Math/Quat.h"

const FRotator FRotator::ZeroRotator(0.f, 0.f, 0.f);

FRotator::FRotator(const FQuat& Quat)
{
    *this = Quat.Rotator();
}

FQuat FRotator::Quaternion() const
{
    // Yaw * Pitch * Roll as quaternions, multiplied out. Positive Pitch and Roll are negative
    // right-handed turns about Y and X, hence their signs.
    const float HalfDegToRad = PI / 360.f;
    // Each quaternion factor uses the sine and cosine of half its angle, which is why degrees are
    // scaled by PI/360.
    float SP, CP, SY, CY, SR, CR;
    FMath::SinCos(&SP, &CP, Pitch * HalfDegToRad);
    FMath::SinCos(&SY, &CY, Yaw * HalfDegToRad);
    FMath::SinCos(&SR, &CR, Roll * HalfDegToRad);
    return FQuat(CR * SP * SY - SR * CP * CY,
                 -CR * SP * CY - SR * CP * SY,
                 CR * CP * SY - SR * SP * CY,
                 CR * CP * CY + SR * SP * SY);
}

FVector FRotator::Vector() const
{
    float SP, CP, SY, CY;
    FMath::SinCos(&SP, &CP, FMath::DegreesToRadians(Pitch));
    FMath::SinCos(&SY, &CY, FMath::DegreesToRadians(Yaw));
    // Only pitch and yaw matter here, and the result has unit length; Pitch 0 and Yaw 90 give
    // about (0, 1, 0).
    return FVector(CP * CY, CP * SY, SP);
}

FVector FRotator::RotateVector(const FVector& V) const
{
    return Quaternion().RotateVector(V);
}

FVector FRotator::UnrotateVector(const FVector& V) const
{
    return Quaternion().UnrotateVector(V);
}

FRotator FRotator::GetInverse() const
{
    // Negating all three angles does not undo a combined yaw, pitch and roll, so the inverse is
    // taken on the quaternion.
    return Quaternion().Inverse().Rotator();
}
