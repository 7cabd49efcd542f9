/*
 * Provides one shared random generator guarded by a mutex, plus helpers that move a vector,
 * rotator or quaternion toward a target by a clamped fraction each step.
 */
#include "Math/UnrealMathUtility.h"

#include "Math/Quat.h"
#include "Math/Rotator.h"
#include "Math/Vector.h"

#include <mutex>
#include <random>

namespace
{
// Function-local so that a draw from another library's static initialiser finds it constructed.
struct FRandomState
{
    std::mutex Mutex;
    std::mt19937 Generator;
};

FRandomState& GetRandomState()
{
    static FRandomState State;
    return State;
}
} // namespace

void FMath::RandInit(int32 Seed)
{
    FRandomState& State = GetRandomState();
    std::lock_guard<std::mutex> Lock(State.Mutex);
    // Reseeding makes every later draw, from any thread, follow the sequence for that seed.
    State.Generator.seed(static_cast<uint32>(Seed));
}

float FMath::FRand()
{
    FRandomState& State = GetRandomState();
    uint32 Bits;
    {
        std::lock_guard<std::mutex> Lock(State.Mutex);
        Bits = State.Generator();
    }
    // 24 random bits fill a float mantissa exactly, so the result never rounds up to 1.
    return static_cast<float>(Bits >> 8) * (1.f / 16777216.f);
}

int32 FMath::RandRange(int32 Min, int32 Max)
{
    // An empty or reversed range yields Min without drawing. Otherwise both ends are possible, so
    // RandRange(1, 3) can return 1, 2 or 3.
    if (Max <= Min)
    {
        return Min;
    }
    FRandomState& State = GetRandomState();
    // The distribution is built before the lock is taken; only the draw from the shared generator
    // happens under it.
    std::uniform_int_distribution<int32> Distribution(Min, Max);
    std::lock_guard<std::mutex> Lock(State.Mutex);
    return Distribution(State.Generator);
}

float FMath::RandRange(float InMin, float InMax)
{
    return FRandRange(InMin, InMax);
}

float FMath::FRandRange(float InMin, float InMax)
{
    // Maps a draw from [0, 1) onto the span starting at InMin. Swapped bounds also work, giving
    // values counted down from InMin.
    return InMin + (InMax - InMin) * FRand();
}

FVector FMath::VInterpTo(const FVector& Current, const FVector& Target, float DeltaTime, float InterpSpeed)
{
    if (InterpSpeed <= 0.f)
    {
        return Target;
    }
    const FVector Dist = Target - Current;
    if (Dist.SizeSquared() < KINDA_SMALL_NUMBER)
    {
        return Target;
    }
    // The step fraction is DeltaTime times speed, capped at 1 so a long frame lands on the target
    // instead of passing it; 0.016 s at speed 5 moves 8 percent of the gap.
    return Current + Dist * Clamp(DeltaTime * InterpSpeed, 0.f, 1.f);
}

FRotator FMath::RInterpTo(const FRotator& Current, const FRotator& Target, float DeltaTime, float InterpSpeed)
{
    if (InterpSpeed <= 0.f)
    {
        return Target;
    }
    // Normalizing the difference takes the short way round: going from Yaw 170 to Yaw -170 gives a
    // delta of 20 degrees, not -340.
    const FRotator Delta = (Target - Current).GetNormalized();
    if (Delta.IsNearlyZero())
    {
        return Target;
    }
    return (Current + Delta * Clamp(DeltaTime * InterpSpeed, 0.f, 1.f)).GetNormalized();
}

FQuat FMath::QInterpTo(const FQuat& Current, const FQuat& Target, float DeltaTime, float InterpSpeed)
{
    if (InterpSpeed <= 0.f)
    {
        return Target;
    }
    if (Current.Equals(Target))
    {
        return Target;
    }
    return FQuat::Slerp(Current, Target, Clamp(InterpSpeed * DeltaTime, 0.f, 1.f));
}
