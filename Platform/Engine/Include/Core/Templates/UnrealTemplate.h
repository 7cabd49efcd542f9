// Stand-in for the engine's Templates/UnrealTemplate.h: move helpers and small utilities.
#pragma once

#include "CoreTypes.h"

#include <type_traits>
#include <utility>

template <typename T>
FORCEINLINE std::remove_reference_t<T>&& MoveTemp(T&& Obj)
{
    return static_cast<std::remove_reference_t<T>&&>(Obj);
}

template <typename T>
FORCEINLINE T&& Forward(std::remove_reference_t<T>& Obj)
{
    return static_cast<T&&>(Obj);
}

template <typename T>
FORCEINLINE void Swap(T& A, T& B)
{
    T Tmp = MoveTemp(A);
    A = MoveTemp(B);
    B = MoveTemp(Tmp);
}

template <typename T, std::size_t N>
constexpr std::size_t GetArrayCountHelper(T (&)[N])
{
    return N;
}
#define UE_ARRAY_COUNT(Array) (GetArrayCountHelper(Array))
#define ARRAY_COUNT(Array) UE_ARRAY_COUNT(Array)

enum { INDEX_NONE = -1 };

namespace ESearchCase
{
enum Type
{
    CaseSensitive,
    IgnoreCase,
};
}

namespace ESearchDir
{
enum Type
{
    FromStart,
    FromEnd,
};
}

// Engine-style "no init" tag for constructors that leave members uninitialised.
enum ENoInit { NoInit };
enum EForceInit { ForceInit, ForceInitToZero };
