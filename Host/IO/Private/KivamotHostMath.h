// Small vector, quaternion and matrix helpers for the host's file formats, and the one place where the
// file formats' axes meet the engine's.
#pragma once

#include "KivamotHostIo.h"

#include <array>
#include <cmath>

namespace kivamot::host
{
inline FHostVec3 operator+(const FHostVec3& A, const FHostVec3& B) { return {A.X + B.X, A.Y + B.Y, A.Z + B.Z}; }
inline FHostVec3 operator-(const FHostVec3& A, const FHostVec3& B) { return {A.X - B.X, A.Y - B.Y, A.Z - B.Z}; }
inline FHostVec3 operator*(const FHostVec3& A, double S) { return {A.X * S, A.Y * S, A.Z * S}; }
inline double Dot(const FHostVec3& A, const FHostVec3& B) { return A.X * B.X + A.Y * B.Y + A.Z * B.Z; }
inline FHostVec3 Cross(const FHostVec3& A, const FHostVec3& B)
{
    return {A.Y * B.Z - A.Z * B.Y, A.Z * B.X - A.X * B.Z, A.X * B.Y - A.Y * B.X};
}
inline double Length(const FHostVec3& A) { return std::sqrt(Dot(A, A)); }
inline bool IsFinite(const FHostVec3& A) { return std::isfinite(A.X) && std::isfinite(A.Y) && std::isfinite(A.Z); }
inline bool IsFinite(const FHostQuat& Q)
{
    return std::isfinite(Q.X) && std::isfinite(Q.Y) && std::isfinite(Q.Z) && std::isfinite(Q.W);
}

inline FHostQuat operator*(const FHostQuat& A, const FHostQuat& B)
{
    return {A.W * B.X + A.X * B.W + A.Y * B.Z - A.Z * B.Y, A.W * B.Y - A.X * B.Z + A.Y * B.W + A.Z * B.X,
            A.W * B.Z + A.X * B.Y - A.Y * B.X + A.Z * B.W, A.W * B.W - A.X * B.X - A.Y * B.Y - A.Z * B.Z};
}
inline FHostQuat Inverse(const FHostQuat& Q) { return {-Q.X, -Q.Y, -Q.Z, Q.W}; }
inline FHostQuat Normalized(const FHostQuat& Q)
{
    const double N = std::sqrt(Q.X * Q.X + Q.Y * Q.Y + Q.Z * Q.Z + Q.W * Q.W);
    return N > 0.0 ? FHostQuat{Q.X / N, Q.Y / N, Q.Z / N, Q.W / N} : FHostQuat{};
}
inline FHostVec3 Rotate(const FHostQuat& Q, const FHostVec3& V)
{
    const FHostVec3 U{Q.X, Q.Y, Q.Z};
    const FHostVec3 T = Cross(U, V) * 2.0;
    return V + T * Q.W + Cross(U, T);
}

// Row-major 3x3: M[Row][Column].
using FMat3 = std::array<std::array<double, 3>, 3>;

inline FMat3 ToMatrix(const FHostQuat& Q)
{
    const double X = Q.X, Y = Q.Y, Z = Q.Z, W = Q.W;
    return {{{1 - 2 * (Y * Y + Z * Z), 2 * (X * Y - Z * W), 2 * (X * Z + Y * W)},
             {2 * (X * Y + Z * W), 1 - 2 * (X * X + Z * Z), 2 * (Y * Z - X * W)},
             {2 * (X * Z - Y * W), 2 * (Y * Z + X * W), 1 - 2 * (X * X + Y * Y)}}};
}

// M must be a rotation (orthonormal, determinant +1).
inline FHostQuat FromMatrix(const FMat3& M)
{
    FHostQuat Q;
    const double Trace = M[0][0] + M[1][1] + M[2][2];
    if (Trace > 0.0)
    {
        const double S = std::sqrt(Trace + 1.0) * 2.0;
        Q = {(M[2][1] - M[1][2]) / S, (M[0][2] - M[2][0]) / S, (M[1][0] - M[0][1]) / S, 0.25 * S};
    }
    else if (M[0][0] > M[1][1] && M[0][0] > M[2][2])
    {
        const double S = std::sqrt(1.0 + M[0][0] - M[1][1] - M[2][2]) * 2.0;
        Q = {0.25 * S, (M[0][1] + M[1][0]) / S, (M[0][2] + M[2][0]) / S, (M[2][1] - M[1][2]) / S};
    }
    else if (M[1][1] > M[2][2])
    {
        const double S = std::sqrt(1.0 + M[1][1] - M[0][0] - M[2][2]) * 2.0;
        Q = {(M[0][1] + M[1][0]) / S, 0.25 * S, (M[1][2] + M[2][1]) / S, (M[0][2] - M[2][0]) / S};
    }
    else
    {
        const double S = std::sqrt(1.0 + M[2][2] - M[0][0] - M[1][1]) * 2.0;
        Q = {(M[0][2] + M[2][0]) / S, (M[1][2] + M[2][1]) / S, 0.25 * S, (M[1][0] - M[0][1]) / S};
    }
    return Normalized(Q);
}

// The glTF and BVH files the host reads and writes share one frame: Y up, right-handed, the character
// facing +Z, so its left is +X. The engine has the character face +X with Z up and Y to its right.
// Mapping facing to facing and up to up (file Z -> engine X, file Y -> engine Z, file X -> engine -Y)
// keeps the performer's left on the left: the change of handedness is a reflection, which is what turns
// a right-handed left side into a left-handed one. It is the same mapping the capture application uses
// for BVH, so a character read here and a stream from there agree on where forward is.
inline FHostVec3 FileToEngine(const FHostVec3& V) { return {V.Z, -V.X, V.Y}; }
inline FHostVec3 EngineToFile(const FHostVec3& V) { return {-V.Y, V.Z, V.X}; }
// Conjugating a rotation by the reflection: the axis maps like a vector and flips sign, the angle stays.
inline FHostQuat FileToEngine(const FHostQuat& Q)
{
    const FHostVec3 Axis = FileToEngine(FHostVec3{Q.X, Q.Y, Q.Z});
    return {-Axis.X, -Axis.Y, -Axis.Z, Q.W};
}
inline FHostQuat EngineToFile(const FHostQuat& Q)
{
    const FHostVec3 Axis = EngineToFile(FHostVec3{Q.X, Q.Y, Q.Z});
    return {-Axis.X, -Axis.Y, -Axis.Z, Q.W};
}

inline constexpr double CentimetresPerMetre = 100.0;
inline double MetresToCentimetres(double Metres) { return Metres * CentimetresPerMetre; }
} // namespace kivamot::host
