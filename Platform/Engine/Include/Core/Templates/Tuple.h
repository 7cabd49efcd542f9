// Stand-in for the engine's Templates/Tuple.h: TPair with Key and Value, TTuple.
#pragma once

#include "CoreTypes.h"
#include "Templates/TypeHash.h"

#include <tuple>

// Key and Value are public fields; the forwarding constructor moves rvalue arguments and copies
// lvalues.
template <typename KeyType, typename ValueType>
struct TPair
{
    KeyType Key;
    ValueType Value;

    TPair() = default;
    template <typename K, typename V>
    TPair(K&& InKey, V&& InValue) : Key(static_cast<K&&>(InKey)), Value(static_cast<V&&>(InValue))
    {
    }

    // Equal only when both Key and Value compare equal.
    bool operator==(const TPair& Other) const { return Key == Other.Key && Value == Other.Value; }
    bool operator!=(const TPair& Other) const { return !(*this == Other); }
};

template <typename... Types>
using TTuple = std::tuple<Types...>;

// std::make_tuple decays its arguments, so the tuple stores values rather than references.
template <typename... Types>
auto MakeTuple(Types&&... Args)
{
    return std::make_tuple(static_cast<Types&&>(Args)...);
}
