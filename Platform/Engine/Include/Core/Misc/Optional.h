// Stand-in for the engine's Misc/Optional.h.
#pragma once

#include "CoreTypes.h"

#include <optional>

// The value is held inside a std::optional in this object, so setting it never allocates on the
// heap.
template <typename OptionalType>
class TOptional
{
public:
    TOptional() = default;
    TOptional(const OptionalType& InValue) : Value(InValue) {}
    TOptional(OptionalType&& InValue) : Value(static_cast<OptionalType&&>(InValue)) {}

    bool IsSet() const { return Value.has_value(); }
    explicit operator bool() const { return IsSet(); }
    const OptionalType& GetValue() const
    {
        // Reading an unset optional fails this check. Test IsSet first, or use Get with a default.
        check(IsSet());
        return *Value;
    }
    OptionalType& GetValue()
    {
        check(IsSet());
        return *Value;
    }
    // This returns a reference to DefaultValue itself when unset, so a temporary default must not
    // be held past the full expression.
    const OptionalType& Get(const OptionalType& DefaultValue) const { return IsSet() ? *Value : DefaultValue; }
    template <typename... ArgTypes>
    OptionalType& Emplace(ArgTypes&&... Args)
    {
        // Any current value is destroyed before the new one is built in place from Args, and a
        // reference to the new value is returned.
        return Value.emplace(static_cast<ArgTypes&&>(Args)...);
    }
    void Reset() { Value.reset(); }
    const OptionalType* operator->() const { return &GetValue(); }
    OptionalType* operator->() { return &GetValue(); }
    const OptionalType& operator*() const { return GetValue(); }
    OptionalType& operator*() { return GetValue(); }

    // Two unset optionals are equal and a set one never equals an unset one. When both are set,
    // their values are compared with ==.
    bool operator==(const TOptional& Other) const { return Value == Other.Value; }
    bool operator!=(const TOptional& Other) const { return !(*this == Other); }

private:
    std::optional<OptionalType> Value;
};
