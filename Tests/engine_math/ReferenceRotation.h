// Rotation matrices in double precision, built from what each rotation does to the axes, as a
// reference independent of the quaternion code under test.
#pragma once

#include "Math/Vector.h"

#include <cmath>

namespace ReferenceRotation
{
struct FMatrix3
{
    double M[3][3]; // row, column; column c is the image of axis c
};

inline FMatrix3 FromColumns(const double (&C0)[3], const double (&C1)[3], const double (&C2)[3])
{
    FMatrix3 Result;
    for (int Row = 0; Row < 3; ++Row)
    {
        Result.M[Row][0] = C0[Row];
        Result.M[Row][1] = C1[Row];
        Result.M[Row][2] = C2[Row];
    }
    return Result;
}

inline FMatrix3 Multiply(const FMatrix3& A, const FMatrix3& B)
{
    FMatrix3 Result;
    for (int Row = 0; Row < 3; ++Row)
    {
        for (int Col = 0; Col < 3; ++Col)
        {
            Result.M[Row][Col] = A.M[Row][0] * B.M[0][Col] + A.M[Row][1] * B.M[1][Col] + A.M[Row][2] * B.M[2][Col];
        }
    }
    return Result;
}

inline FVector Apply(const FMatrix3& A, const FVector& V)
{
    const double In[3] = {V.X, V.Y, V.Z};
    double Out[3];
    for (int Row = 0; Row < 3; ++Row)
    {
        Out[Row] = A.M[Row][0] * In[0] + A.M[Row][1] * In[1] + A.M[Row][2] * In[2];
    }
    return FVector(static_cast<float>(Out[0]), static_cast<float>(Out[1]), static_cast<float>(Out[2]));
}

inline FMatrix3 Transpose(const FMatrix3& A)
{
    FMatrix3 Result;
    for (int Row = 0; Row < 3; ++Row)
    {
        for (int Col = 0; Col < 3; ++Col)
        {
            Result.M[Row][Col] = A.M[Col][Row];
        }
    }
    return Result;
}

// Right-handed turn by AngleRad about a unit axis (Rodrigues' formula).
inline FMatrix3 AxisAngle(double Ax, double Ay, double Az, double AngleRad)
{
    const double C = std::cos(AngleRad);
    const double S = std::sin(AngleRad);
    const double T = 1.0 - C;
    FMatrix3 Result;
    Result.M[0][0] = C + T * Ax * Ax;
    Result.M[0][1] = T * Ax * Ay - S * Az;
    Result.M[0][2] = T * Ax * Az + S * Ay;
    Result.M[1][0] = T * Ay * Ax + S * Az;
    Result.M[1][1] = C + T * Ay * Ay;
    Result.M[1][2] = T * Ay * Az - S * Ax;
    Result.M[2][0] = T * Az * Ax - S * Ay;
    Result.M[2][1] = T * Az * Ay + S * Ax;
    Result.M[2][2] = C + T * Az * Az;
    return Result;
}

// The engine's rotator convention: Roll first, then Pitch, then Yaw. Positive Pitch lifts +X toward
// +Z, positive Yaw turns +X toward +Y, positive Roll turns +Y toward -Z.
inline FMatrix3 FromRotator(double PitchDeg, double YawDeg, double RollDeg)
{
    const double DegToRad = 3.14159265358979323846 / 180.0;
    const double CP = std::cos(PitchDeg * DegToRad), SP = std::sin(PitchDeg * DegToRad);
    const double CY = std::cos(YawDeg * DegToRad), SY = std::sin(YawDeg * DegToRad);
    const double CR = std::cos(RollDeg * DegToRad), SR = std::sin(RollDeg * DegToRad);
    const FMatrix3 Pitch = FromColumns({CP, 0, SP}, {0, 1, 0}, {-SP, 0, CP});
    const FMatrix3 Yaw = FromColumns({CY, SY, 0}, {-SY, CY, 0}, {0, 0, 1});
    const FMatrix3 Roll = FromColumns({1, 0, 0}, {0, CR, -SR}, {0, SR, CR});
    return Multiply(Yaw, Multiply(Pitch, Roll));
}
} // namespace ReferenceRotation
