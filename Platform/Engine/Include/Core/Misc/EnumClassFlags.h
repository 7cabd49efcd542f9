// Stand-in for the engine's Misc/EnumClassFlags.h: bitwise operators for flag enumerations.
#pragma once

#include <type_traits>

// The macro expands to inline free operator functions for Enum. It therefore belongs at namespace
// scope, once per enum, after the enum is declared. Each operator casts both sides to the
// underlying type, combines them and casts back. operator! is true when no bit is set, so !(Flags
// & EFoo::A) tests for a missing flag. operator~ flips every bit of the underlying type, including
// bits no enumerator uses, so its result is for masking with & and not for comparing.
#define ENUM_CLASS_FLAGS(Enum)                                                                                         \
    inline constexpr Enum& operator|=(Enum& Lhs, Enum Rhs)                                                             \
    {                                                                                                                  \
        return Lhs = (Enum)((std::underlying_type_t<Enum>)Lhs | (std::underlying_type_t<Enum>)Rhs);                    \
    }                                                                                                                  \
    inline constexpr Enum& operator&=(Enum& Lhs, Enum Rhs)                                                             \
    {                                                                                                                  \
        return Lhs = (Enum)((std::underlying_type_t<Enum>)Lhs & (std::underlying_type_t<Enum>)Rhs);                    \
    }                                                                                                                  \
    inline constexpr Enum& operator^=(Enum& Lhs, Enum Rhs)                                                             \
    {                                                                                                                  \
        return Lhs = (Enum)((std::underlying_type_t<Enum>)Lhs ^ (std::underlying_type_t<Enum>)Rhs);                    \
    }                                                                                                                  \
    inline constexpr Enum operator|(Enum Lhs, Enum Rhs)                                                                \
    {                                                                                                                  \
        return (Enum)((std::underlying_type_t<Enum>)Lhs | (std::underlying_type_t<Enum>)Rhs);                          \
    }                                                                                                                  \
    inline constexpr Enum operator&(Enum Lhs, Enum Rhs)                                                                \
    {                                                                                                                  \
        return (Enum)((std::underlying_type_t<Enum>)Lhs & (std::underlying_type_t<Enum>)Rhs);                          \
    }                                                                                                                  \
    inline constexpr Enum operator^(Enum Lhs, Enum Rhs)                                                                \
    {                                                                                                                  \
        return (Enum)((std::underlying_type_t<Enum>)Lhs ^ (std::underlying_type_t<Enum>)Rhs);                          \
    }                                                                                                                  \
    inline constexpr bool operator!(Enum E) { return !(std::underlying_type_t<Enum>)E; }                               \
    inline constexpr Enum operator~(Enum E) { return (Enum) ~(std::underlying_type_t<Enum>)E; }

// This is true only when every bit of Contains is also in Flags. With Flags 0b101, Contains 0b100
// gives 0b100 == 0b100, which is true, while Contains 0b110 gives 0b100 != 0b110, which is false.
// A Contains of zero is always true.
template <typename Enum>
constexpr bool EnumHasAllFlags(Enum Flags, Enum Contains)
{
    using T = std::underlying_type_t<Enum>;
    return ((T)Flags & (T)Contains) == (T)Contains;
}

// This is true when at least one bit is shared. With Flags 0b101 and Contains 0b110, the AND is
// 0b100, which is nonzero, so the result is true. A Contains of zero is always false.
template <typename Enum>
constexpr bool EnumHasAnyFlags(Enum Flags, Enum Contains)
{
    using T = std::underlying_type_t<Enum>;
    return ((T)Flags & (T)Contains) != 0;
}

// The underlying type is cast directly, so this works even for enums that never used
// ENUM_CLASS_FLAGS.
template <typename Enum>
void EnumAddFlags(Enum& Flags, Enum FlagsToAdd)
{
    using T = std::underlying_type_t<Enum>;
    Flags = (Enum)((T)Flags | (T)FlagsToAdd);
}

// Bits are cleared by ANDing with the complement. With Flags 0b111, removing 0b010 leaves 0b101,
// and removing bits that are not set changes nothing.
template <typename Enum>
void EnumRemoveFlags(Enum& Flags, Enum FlagsToRemove)
{
    using T = std::underlying_type_t<Enum>;
    Flags = (Enum)((T)Flags & ~(T)FlagsToRemove);
}
