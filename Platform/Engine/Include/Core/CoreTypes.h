// Stand-in for the engine's CoreTypes.h.
#pragma once

#include "HAL/Platform.h"

#define check(expr) do { if (!(expr)) { ::UE::Private::CheckFailed(#expr, __FILE__, __LINE__); } } while (0)
#define checkf(expr, ...) check(expr)
#define ensure(expr) (!!(expr))
#define ensureMsgf(expr, ...) (!!(expr))
#define verify(expr) check(expr)
#define checkNoEntry() check(false)

namespace UE::Private
{
[[noreturn]] ENGINE_API void CheckFailed(const char* Expr, const char* File, int Line);
}
