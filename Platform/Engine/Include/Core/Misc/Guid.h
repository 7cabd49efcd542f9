// Stand-in for the engine's Misc/Guid.h.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

struct ENGINE_API FGuid
{
    uint32 A = 0, B = 0, C = 0, D = 0;

    FGuid() = default;
    FGuid(uint32 InA, uint32 InB, uint32 InC, uint32 InD) : A(InA), B(InB), C(InC), D(InD) {}

    static FGuid NewGuid();
    // A GUID is valid when at least one of its four words is nonzero. Invalidate returns it to the
    // state a default-constructed one has.
    bool IsValid() const { return (A | B | C | D) != 0; }
    void Invalidate() { A = B = C = D = 0; }
    // The string is 32 uppercase hex digits, eight per word, A first, with no separators.
    FString ToString() const { return FString::Printf(TEXT("%08X%08X%08X%08X"), A, B, C, D); }
    bool operator==(const FGuid& O) const { return A == O.A && B == O.B && C == O.C && D == O.D; }
    bool operator!=(const FGuid& O) const { return !(*this == O); }
    bool operator<(const FGuid& O) const
    {
        // GUIDs are ordered by A, then B, C and D, so they can key sorted containers.
        return A != O.A ? A < O.A : B != O.B ? B < O.B : C != O.C ? C < O.C : D < O.D;
    }
};

// The four words are hashed in pairs and the two pair hashes are combined, so every word affects
// the result.
inline uint32 GetTypeHash(const FGuid& G) { return HashCombine(HashCombine(G.A, G.B), HashCombine(G.C, G.D)); }
