// Stand-in for the engine's HAL/PlatformProcess.h: libraries, the executable folder, sleeping, and the
// system file browser. On Windows the engine's FWindowsPlatformProcess is this type.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

struct ENGINE_API FPlatformProcess
{
    // Folder of the running executable, ending in '/'.
    static const TCHAR* BaseDir();
    // Adds a folder in which GetDllHandle looks for libraries named without a folder, and from which
    // a loaded library's own dependencies are found.
    static void AddDllDirectory(const TCHAR* Directory);
    // Loads a shared library; null when it cannot be loaded.
    static void* GetDllHandle(const TCHAR* Filename);
    static void FreeDllHandle(void* DllHandle);
    // The library's own export of that name (not one of a library it depends on); null when none.
    static void* GetDllExport(void* DllHandle, const TCHAR* ProcName);
    static void Sleep(float Seconds);
    static void SleepNoStats(float Seconds) { Sleep(Seconds); }
    // Shows the folder (or the folder of the file) in the system file browser. Without a desktop (the
    // stand-in never has one) it logs where the file is at Display instead.
    static void ExploreFolder(const TCHAR* FilePath);
    static bool LaunchURL(const TCHAR* URL, const TCHAR* Parms, FString* Error);
    static const TCHAR* ComputerName();
    static const TCHAR* UserName(bool bOnlyAlphaNumeric = true);
    static uint32 GetCurrentProcessId();
    static uint32 GetCurrentCoreNumber();
};

typedef FPlatformProcess FGenericPlatformProcess;
