// Stand-in for the engine's Misc/DateTime.h: wall-clock dates, UTC and local.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

class ENGINE_API FDateTime
{
public:
    FDateTime() = default;
    FDateTime(int32 Year, int32 Month, int32 Day, int32 Hour = 0, int32 Minute = 0, int32 Second = 0, int32 Millisecond = 0);

    static FDateTime Now();
    static FDateTime UtcNow();

    int64 ToUnixTimestamp() const;
    int32 GetYear() const;
    int32 GetMonth() const;
    int32 GetDay() const;
    int32 GetHour() const;
    int32 GetMinute() const;
    int32 GetSecond() const;
    int32 GetMillisecond() const;
    // Format codes as the engine's: %Y %m %d %H %M %S %s (milliseconds); default "%Y.%m.%d-%H.%M.%S".
    FString ToString() const;
    FString ToString(const TCHAR* Format) const;
    int64 GetTicks() const { return Ticks; }

private:
    // 100-nanosecond ticks since 0001-01-01 00:00:00.
    int64 Ticks = 0;
};
