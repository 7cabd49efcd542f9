// Stand-in for the engine's HAL/IConsoleManager.h: console variables, their registry and who set them.
#pragma once

#include "CoreTypes.h"
#include "Containers/UnrealString.h"

enum EConsoleVariableFlags
{
    ECVF_FlagMask = 0x0000ffff,
    ECVF_Default = 0x0,
    ECVF_Cheat = 0x1,
    ECVF_ReadOnly = 0x4,
    ECVF_Unregistered = 0x8,
    ECVF_CreatedFromIni = 0x10,
    ECVF_RenderThreadSafe = 0x20,
    ECVF_Scalability = 0x40,
    ECVF_ScalabilityGroup = 0x80,

    // Who set the value last, lowest priority first: a value set by a lower priority than the
    // current one is refused.
    ECVF_SetByMask = 0xff000000,
    ECVF_SetByConstructor = 0x00000000,
    ECVF_SetByScalability = 0x01000000,
    ECVF_SetByGameSetting = 0x02000000,
    ECVF_SetByProjectSetting = 0x03000000,
    ECVF_SetBySystemSettingsIni = 0x04000000,
    ECVF_SetByDeviceProfile = 0x05000000,
    ECVF_SetByConsoleVariablesIni = 0x06000000,
    ECVF_SetByCommandline = 0x07000000,
    ECVF_SetByCode = 0x08000000,
    ECVF_SetByConsole = 0x09000000,
};

class IConsoleVariable;

class IConsoleObject
{
public:
    IConsoleObject() = default;
    virtual ~IConsoleObject() = default;
    IConsoleObject(const IConsoleObject&) = delete;
    IConsoleObject& operator=(const IConsoleObject&) = delete;

    virtual const TCHAR* GetHelp() const = 0;
    virtual void SetHelp(const TCHAR* Value) = 0;
    virtual EConsoleVariableFlags GetFlags() const = 0;
    virtual void SetFlags(const EConsoleVariableFlags Value) = 0;
    bool TestFlags(const EConsoleVariableFlags Value) const { return (GetFlags() & Value) != 0; }

    virtual IConsoleVariable* AsVariable() { return nullptr; }
};

// One console variable. Values are read and written on the game thread, as the engine's are: a
// variable has no lock of its own.
class IConsoleVariable : public IConsoleObject
{
public:
    // The text is read as the variable's type (an int variable takes "3.7" as 3). Refused, with a
    // warning, when SetBy is of lower priority than whoever set the current value, and for a
    // read-only variable from the console.
    virtual void Set(const TCHAR* InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode) = 0;
    virtual int32 GetInt() const = 0;
    virtual float GetFloat() const = 0;
    virtual FString GetString() const = 0;

    void Set(int32 InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode) { Set(*FString::Printf(TEXT("%d"), InValue), SetBy); }
    void Set(float InValue, EConsoleVariableFlags SetBy = ECVF_SetByCode) { Set(*FString::Printf(TEXT("%g"), InValue), SetBy); }

    IConsoleVariable* AsVariable() override { return this; }
};

// The process-wide registry of console variables. Names are compared ignoring case. Registering a
// name twice is an error that returns the first variable.
struct CORE_API IConsoleManager
{
    virtual ~IConsoleManager() = default;

    virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
    virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
    virtual IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue, const TCHAR* Help, uint32 Flags = ECVF_Default) = 0;
    // Null when no variable of that name is registered.
    virtual IConsoleVariable* FindConsoleVariable(const TCHAR* Name, bool bTrackFrequentCalls = true) const = 0;

    static IConsoleManager& Get();
};
