// Stand-in for the engine's GenericPlatform/GenericPlatformMisc.h: the message-box kinds and answers,
// and the platform queries the stand-in needs.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

namespace EAppMsgType
{
// Which buttons a message box offers.
enum Type
{
    Ok,
    YesNo,
    OkCancel,
    YesNoCancel,
    CancelRetryContinue,
    YesNoYesAllNoAll,
    YesNoYesAllNoAllCancel,
    YesNoYesAll,
};
}

namespace EAppReturnType
{
// The button the user pressed.
enum Type
{
    No,
    Yes,
    YesAll,
    NoAll,
    Cancel,
    Ok,
    Retry,
    Continue,
};
}

struct CORE_API FGenericPlatformMisc
{
    // The platform as the build tool names it ("Win64", "Linux"): the name in descriptors' platform
    // lists and of the folder under Binaries that holds a module's libraries.
    static const TCHAR* GetUBTPlatform();

    // What the machine is, for logs and reports. Each is read from the system on every call; a fact
    // that cannot be read is the text "unknown" (a count: 1 processor).
    // Distribution id and version ("debian12"), else the kernel release.
    static FString GetOSVersion();
    // The processor's brand string ("Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz").
    static FString GetCPUBrand();
    // Vendor and model of the display adapter the system booted with ("NVIDIA Corporation GP104
    // [GeForce GTX 1080]").
    static FString GetPrimaryGPUBrand();
    // Physical cores and logical processors this process may run on.
    static int32 NumberOfCores();
    static int32 NumberOfCoresIncludingHyperthreads();
};
