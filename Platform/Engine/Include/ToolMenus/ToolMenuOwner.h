// Stand-in for the engine's ToolMenus ToolMenuOwner.h: who added a menu entry, so that it can take all
// of its entries away at once (UToolMenus::UnregisterOwner).
#pragma once

#include "CoreMinimal.h"

struct FToolMenuOwner
{
    FToolMenuOwner() = default;
    FToolMenuOwner(const void* InPointer) : Value(reinterpret_cast<UPTRINT>(InPointer)), ValueType(EValueType::Pointer) {}
    FToolMenuOwner(const FName InName) : Value(static_cast<UPTRINT>(GetTypeHash(InName))), Name(InName), ValueType(EValueType::Name) {}

    bool IsSet() const { return ValueType != EValueType::None; }
    bool operator==(const FToolMenuOwner& Other) const
    {
        return ValueType == Other.ValueType && Value == Other.Value && Name == Other.Name;
    }
    bool operator!=(const FToolMenuOwner& Other) const { return !(*this == Other); }

private:
    enum class EValueType : uint8
    {
        None,
        Pointer,
        Name,
    };
    UPTRINT Value = 0;
    FName Name;
    EValueType ValueType = EValueType::None;
};

// While it lives, entries added to menus belong to InOwner.
struct TOOLMENUS_API FToolMenuOwnerScoped
{
    FToolMenuOwnerScoped(const FToolMenuOwner InOwner);
    ~FToolMenuOwnerScoped();
    FToolMenuOwnerScoped(const FToolMenuOwnerScoped&) = delete;
    FToolMenuOwnerScoped& operator=(const FToolMenuOwnerScoped&) = delete;

    FToolMenuOwner GetOwner() const { return Owner; }

private:
    FToolMenuOwner Owner;
};
