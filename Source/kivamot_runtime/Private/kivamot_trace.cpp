#include "kivamot_trace.h"

#include "Misc/CommandLine.h"
#include "Misc/CString.h"
#include "Misc/Parse.h"

#include <atomic>
#include <cstdarg>

namespace
{
// -1 until the command line was read, then 0 or 1. Two threads may read it at once; both store the
// same answer.
std::atomic<int32> TraceSwitch{-1};
}

bool IsKivamotTraceEnabled()
{
    int32 Switch = TraceSwitch.load(std::memory_order_relaxed);
    if (Switch < 0)
    {
        Switch = FParse::Param(FCommandLine::Get(), TEXT("KivamotTrace")) ? 1 : 0;
        TraceSwitch.store(Switch, std::memory_order_relaxed);
    }
    return Switch == 1;
}

void TraceEventImpl(const TCHAR* Format, ...)
{
    if (!IsKivamotTraceEnabled())
    {
        return;
    }
    TCHAR Buffer[1024];
    va_list Args;
    va_start(Args, Format);
    FCString::GetVarArgs(Buffer, UE_ARRAY_COUNT(Buffer), Format, Args); // longer text is cut
    va_end(Args);
    UE_LOG(LogTemp, Warning, TEXT("[RTrace] %s"), Buffer);
}
