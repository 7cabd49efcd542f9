/*
 * Routes log messages. UE_LOG formatting ends in FMsg::LogfImpl, which hands the text to the
 * global redirector; the redirector echoes it to stderr and forwards it to each registered output
 * device. Device registration, echo and forwarding share one mutex-guarded state that is never
 * destroyed, so logging during shutdown still finds it. Fatal paths flush and then abort the
 * process.
 */
#include "CoreGlobals.h"
#include "Containers/StringConv.h"
#include "Containers/UnrealString.h"
#include "Misc/CString.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

DEFINE_LOG_CATEGORY(LogTemp);

const TCHAR* ToString(ELogVerbosity::Type Verbosity)
{
    // Flag bits above the verbosity level are masked off before the level is named.
    switch (Verbosity & ELogVerbosity::VerbosityMask)
    {
    case ELogVerbosity::NoLogging: return TEXT("NoLogging");
    case ELogVerbosity::Fatal: return TEXT("Fatal");
    case ELogVerbosity::Error: return TEXT("Error");
    case ELogVerbosity::Warning: return TEXT("Warning");
    case ELogVerbosity::Display: return TEXT("Display");
    case ELogVerbosity::Log: return TEXT("Log");
    case ELogVerbosity::Verbose: return TEXT("Verbose");
    case ELogVerbosity::VeryVerbose: return TEXT("VeryVerbose");
    }
    return TEXT("Unknown");
}

FLogCategoryBase::FLogCategoryBase(const TCHAR* CategoryName, ELogVerbosity::Type InDefaultVerbosity,
                                   ELogVerbosity::Type InCompileTimeVerbosity)
    : Verbosity(InDefaultVerbosity), CompileTimeVerbosity(InCompileTimeVerbosity), CategoryFName(CategoryName)
{
}

void FLogCategoryBase::SetVerbosity(ELogVerbosity::Type NewVerbosity)
{
    // Keeps the numerically smaller of the requested level and the compile-time level, so a
    // category can never be raised past what it was built with.
    const ELogVerbosity::Type Clamped = static_cast<ELogVerbosity::Type>(
        std::min<int>(NewVerbosity & ELogVerbosity::VerbosityMask, CompileTimeVerbosity));
    Verbosity.store(Clamped);
}

namespace
{
struct FRedirectorState
{
    std::mutex Mutex;
    std::vector<FOutputDevice*> Devices;
    std::atomic<bool> bConsoleEcho{true};

    FRedirectorState()
    {
        const char* Quiet = std::getenv("KIVAMOT_QUIET_LOG");
        // Echo is off only when KIVAMOT_QUIET_LOG starts with '1'; unset or any other value leaves
        // it on. SetConsoleEcho can change this later.
        bConsoleEcho = !(Quiet && Quiet[0] == '1');
    }
};

FRedirectorState& State()
{
    static FRedirectorState* S = new FRedirectorState(); // outlives static destructors that may log
    return *S;
}
}

FOutputDeviceRedirector* FOutputDeviceRedirector::Get()
{
    static FOutputDeviceRedirector* Redirector = new FOutputDeviceRedirector();
    return Redirector;
}

void FOutputDeviceRedirector::AddOutputDevice(FOutputDevice* Device)
{
    std::lock_guard<std::mutex> Lock(State().Mutex);
    // Null devices and devices already present are ignored, so each device receives a given
    // message once.
    if (Device && std::find(State().Devices.begin(), State().Devices.end(), Device) == State().Devices.end())
    {
        State().Devices.push_back(Device);
    }
}

void FOutputDeviceRedirector::RemoveOutputDevice(FOutputDevice* Device)
{
    std::lock_guard<std::mutex> Lock(State().Mutex);
    auto& Devices = State().Devices;
    // Removes every occurrence; removing a device that was never added does nothing.
    Devices.erase(std::remove(Devices.begin(), Devices.end(), Device), Devices.end());
}

bool FOutputDeviceRedirector::IsRedirectingTo(FOutputDevice* Device) const
{
    std::lock_guard<std::mutex> Lock(State().Mutex);
    return std::find(State().Devices.begin(), State().Devices.end(), Device) != State().Devices.end();
}

void FOutputDeviceRedirector::SetConsoleEcho(bool bEcho) { State().bConsoleEcho = bEcho; }

void FOutputDeviceRedirector::Serialize(const TCHAR* V, ELogVerbosity::Type Verbosity, const FName& Category)
{
    // The mutex stays held while devices run, so a device must not log or add or remove devices
    // from its Serialize: the same thread would wait on the mutex it already holds.
    std::lock_guard<std::mutex> Lock(State().Mutex);
    if (State().bConsoleEcho)
    {
        // The engine's console form: "LogTemp: Warning: text" ("Log" verbosity is not spelled out).
        const ELogVerbosity::Type Level = static_cast<ELogVerbosity::Type>(Verbosity & ELogVerbosity::VerbosityMask);
        FString Line = Category.ToString() + TEXT(": ");
        if (Level != ELogVerbosity::Log)
        {
            Line += ToString(Level);
            Line += TEXT(": ");
        }
        Line += V;
        // The echo goes to stderr in UTF-8, one line per message.
        std::fprintf(stderr, "%s\n", TCHAR_TO_UTF8(*Line));
    }
    for (FOutputDevice* Device : State().Devices)
    {
        // Devices get the raw text, without the category and level prefix built for the echo.
        Device->Serialize(V, Verbosity, Category);
    }
}

void FOutputDeviceRedirector::Flush()
{
    std::lock_guard<std::mutex> Lock(State().Mutex);
    std::fflush(stderr);
    for (FOutputDevice* Device : State().Devices)
    {
        Device->Flush();
    }
}

void FMsg::LogfImpl(const ANSICHAR* File, int32 Line, const FName& Category, ELogVerbosity::Type Verbosity,
                    const TCHAR* Fmt, ...)
{
    va_list Args;
    va_start(Args, Fmt);
    const FString Message = FString::FormatV(Fmt, Args);
    va_end(Args);
    GLog->Serialize(*Message, Verbosity, Category);
}

namespace UE::Private
{
void LogFatalAbort()
{
    // Flushes stderr and every device so the fatal message is written before abort ends the
    // process.
    GLog->Flush();
    std::abort();
}

void CheckFailed(const char* Expr, const char* File, int Line)
{
    // Writes straight to stderr, bypassing the redirector and its devices.
    std::fprintf(stderr, "Assertion failed: %s [%s:%d]\n", Expr, File, Line);
    std::fflush(stderr);
    std::abort();
}
}
