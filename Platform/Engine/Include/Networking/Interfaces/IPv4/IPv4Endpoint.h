// Stand-in for the engine's Networking Interfaces/IPv4/IPv4Endpoint.h: an IPv4 address and port.
#pragma once

#include "CoreMinimal.h"
#include "Interfaces/IPv4/IPv4Address.h"

struct NETWORKING_API FIPv4Endpoint
{
    FIPv4Address Address;
    uint16 Port = 0;

    FIPv4Endpoint() = default;
    FIPv4Endpoint(const FIPv4Address& InAddress, uint16 InPort) : Address(InAddress), Port(InPort) {}

    FString ToString() const;
    // "a.b.c.d:port": exactly one colon, an address Parse accepts, and the port as Atoi reads it
    // (narrowed to 16 bits, as in the engine).
    static bool Parse(const FString& EndpointString, FIPv4Endpoint& OutEndpoint);

    static const FIPv4Endpoint Any;
};
