// Stand-in for the engine's Templates/Casts.h: checked downcasts between object classes.
#pragma once

#include "CoreTypes.h"
#include "UObject/Object.h"

#include <type_traits>

// Src as a To, or null when Src is null or not a To.
template <class To, class From>
To* Cast(From* Src)
{
    return Src && Src->IsA(To::StaticClass()) ? static_cast<To*>(Src) : nullptr;
}

template <class To, class From>
const To* Cast(const From* Src)
{
    return Src && Src->IsA(To::StaticClass()) ? static_cast<const To*>(Src) : nullptr;
}

// Src as exactly a To (not a subclass), or null.
template <class To, class From>
To* ExactCast(From* Src)
{
    return Src && Src->GetClass() == To::StaticClass() ? static_cast<To*>(Src) : nullptr;
}

// Src as a To; a null or different object is a fatal error.
template <class To, class From>
To* CastChecked(From* Src)
{
    check(Src && Src->IsA(To::StaticClass()));
    return static_cast<To*>(Src);
}

template <class To, class From>
const To* CastChecked(const From* Src)
{
    check(Src && Src->IsA(To::StaticClass()));
    return static_cast<const To*>(Src);
}
