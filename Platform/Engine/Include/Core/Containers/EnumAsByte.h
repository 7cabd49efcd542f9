// Stand-in for the engine's Containers/EnumAsByte.h: an enum stored in one byte.
#pragma once

#include "CoreTypes.h"

#include <type_traits>

// Holds an enum value cut down to one uint8, so only enumerators from 0 to 255 survive a round
// trip unchanged.
template <class InEnumType>
class TEnumAsByte
{
public:
    typedef InEnumType EnumType;

    TEnumAsByte() = default;
    TEnumAsByte(EnumType InValue) : Value(static_cast<uint8>(InValue)) {}
    // Explicit, so a plain int never converts silently; only the low byte is kept, so 300 is
    // stored as 44.
    explicit TEnumAsByte(int32 InValue) : Value(static_cast<uint8>(InValue)) {}
    explicit TEnumAsByte(uint8 InValue) : Value(InValue) {}

    TEnumAsByte& operator=(EnumType InValue)
    {
        Value = static_cast<uint8>(InValue);
        return *this;
    }
    // Casts the stored byte back to the enum before comparing, so a value cut down on the way in
    // compares as its low byte.
    bool operator==(EnumType InValue) const { return static_cast<EnumType>(Value) == InValue; }
    bool operator==(TEnumAsByte InValue) const { return Value == InValue.Value; }
    bool operator!=(EnumType InValue) const { return !(*this == InValue); }
    bool operator!=(TEnumAsByte InValue) const { return Value != InValue.Value; }

    // The implicit conversion lets the wrapper appear directly in a switch or in enum comparisons.
    operator EnumType() const { return static_cast<EnumType>(Value); }
    EnumType GetValue() const { return static_cast<EnumType>(Value); }
    uint8 GetIntValue() const { return Value; }

private:
    uint8 Value = 0;
};

// The hash is the raw byte, so wrappers that are equal under operator== always hash alike.
template <class T>
uint32 GetTypeHash(const TEnumAsByte<T>& Enum)
{
    return Enum.GetIntValue();
}
