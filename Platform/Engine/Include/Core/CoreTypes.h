// Stand-in for the engine's CoreTypes.h.
#pragma once

#include "HAL/Platform.h"

#define check(expr) do { if (!(expr)) { ::UE::Private::CheckFailed(#expr, __FILE__, __LINE__); } } while (0)
#define checkf(expr, ...) check(expr)
#define ensure(expr) (!!(expr))
#define ensureMsgf(expr, ...) (!!(expr))
#define verify(expr) check(expr)
#define checkNoEntry() check(false)
// A code path that is declared but not written yet: fails as loudly as a broken check.
#define unimplemented() check(!"Unimplemented function called")
// Compiled out of development builds, as in the engine: the expression is not evaluated.
#define checkSlow(expr) do { } while (0)
#define ensureAlways(expr) ::UE::Private::EnsureResult(!!(expr))

namespace UE::Private
{
[[noreturn]] ENGINE_API void CheckFailed(const char* Expr, const char* File, int Line);
// A call, so that an ensure used as a statement is not an expression without effect.
inline bool EnsureResult(bool bValue) { return bValue; }
}
