// Stand-in for the engine's Misc/OutputDevice.h: a sink for log lines.
#pragma once

#include "CoreTypes.h"
#include "Logging/LogVerbosity.h"
#include "UObject/NameTypes.h"

class ENGINE_API FOutputDevice
{
public:
    virtual ~FOutputDevice() = default;
    // Called with the formatted message (no category or verbosity prefix).
    virtual void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) = 0;
    virtual void Flush() {}
    virtual bool CanBeUsedOnMultipleThreads() const { return true; }
};

// Where every log line goes: the console (stderr) and any device added here, e.g. a test's capture.
class ENGINE_API FOutputDeviceRedirector : public FOutputDevice
{
public:
    static FOutputDeviceRedirector* Get();

    void AddOutputDevice(FOutputDevice* Device);
    void RemoveOutputDevice(FOutputDevice* Device);
    bool IsRedirectingTo(FOutputDevice* Device) const;
    void Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category) override;
    void Flush() override;

    // Whether lines are also written to stderr; on by default, KIVAMOT_QUIET_LOG=1 turns it off.
    void SetConsoleEcho(bool bEcho);
};
