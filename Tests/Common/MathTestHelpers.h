// Tolerance assertions for the engine math types, shared by every suite.
//
//   EXPECT_VECTOR_NEAR(A, B, Tol)     every component within Tol
//   EXPECT_QUAT_NEAR(A, B, Tol)       every component within Tol: q and -q are NOT equal here
//   EXPECT_ROTATION_NEAR(A, B, Tol)   same rotation: A within Tol of B or of -B
//   EXPECT_ROTATOR_NEAR(A, B, Tol)    each angle within Tol degrees, modulo 360
//   EXPECT_TRANSFORM_NEAR(A, B, Tol)  rotation as EXPECT_ROTATION_NEAR, translation and scale per component
//
// The comparisons are written out here rather than calling the types' own Equals, so that a
// fault in Equals cannot hide a fault elsewhere.
#pragma once

#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Transform.h"
#include "Math/Vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <ostream>
#include <sstream>
#include <string>

// GoogleTest finds these by argument-dependent lookup when it prints a value.
inline void PrintTo(const FVector& V, std::ostream* Os)
{
    *Os << std::setprecision(9) << "(X=" << V.X << ", Y=" << V.Y << ", Z=" << V.Z << ")";
}

inline void PrintTo(const FQuat& Q, std::ostream* Os)
{
    *Os << std::setprecision(9) << "(X=" << Q.X << ", Y=" << Q.Y << ", Z=" << Q.Z << ", W=" << Q.W << ")";
}

inline void PrintTo(const FRotator& R, std::ostream* Os)
{
    *Os << std::setprecision(9) << "(Pitch=" << R.Pitch << ", Yaw=" << R.Yaw << ", Roll=" << R.Roll << ")";
}

inline void PrintTo(const FTransform& T, std::ostream* Os)
{
    *Os << "{Rotation=";
    PrintTo(T.GetRotation(), Os);
    *Os << ", Translation=";
    PrintTo(T.GetTranslation(), Os);
    *Os << ", Scale3D=";
    PrintTo(T.GetScale3D(), Os);
    *Os << "}";
}

namespace MathTestHelpers
{
template <typename T>
std::string Describe(const T& Value)
{
    std::ostringstream Os;
    PrintTo(Value, &Os);
    return Os.str();
}

// False for NaN, so a NaN never passes as near.
inline bool Near(float A, float B, float Tolerance)
{
    return std::fabs(A - B) <= Tolerance;
}

inline bool VectorsNear(const FVector& A, const FVector& B, float Tolerance)
{
    return Near(A.X, B.X, Tolerance) && Near(A.Y, B.Y, Tolerance) && Near(A.Z, B.Z, Tolerance);
}

inline bool QuatsNear(const FQuat& A, const FQuat& B, float Tolerance)
{
    return Near(A.X, B.X, Tolerance) && Near(A.Y, B.Y, Tolerance) && Near(A.Z, B.Z, Tolerance) && Near(A.W, B.W, Tolerance);
}

inline bool RotationsNear(const FQuat& A, const FQuat& B, float Tolerance)
{
    return QuatsNear(A, B, Tolerance) || QuatsNear(A, FQuat(-B.X, -B.Y, -B.Z, -B.W), Tolerance);
}

// Difference of two angles in degrees, brought into [-180, 180].
inline float AngleDifference(float A, float B)
{
    return static_cast<float>(std::remainder(static_cast<double>(A) - static_cast<double>(B), 360.0));
}

template <typename T>
::testing::AssertionResult Report(bool bPassed, const char* AExpr, const char* BExpr, const char* TolExpr, const T& A, const T& B,
                                  float Tolerance, const char* Rule)
{
    if (bPassed)
    {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << AExpr << " and " << BExpr << " differ by more than " << TolExpr << " (" << Tolerance
                                         << ") " << Rule << "\n  " << AExpr << " = " << Describe(A) << "\n  " << BExpr << " = "
                                         << Describe(B);
}

inline ::testing::AssertionResult VectorNear(const char* AExpr, const char* BExpr, const char* TolExpr, const FVector& A, const FVector& B,
                                             float Tolerance)
{
    return Report(VectorsNear(A, B, Tolerance), AExpr, BExpr, TolExpr, A, B, Tolerance, "per component");
}

inline ::testing::AssertionResult QuatNear(const char* AExpr, const char* BExpr, const char* TolExpr, const FQuat& A, const FQuat& B,
                                           float Tolerance)
{
    return Report(QuatsNear(A, B, Tolerance), AExpr, BExpr, TolExpr, A, B, Tolerance, "per component");
}

inline ::testing::AssertionResult RotationNear(const char* AExpr, const char* BExpr, const char* TolExpr, const FQuat& A, const FQuat& B,
                                               float Tolerance)
{
    return Report(RotationsNear(A, B, Tolerance), AExpr, BExpr, TolExpr, A, B, Tolerance, "per component, with either sign");
}

inline ::testing::AssertionResult RotatorNear(const char* AExpr, const char* BExpr, const char* TolExpr, const FRotator& A,
                                              const FRotator& B, float Tolerance)
{
    const bool bPassed = std::fabs(AngleDifference(A.Pitch, B.Pitch)) <= Tolerance && std::fabs(AngleDifference(A.Yaw, B.Yaw)) <= Tolerance &&
                         std::fabs(AngleDifference(A.Roll, B.Roll)) <= Tolerance;
    return Report(bPassed, AExpr, BExpr, TolExpr, A, B, Tolerance, "in degrees, modulo 360");
}

inline ::testing::AssertionResult TransformNear(const char* AExpr, const char* BExpr, const char* TolExpr, const FTransform& A,
                                                const FTransform& B, float Tolerance)
{
    const bool bPassed = RotationsNear(A.GetRotation(), B.GetRotation(), Tolerance) &&
                         VectorsNear(A.GetTranslation(), B.GetTranslation(), Tolerance) && VectorsNear(A.GetScale3D(), B.GetScale3D(), Tolerance);
    return Report(bPassed, AExpr, BExpr, TolExpr, A, B, Tolerance, "(rotation with either sign)");
}
} // namespace MathTestHelpers

#define EXPECT_VECTOR_NEAR(A, B, Tolerance) EXPECT_PRED_FORMAT3(::MathTestHelpers::VectorNear, A, B, Tolerance)
#define EXPECT_QUAT_NEAR(A, B, Tolerance) EXPECT_PRED_FORMAT3(::MathTestHelpers::QuatNear, A, B, Tolerance)
#define EXPECT_ROTATION_NEAR(A, B, Tolerance) EXPECT_PRED_FORMAT3(::MathTestHelpers::RotationNear, A, B, Tolerance)
#define EXPECT_ROTATOR_NEAR(A, B, Tolerance) EXPECT_PRED_FORMAT3(::MathTestHelpers::RotatorNear, A, B, Tolerance)
#define EXPECT_TRANSFORM_NEAR(A, B, Tolerance) EXPECT_PRED_FORMAT3(::MathTestHelpers::TransformNear, A, B, Tolerance)
