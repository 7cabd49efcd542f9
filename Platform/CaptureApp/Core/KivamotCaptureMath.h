// Vectors and rotations of the capture application's pose generation. Double precision; the wire
// record rounds to float at the very end.
#pragma once

#include <cmath>

namespace kivamot::capture
{
inline constexpr double Pi = 3.14159265358979323846;

inline double DegreesToRadians(double Degrees)
{
    return Degrees * (Pi / 180.0);
}

struct FVec3
{
    double X = 0.0, Y = 0.0, Z = 0.0;

    FVec3 operator+(const FVec3& B) const { return {X + B.X, Y + B.Y, Z + B.Z}; }
    FVec3 operator-(const FVec3& B) const { return {X - B.X, Y - B.Y, Z - B.Z}; }
    FVec3 operator*(double S) const { return {X * S, Y * S, Z * S}; }
    double Dot(const FVec3& B) const { return X * B.X + Y * B.Y + Z * B.Z; }
    FVec3 Cross(const FVec3& B) const { return {Y * B.Z - Z * B.Y, Z * B.X - X * B.Z, X * B.Y - Y * B.X}; }
    double Length() const { return std::sqrt(Dot(*this)); }
    FVec3 Normalized() const
    {
        const double L = Length();
        return L > 0.0 ? *this * (1.0 / L) : FVec3{};
    }
};

// Unit quaternion (x, y, z, w). A * B applies B first, then A (the Hamilton product).
struct FQuat
{
    double X = 0.0, Y = 0.0, Z = 0.0, W = 1.0;

    static FQuat Identity() { return {}; }

    static FQuat FromAxisAngle(const FVec3& Axis, double Radians)
    {
        const FVec3 U = Axis.Normalized();
        const double S = std::sin(Radians * 0.5);
        return {U.X * S, U.Y * S, U.Z * S, std::cos(Radians * 0.5)};
    }

    // The shortest rotation that turns direction From into direction To.
    static FQuat FromTo(const FVec3& From, const FVec3& To)
    {
        const FVec3 A = From.Normalized();
        const FVec3 B = To.Normalized();
        const double D = A.Dot(B);
        if (D < -1.0 + 1e-12)
        {
            // Opposite directions: any axis at right angles to A will do; pick a stable one.
            FVec3 Axis = std::abs(A.X) < 0.9 ? FVec3{1, 0, 0}.Cross(A) : FVec3{0, 1, 0}.Cross(A);
            return FromAxisAngle(Axis, Pi);
        }
        const FVec3 C = A.Cross(B);
        return FQuat{C.X, C.Y, C.Z, 1.0 + D}.Normalized();
    }

    FQuat operator*(const FQuat& B) const
    {
        return {W * B.X + X * B.W + Y * B.Z - Z * B.Y, W * B.Y - X * B.Z + Y * B.W + Z * B.X,
                W * B.Z + X * B.Y - Y * B.X + Z * B.W, W * B.W - X * B.X - Y * B.Y - Z * B.Z};
    }

    FQuat Inverse() const { return {-X, -Y, -Z, W}; }

    FQuat Normalized() const
    {
        const double L = std::sqrt(X * X + Y * Y + Z * Z + W * W);
        return L > 0.0 ? FQuat{X / L, Y / L, Z / L, W / L} : Identity();
    }

    FVec3 Rotate(const FVec3& V) const
    {
        const FVec3 Q{X, Y, Z};
        const FVec3 T = Q.Cross(V) * 2.0;
        return V + T * W + Q.Cross(T);
    }

    double Dot(const FQuat& B) const { return X * B.X + Y * B.Y + Z * B.Z + W * B.W; }
};

// Normalised linear interpolation along the shorter arc; close enough to slerp between neighbouring
// mocap samples, which differ by a few degrees at most.
inline FQuat Nlerp(const FQuat& A, const FQuat& B, double T)
{
    const double Sign = A.Dot(B) < 0.0 ? -1.0 : 1.0;
    return FQuat{A.X + (Sign * B.X - A.X) * T, A.Y + (Sign * B.Y - A.Y) * T, A.Z + (Sign * B.Z - A.Z) * T,
                 A.W + (Sign * B.W - A.W) * T}
        .Normalized();
}
} // namespace kivamot::capture
