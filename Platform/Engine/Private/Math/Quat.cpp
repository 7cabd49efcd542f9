#include "Math/Quat.h"

const FQuat FQuat::Identity(0.f, 0.f, 0.f, 1.f);

namespace
{
// The half-angle quaternion (A x B, |A||B| + A.B), normalised. Its W is 2|A||B|cos^2(angle / 2),
// so it vanishes only for opposite vectors, where the cross product does too.
FQuat FindBetweenHelper(const FVector& A, const FVector& B, float NormAB)
{
    const float W = NormAB + (A | B);
    FQuat Result;
    if (W >= 1e-6f * NormAB)
    {
        Result = FQuat(A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X, W);
    }
    else
    {
        // Opposite: half a turn about any axis perpendicular to A. Dropping A's smaller of X and
        // Y keeps that axis well away from zero length.
        Result = FMath::Abs(A.X) > FMath::Abs(A.Y) ? FQuat(-A.Z, 0.f, A.X, 0.f) : FQuat(0.f, -A.Z, A.Y, 0.f);
    }
    Result.Normalize();
    return Result;
}
} // namespace

FQuat::FQuat(const FRotator& R)
{
    *this = R.Quaternion();
}

FRotator FQuat::Rotator() const
{
    // 2 * SingularityTest is sin(Pitch). Past the threshold cos(Pitch) is too small to separate yaw
    // from roll: only their sum (pitch -90) or difference (pitch 90) is known, and roll takes it.
    const float SingularityTest = Z * X - W * Y;
    const float YawY = 2.f * (W * Z + X * Y);
    const float YawX = 1.f - 2.f * (FMath::Square(Y) + FMath::Square(Z));
    const float SingularityThreshold = 0.4999995f;
    const float RadToDeg = 180.f / PI;

    FRotator Result;
    Result.Yaw = FMath::Atan2(YawY, YawX) * RadToDeg;
    if (SingularityTest < -SingularityThreshold)
    {
        Result.Pitch = -90.f;
        Result.Roll = FRotator::NormalizeAxis(-Result.Yaw - 2.f * FMath::Atan2(X, W) * RadToDeg);
    }
    else if (SingularityTest > SingularityThreshold)
    {
        Result.Pitch = 90.f;
        Result.Roll = FRotator::NormalizeAxis(Result.Yaw - 2.f * FMath::Atan2(X, W) * RadToDeg);
    }
    else
    {
        Result.Pitch = FMath::Asin(2.f * SingularityTest) * RadToDeg;
        Result.Roll = FMath::Atan2(-2.f * (W * X + Y * Z), 1.f - 2.f * (FMath::Square(X) + FMath::Square(Y))) * RadToDeg;
    }
    return Result;
}

FVector FQuat::Euler() const
{
    return Rotator().Euler();
}

FQuat FQuat::MakeFromEuler(const FVector& Euler)
{
    return FRotator::MakeFromEuler(Euler).Quaternion();
}

FQuat FQuat::FindBetweenNormals(const FVector& Normal1, const FVector& Normal2)
{
    return FindBetweenHelper(Normal1, Normal2, 1.f);
}

FQuat FQuat::FindBetweenVectors(const FVector& Vector1, const FVector& Vector2)
{
    return FindBetweenHelper(Vector1, Vector2, FMath::Sqrt(Vector1.SizeSquared() * Vector2.SizeSquared()));
}
