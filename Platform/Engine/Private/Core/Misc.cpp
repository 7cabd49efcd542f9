/*
 * Process-wide engine flags and small platform services: commandlet and exit-request flags,
 * game-thread identity, random GUIDs and calendar dates. FDateTime counts 100-nanosecond ticks
 * from 0001-01-01. The constructor and getters convert between that count and a civil date through
 * day counts relative to 1970-01-01, and ToString formats the fields with percent codes. The
 * UE::StandIn setters let test code set the flags directly.
 */
#include "CoreGlobals.h"
#include "HAL/PlatformMisc.h"
#include "Misc/CoreDelegates.h"
#include "Misc/DateTime.h"
#include "Misc/Guid.h"
#include "StandIn/EngineTestHooks.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <random>
#include <thread>

#if WITH_EDITORONLY_DATA
bool GIsEditor = true;
#endif
bool GIsRunningUnattendedScript = false;

namespace
{
std::atomic<bool> bRunningCommandlet{false};
std::atomic<bool> bEngineExitRequested{false};
}

bool IsRunningCommandlet() { return bRunningCommandlet.load(); }
bool IsEngineExitRequested() { return bEngineExitRequested.load(); }
// The reason text is ignored; the request only sets the flag, which stays set until
// SetEngineExitRequested clears it.
void RequestEngineExit(const TCHAR*) { bEngineExitRequested.store(true); }

bool IsInGameThread()
{
    // The first thread that asks is the game thread, as the engine's main thread is.
    static const std::thread::id GameThread = std::this_thread::get_id();
    // A thread that calls before the main thread becomes the game thread for the rest of the
    // process.
    return std::this_thread::get_id() == GameThread;
}

namespace UE::StandIn
{
void SetRunningCommandlet(bool bCommandlet) { bRunningCommandlet.store(bCommandlet); }
void SetEngineExitRequested(bool bRequested) { bEngineExitRequested.store(bRequested); }
}

FGuid FGuid::NewGuid()
{
    static std::mutex Mutex;
    // Seeded once from random_device; the mutex guards the shared generator.
    static std::mt19937_64 Engine{std::random_device{}()};
    std::lock_guard<std::mutex> Lock(Mutex);
    FGuid G;
    // Two 64-bit draws fill the four 32-bit parts, and the draws repeat while the result is not
    // IsValid.
    do
    {
        const uint64 X = Engine();
        const uint64 Y = Engine();
        G = FGuid(static_cast<uint32>(X >> 32), static_cast<uint32>(X), static_cast<uint32>(Y >> 32), static_cast<uint32>(Y));
    } while (!G.IsValid());
    return G;
}

namespace
{
constexpr int64 TicksPerSecond = 10000000;
constexpr int64 TicksPerDay = TicksPerSecond * 86400;
// Days from 0001-01-01 to 1970-01-01.
constexpr int64 UnixEpochDays = 719162;

// Days since 1970-01-01 for a civil date (proleptic Gregorian).
int64 DaysFromCivil(int64 Y, int64 M, int64 D)
{
    // Counts years from March so that the leap day ends the year. E.g. 1970-01-01 becomes year
    // 1969, Era 4, Yoe 369, Doy 306, Doe 135080, and 4 * 146097 + 135080 - 719468 = 0.
    Y -= M <= 2;
    const int64 Era = (Y >= 0 ? Y : Y - 399) / 400;
    const int64 Yoe = Y - Era * 400;
    const int64 Doy = (153 * (M + (M > 2 ? -3 : 9)) + 2) / 5 + D - 1;
    const int64 Doe = Yoe * 365 + Yoe / 4 - Yoe / 100 + Doy;
    return Era * 146097 + Doe - 719468;
}

void CivilFromDays(int64 Z, int32& Y, int32& M, int32& D)
{
    // Inverse of DaysFromCivil: shifts to a 0000-03-01 epoch, then splits the days into 400-year
    // eras, year of era and day of year. Z = 0 gives 1970-01-01.
    Z += 719468;
    const int64 Era = (Z >= 0 ? Z : Z - 146096) / 146097;
    const int64 Doe = Z - Era * 146097;
    const int64 Yoe = (Doe - Doe / 1460 + Doe / 36524 - Doe / 146096) / 365;
    const int64 Doy = Doe - (365 * Yoe + Yoe / 4 - Yoe / 100);
    const int64 Mp = (5 * Doy + 2) / 153;
    D = static_cast<int32>(Doy - (153 * Mp + 2) / 5 + 1);
    M = static_cast<int32>(Mp < 10 ? Mp + 3 : Mp - 9);
    Y = static_cast<int32>(Yoe + Era * 400 + (M <= 2));
}

FDateTime FromUnixNanos(int64 Nanos)
{
    const int64 Seconds = Nanos / 1000000000;
    // Rounds toward negative infinity: Nanos of minus one second gives Days -1 and SecOfDay 86399,
    // i.e. 1969-12-31 23:59:59.
    const int64 Days = Seconds / 86400 + (Seconds % 86400 < 0 ? -1 : 0);
    int32 Y, M, D;
    CivilFromDays(Days, Y, M, D);
    const int64 SecOfDay = Seconds - Days * 86400;
    // Negative milliseconds before 1970 are clamped to 0.
    const int32 Ms = static_cast<int32>((Nanos / 1000000) % 1000);
    return FDateTime(Y, M, D, static_cast<int32>(SecOfDay / 3600), static_cast<int32>(SecOfDay / 60 % 60),
                     static_cast<int32>(SecOfDay % 60), Ms < 0 ? 0 : Ms);
}
}

