// Opt-in event trace for timing investigations: short "[RTrace] t=..." lines in the engine log, on
// only when the editor was started with -KivamotTrace. Callable from any thread.
#pragma once

#include "CoreMinimal.h"

#include <type_traits>

// Formats with the engine's printf rules (%s takes a TCHAR*) into at most 1024 characters.
KIVAMOT_RUNTIME_API void TraceEventImpl(const TCHAR* Format, ...);

// Whether -KivamotTrace was on the command line; read once per process, on the first call.
KIVAMOT_RUNTIME_API bool IsKivamotTraceEnabled();

template <typename... Types>
void TraceEvent(const TCHAR* Format, Types... Args)
{
    static_assert((std::is_trivially_copyable_v<Types> && ...), "TraceEvent arguments must be plain values: pass *Str for an FString");
    if (IsKivamotTraceEnabled())
    {
        TraceEventImpl(Format, Args...);
    }
}
