// Stand-in for the engine's Networking Interfaces/IPv4/IPv4Address.h: an IPv4 address.
#pragma once

#include "CoreMinimal.h"

struct NETWORKING_API FIPv4Address
{
    uint8 A = 0;
    uint8 B = 0;
    uint8 C = 0;
    uint8 D = 0;

    FIPv4Address() = default;
    FIPv4Address(uint8 InA, uint8 InB, uint8 InC, uint8 InD) : A(InA), B(InB), C(InC), D(InD) {}

    bool operator==(const FIPv4Address& Other) const { return A == Other.A && B == Other.B && C == Other.C && D == Other.D; }
    bool operator!=(const FIPv4Address& Other) const { return !(*this == Other); }
    FString ToString() const;

    // Four dot-separated numbers, each 0 to 255 (read as the engine's Atoi reads them).
    static bool Parse(const FString& AddressString, FIPv4Address& OutAddress);

    static const FIPv4Address Any;
    static const FIPv4Address InternalLoopback;
};