FDateTime::FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour, int32 Minute, int32 Second, int32 Millisecond)
{
    const int64 Days = DaysFromCivil(Year, Month, Day) + UnixEpochDays;
    // Millisecond is multiplied by 10000 because a tick is 100 ns. At 1970-01-01 00:00:00, Ticks
    // equals 719162 * TicksPerDay.
    Ticks = Days * TicksPerDay + (static_cast<int64>(Hour) * 3600 + Minute * 60 + Second) * TicksPerSecond +
            static_cast<int64>(Millisecond) * 10000;
}

FDateTime FDateTime::UtcNow()
{
    const auto Now = std::chrono::system_clock::now().time_since_epoch();
    return FromUnixNanos(std::chrono::duration_cast<std::chrono::nanoseconds>(Now).count());
}

FDateTime FDateTime::Now()
{
    const std::time_t T = std::time(nullptr);
    std::tm Local{};
    // The local calendar fields come from the POSIX call localtime_r; the milliseconds come from
    // the system clock.
    localtime_r(&T, &Local);
    const auto Now = std::chrono::system_clock::now().time_since_epoch();
    const int32 Ms = static_cast<int32>(std::chrono::duration_cast<std::chrono::milliseconds>(Now).count() % 1000);
    return FDateTime(Local.tm_year + 1900, Local.tm_mon + 1, Local.tm_mday, Local.tm_hour, Local.tm_min, Local.tm_sec, Ms);
}

// Integer division drops any sub-second ticks.
int64 FDateTime::ToUnixTimestamp() const { return (Ticks - UnixEpochDays * TicksPerDay) / TicksPerSecond; }

int32 FDateTime::GetYear() const
{
    int32 Y, M, D;
    // Whole days since 0001-01-01, shifted to the 1970 base that CivilFromDays expects.
    CivilFromDays(Ticks / TicksPerDay - UnixEpochDays, Y, M, D);
    return Y;
}
int32 FDateTime::GetMonth() const
{
    int32 Y, M, D;
    CivilFromDays(Ticks / TicksPerDay - UnixEpochDays, Y, M, D);
    return M;
}
int32 FDateTime::GetDay() const
{
    int32 Y, M, D;
    CivilFromDays(Ticks / TicksPerDay - UnixEpochDays, Y, M, D);
    return D;
}
int32 FDateTime::GetHour() const { return static_cast<int32>(Ticks % TicksPerDay / (TicksPerSecond * 3600)); }
int32 FDateTime::GetMinute() const { return static_cast<int32>(Ticks % TicksPerDay / (TicksPerSecond * 60) % 60); }
int32 FDateTime::GetSecond() const { return static_cast<int32>(Ticks % TicksPerDay / TicksPerSecond % 60); }
int32 FDateTime::GetMillisecond() const { return static_cast<int32>(Ticks % TicksPerSecond / 10000); }

FString FDateTime::ToString() const { return ToString(TEXT("%Y.%m.%d-%H.%M.%S")); }

FString FDateTime::ToString(const TCHAR* Format) const
{
    FString Out;
    for (const TCHAR* P = Format; *P; ++P)
    {
        // A lone '%' at the end of the format is copied literally.
        if (*P != u'%' || !P[1])
        {
            Out.AppendChar(*P);
            continue;
        }
        switch (*++P)
        {
        case u'Y': Out += FString::Printf(TEXT("%04d"), GetYear()); break;
        case u'm': Out += FString::Printf(TEXT("%02d"), GetMonth()); break;
        case u'd': Out += FString::Printf(TEXT("%02d"), GetDay()); break;
        case u'H': Out += FString::Printf(TEXT("%02d"), GetHour()); break;
        case u'M': Out += FString::Printf(TEXT("%02d"), GetMinute()); break;
        case u'S': Out += FString::Printf(TEXT("%02d"), GetSecond()); break;
        case u's': Out += FString::Printf(TEXT("%03d"), GetMillisecond()); break;
        // Unknown codes emit the character without its '%': "%%" gives "%", and "%x" gives "x".
        default: Out.AppendChar(*P);
        }
    }
    return Out;
}

// Chosen at compile time: Win64 on Windows builds, Linux otherwise.
const TCHAR* FGenericPlatformMisc::GetUBTPlatform()
{
#if PLATFORM_WINDOWS
    return TEXT("Win64");
#else
    return TEXT("Linux");
#endif
}

FSimpleMulticastDelegate FCoreDelegates::OnSamplingInput;
