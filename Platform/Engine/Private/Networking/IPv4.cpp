/*
 * Defines fixed IPv4 addresses and endpoints and converts them to and from dotted-decimal text; an
 * endpoint adds a port after a colon.
 */
#include "Interfaces/IPv4/IPv4Address.h"
#include "Interfaces/IPv4/IPv4Endpoint.h"

const FIPv4Address FIPv4Address::Any(0, 0, 0, 0);
const FIPv4Address FIPv4Address::InternalLoopback(127, 0, 0, 1);
const FIPv4Endpoint FIPv4Endpoint::Any(FIPv4Address(0, 0, 0, 0), 0);

FString FIPv4Address::ToString() const
{
    return FString::Printf(TEXT("%d.%d.%d.%d"), int32(A), int32(B), int32(C), int32(D));
}

bool FIPv4Address::Parse(const FString& AddressString, FIPv4Address& OutAddress)
{
    TArray<FString> Parts;
    // Exactly four dot-separated parts are required, so three or five parts fail.
    if (AddressString.ParseIntoArray(Parts, TEXT("."), false) != 4)
    {
        return false;
    }
    int32 Octets[4];
    for (int32 i = 0; i < 4; ++i)
    {
        Octets[i] = FCString::Atoi(*Parts[i]);
        if (Octets[i] < 0 || Octets[i] > 255)
        {
            return false;
        }
    }
    OutAddress = FIPv4Address(uint8(Octets[0]), uint8(Octets[1]), uint8(Octets[2]), uint8(Octets[3]));
    return true;
}

FString FIPv4Endpoint::ToString() const { return FString::Printf(TEXT("%s:%d"), *Address.ToString(), int32(Port)); }

bool FIPv4Endpoint::Parse(const FString& EndpointString, FIPv4Endpoint& OutEndpoint)
{
    TArray<FString> Parts;
    if (EndpointString.ParseIntoArray(Parts, TEXT(":"), false) != 2)
    {
        return false;
    }
    FIPv4Address Address;
    if (!FIPv4Address::Parse(Parts[0], Address))
    {
        return false;
    }
    // Assigned only after the address parses, so any failed parse leaves OutEndpoint unchanged.
    OutEndpoint.Address = Address;
    // The port is narrowed to 16 bits: 8080 stays 8080, while 70000 becomes 4464.
    OutEndpoint.Port = static_cast<uint16>(FCString::Atoi(*Parts[1]));
    return true;
}
