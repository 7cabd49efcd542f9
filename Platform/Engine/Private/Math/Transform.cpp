#include "Math/Transform.h"

// Constant-initialised, so static initialisers elsewhere in the library may use it.
const FTransform FTransform::Identity;

void FTransform::Blend(const FTransform& Atom1, const FTransform& Atom2, float Alpha)
{
    // Weights this close to an end copy that end exactly, so a settled blend reproduces its input.
    const float EndpointThreshold = 0.00001f;
    if (Alpha <= EndpointThreshold)
    {
        *this = Atom1;
    }
    else if (Alpha >= 1.f - EndpointThreshold)
    {
        *this = Atom2;
    }
    else
    {
        Rotation = FQuat::FastLerp(Atom1.Rotation, Atom2.Rotation, Alpha);
        Rotation.Normalize();
        Translation = FMath::Lerp(Atom1.Translation, Atom2.Translation, Alpha);
        Scale3D = FMath::Lerp(Atom1.Scale3D, Atom2.Scale3D, Alpha);
    }
}
