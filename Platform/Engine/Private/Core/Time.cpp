#include "HAL/PlatformTime.h"
#include "StandIn/EngineTestHooks.h"

#include <atomic>
#include <chrono>

namespace
{
// The test clock is kept as nanoseconds in one atomic so a reader on another thread never sees a
// half-written value; INT64_MIN means "not set".
constexpr int64 ClockNotSet = INT64_MIN;
std::atomic<int64> TestClockNanos{ClockNotSet};
constexpr double PlatformSecondsBase = 16777216.0;

int64 MonotonicNanos()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}

double FPlatformTime::Seconds()
{
    const int64 Test = TestClockNanos.load(std::memory_order_acquire);
    if (Test != ClockNotSet)
    {
        // Divided, not multiplied by 1e-9 (which is inexact): a frozen time set from a decimal
        // number of seconds reads back as exactly that number, so tests can hit thresholds exactly.
        return static_cast<double>(Test) / 1e9;
    }
    return static_cast<double>(MonotonicNanos()) * 1e-9 + PlatformSecondsBase;
}

uint64 FPlatformTime::Cycles64() { return static_cast<uint64>(MonotonicNanos()); }
uint32 FPlatformTime::Cycles() { return static_cast<uint32>(Cycles64()); }
double FPlatformTime::GetSecondsPerCycle() { return 1e-9; }
double FPlatformTime::GetSecondsPerCycle64() { return 1e-9; }

namespace UE::StandIn
{
void SetTestClock(double Seconds) { TestClockNanos.store(static_cast<int64>(Seconds * 1e9 + 0.5), std::memory_order_release); }

void AdvanceTestClock(double DeltaSeconds)
{
    int64 Current = TestClockNanos.load();
    if (Current == ClockNotSet)
    {
        Current = static_cast<int64>((static_cast<double>(MonotonicNanos()) * 1e-9 + PlatformSecondsBase) * 1e9);
    }
    TestClockNanos.store(Current + static_cast<int64>(DeltaSeconds * 1e9 + (DeltaSeconds >= 0 ? 0.5 : -0.5)));
}

void ClearTestClock() { TestClockNanos.store(ClockNotSet); }
bool IsTestClockSet() { return TestClockNanos.load() != ClockNotSet; }
}
