// Stand-in for the engine's Math/Transform.h: FTransform, scale then rotation then translation.
#pragma once

#include "HAL/Platform.h"
#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/UnrealMathUtility.h"
#include "Math/Vector.h"

// A point P maps to Rotation * (Scale3D * P) + Translation. A * B applies A first, then B, so a
// child's component-space transform is its local transform * its parent's component-space one.
// Composition is exact for uniform scale; a non-uniform scale under a rotation has no exact
// product in this form, as in the engine.
struct FTransform
{
protected:
    FQuat Rotation;
    FVector Translation;
    FVector Scale3D;

public:
    static ENGINE_API const FTransform Identity;

    constexpr FTransform() : Rotation(0.f, 0.f, 0.f, 1.f), Translation(0.f, 0.f, 0.f), Scale3D(1.f, 1.f, 1.f) {}
    constexpr explicit FTransform(const FVector& InTranslation) : Rotation(0.f, 0.f, 0.f, 1.f), Translation(InTranslation), Scale3D(1.f, 1.f, 1.f) {}
    constexpr FTransform(const FQuat& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector(1.f, 1.f, 1.f))
        : Rotation(InRotation), Translation(InTranslation), Scale3D(InScale3D)
    {
    }
    FTransform(const FRotator& InRotation, const FVector& InTranslation, const FVector& InScale3D = FVector(1.f, 1.f, 1.f))
        : Rotation(InRotation.Quaternion()), Translation(InTranslation), Scale3D(InScale3D)
    {
    }

    const FQuat& GetRotation() const { return Rotation; }
    void SetRotation(const FQuat& NewRotation) { Rotation = NewRotation; }
    const FVector& GetTranslation() const { return Translation; }
    void SetTranslation(const FVector& NewTranslation) { Translation = NewTranslation; }
    const FVector& GetLocation() const { return Translation; }
    void SetLocation(const FVector& NewLocation) { Translation = NewLocation; }
    const FVector& GetScale3D() const { return Scale3D; }
    void SetScale3D(const FVector& NewScale3D) { Scale3D = NewScale3D; }
    FRotator Rotator() const { return Rotation.Rotator(); }
    void SetIdentity() { *this = FTransform(); }

    FVector TransformPosition(const FVector& V) const { return Rotation.RotateVector(Scale3D * V) + Translation; }
    FVector TransformPositionNoScale(const FVector& V) const { return Rotation.RotateVector(V) + Translation; }
    FVector TransformVector(const FVector& V) const { return Rotation.RotateVector(Scale3D * V); }
    FVector TransformVectorNoScale(const FVector& V) const { return Rotation.RotateVector(V); }
    // A zero scale component maps back to 0 on that axis rather than to infinity.
    FVector InverseTransformPosition(const FVector& V) const
    {
        return Rotation.UnrotateVector(V - Translation) * GetSafeScaleReciprocal(Scale3D);
    }
    FVector InverseTransformPositionNoScale(const FVector& V) const { return Rotation.UnrotateVector(V - Translation); }
    FVector InverseTransformVector(const FVector& V) const { return Rotation.UnrotateVector(V) * GetSafeScaleReciprocal(Scale3D); }
    FVector InverseTransformVectorNoScale(const FVector& V) const { return Rotation.UnrotateVector(V); }
    // Q expressed in this transform's parent space: Q first, then this rotation.
    FQuat TransformRotation(const FQuat& Q) const { return Rotation * Q; }
    FQuat InverseTransformRotation(const FQuat& Q) const { return Rotation.Inverse() * Q; }

    FTransform operator*(const FTransform& Other) const
    {
        return FTransform(Other.Rotation * Rotation, Other.Rotation.RotateVector(Other.Scale3D * Translation) + Other.Translation,
                          Scale3D * Other.Scale3D);
    }
    FTransform& operator*=(const FTransform& Other)
    {
        *this = *this * Other;
        return *this;
    }

    FTransform Inverse() const
    {
        const FQuat InvRotation = Rotation.Inverse();
        const FVector InvScale3D = GetSafeScaleReciprocal(Scale3D);
        return FTransform(InvRotation, InvRotation.RotateVector(InvScale3D * -Translation), InvScale3D);
    }

    // The transform R with R * Other == *this: this transform seen from Other's space.
    FTransform GetRelativeTransform(const FTransform& Other) const
    {
        const FQuat InvOtherRotation = Other.Rotation.Inverse();
        const FVector InvOtherScale = GetSafeScaleReciprocal(Other.Scale3D);
        return FTransform(InvOtherRotation * Rotation, InvOtherRotation.RotateVector(Translation - Other.Translation) * InvOtherScale,
                          Scale3D * InvOtherScale);
    }

    void SetToRelativeTransform(const FTransform& ParentTransform) { *this = GetRelativeTransform(ParentTransform); }

    // Moves this towards OtherAtom by Alpha, as Blend(*this, OtherAtom, Alpha).
    void BlendWith(const FTransform& OtherAtom, float Alpha) { Blend(FTransform(*this), OtherAtom, Alpha); }

    // Rotations compare as rotations (q and -q are equal).
    bool Equals(const FTransform& Other, float Tolerance = KINDA_SMALL_NUMBER) const
    {
        return Rotation.Equals(Other.Rotation, Tolerance) && Translation.Equals(Other.Translation, Tolerance) &&
               Scale3D.Equals(Other.Scale3D, Tolerance);
    }

    void NormalizeRotation() { Rotation.Normalize(); }
    bool IsRotationNormalized() const { return Rotation.IsNormalized(); }
    bool ContainsNaN() const { return Rotation.ContainsNaN() || Translation.ContainsNaN() || Scale3D.ContainsNaN(); }

    // Sets this to the blend of Atom1 (Alpha 0) and Atom2 (Alpha 1): translation and scale
    // linearly, rotation along the shorter arc, normalised.
    ENGINE_API void Blend(const FTransform& Atom1, const FTransform& Atom2, float Alpha);

    static FVector GetSafeScaleReciprocal(const FVector& InScale, float Tolerance = SMALL_NUMBER)
    {
        return FVector(FMath::Abs(InScale.X) <= Tolerance ? 0.f : 1.f / InScale.X, FMath::Abs(InScale.Y) <= Tolerance ? 0.f : 1.f / InScale.Y,
                       FMath::Abs(InScale.Z) <= Tolerance ? 0.f : 1.f / InScale.Z);
    }
};
