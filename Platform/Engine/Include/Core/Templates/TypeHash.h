// Stand-in for the engine's Templates/TypeHash.h: GetTypeHash for built-in types.
#pragma once

#include "CoreTypes.h"

#include <cstring>
#include <type_traits>

// Mixes C into A through a fixed series of subtract, xor and shift rounds; the result depends on
// argument order, so HashCombine(A, C) and HashCombine(C, A) generally differ.
inline uint32 HashCombine(uint32 A, uint32 C)
{
    uint32 B = 0x9e3779b9;
    A += B;
    A -= B; A -= C; A ^= (C >> 13);
    B -= C; B -= A; B ^= (A << 8);
    C -= A; C -= B; C ^= (B >> 13);
    A -= B; A -= C; A ^= (C >> 12);
    B -= C; B -= A; B ^= (A << 16);
    C -= A; C -= B; C ^= (B >> 5);
    A -= B; A -= C; A ^= (C >> 3);
    B -= C; B -= A; B ^= (A << 10);
    C -= A; C -= B; C ^= (B >> 15);
    return C;
}

inline uint32 GetTypeHash(uint8 V) { return V; }
// Negative values sign-extend: int8 -1 hashes to 0xFFFFFFFF.
inline uint32 GetTypeHash(int8 V) { return static_cast<uint32>(V); }
inline uint32 GetTypeHash(uint16 V) { return V; }
inline uint32 GetTypeHash(int16 V) { return static_cast<uint32>(V); }
inline uint32 GetTypeHash(uint32 V) { return V; }
inline uint32 GetTypeHash(int32 V) { return static_cast<uint32>(V); }
// Folds the high half in with a factor of 23: V = 0x100000002 gives 2 + 1 * 23 = 25.
inline uint32 GetTypeHash(uint64 V) { return static_cast<uint32>(V) + (static_cast<uint32>(V >> 32) * 23); }
inline uint32 GetTypeHash(int64 V) { return GetTypeHash(static_cast<uint64>(V)); }
inline uint32 GetTypeHash(char16_t V) { return V; }
// Hashes the bit pattern, copied with memcpy rather than read through a cast pointer.
inline uint32 GetTypeHash(float V)
{
    uint32 Bits;
    std::memcpy(&Bits, &V, sizeof(Bits));
    return Bits;
}
inline uint32 GetTypeHash(double V) { uint64 Bits; std::memcpy(&Bits, &V, sizeof(Bits)); return GetTypeHash(Bits); }
// Hashes the address, not the pointee.
inline uint32 GetTypeHash(const void* P) { return GetTypeHash(reinterpret_cast<UPTRINT>(P)); }

// Enums go to the overload for their underlying integer type.
template <typename EnumType, typename = std::enable_if_t<std::is_enum_v<EnumType>>>
inline uint32 GetTypeHash(EnumType E)
{
    return GetTypeHash(static_cast<std::underlying_type_t<EnumType>>(E));
}
