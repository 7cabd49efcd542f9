/*
 * Keeps a process-wide registry of typed console variables, which code registers by name and later
 * finds by name regardless of case. Each variable stores its value as int32, float or FString and
 * converts it on read through the matching TValueText traits. Set records which source last wrote
 * the value in the SetBy bits of the flags and refuses writes from a lower-ranked source.
 * Read-only variables refuse writes from the console. One mutex serializes access to the registry,
 * but the variables themselves are not locked.
 */
#include "HAL/IConsoleManager.h"

#include "CoreGlobals.h"
#include "Misc/CString.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace
{
// Turns the SetBy bits into the name used in warning messages; all other flag bits are masked away
// first.
const TCHAR* SetByName(uint32 SetBy)
{
    switch (SetBy & ECVF_SetByMask)
    {
    case ECVF_SetByConstructor: return TEXT("Constructor");
    case ECVF_SetByScalability: return TEXT("Scalability");
    case ECVF_SetByGameSetting: return TEXT("GameSetting");
    case ECVF_SetByProjectSetting: return TEXT("ProjectSetting");
    case ECVF_SetBySystemSettingsIni: return TEXT("SystemSettingsIni");
    case ECVF_SetByDeviceProfile: return TEXT("DeviceProfile");
    case ECVF_SetByConsoleVariablesIni: return TEXT("ConsoleVariablesIni");
    case ECVF_SetByCommandline: return TEXT("Commandline");
    case ECVF_SetByCode: return TEXT("Code");
    case ECVF_SetByConsole: return TEXT("Console");
    default: return TEXT("Unknown");
    }
}

// Conversion traits for each stored type: parse text into the value, and render the value as text,
// int or float.
template <typename T>
struct TValueText;

template <>
struct TValueText<int32>
{
    static int32 FromText(const TCHAR* Text) { return FCString::Atoi(Text); }
    static FString ToText(int32 Value) { return FString::Printf(TEXT("%d"), Value); }
    static int32 ToInt(int32 Value) { return Value; }
    static float ToFloat(int32 Value) { return static_cast<float>(Value); }
};

template <>
struct TValueText<float>
{
    static float FromText(const TCHAR* Text) { return FCString::Atof(Text); }
    static FString ToText(float Value) { return FString::SanitizeFloat(Value); }
    // Truncates toward zero: 2.7 reads as 2.
    static int32 ToInt(float Value) { return static_cast<int32>(Value); }
    static float ToFloat(float Value) { return Value; }
};

template <>
struct TValueText<FString>
{
    static FString FromText(const TCHAR* Text) { return FString(Text); }
    static FString ToText(const FString& Value) { return Value; }
    // The text is parsed on every read: "3.5" gives 3 here and 3.5 from ToFloat.
    static int32 ToInt(const FString& Value) { return FCString::Atoi(*Value); }
    static float ToFloat(const FString& Value) { return FCString::Atof(*Value); }
};

template <typename T>
class TConsoleVariable final : public IConsoleVariable
{
public:
    TConsoleVariable(const FString& InName, const T& InDefault, const TCHAR* InHelp, uint32 InFlags)
        : Name(InName), Value(InDefault), Help(InHelp ? InHelp : TEXT("")), Flags(static_cast<EConsoleVariableFlags>(InFlags))
    {
    }

    const TCHAR* GetHelp() const override { return *Help; }
    void SetHelp(const TCHAR* InHelp) override { Help = InHelp ? InHelp : TEXT(""); }
    EConsoleVariableFlags GetFlags() const override { return Flags; }
    void SetFlags(const EConsoleVariableFlags InFlags) override { Flags = InFlags; }

    void Set(const TCHAR* InValue, EConsoleVariableFlags SetBy) override
    {
        const uint32 NewSetBy = static_cast<uint32>(SetBy) & ECVF_SetByMask;
        const uint32 OldSetBy = static_cast<uint32>(Flags) & ECVF_SetByMask;
        // Read-only blocks only console writes; code or ini sources can still set the value.
        if ((Flags & ECVF_ReadOnly) && NewSetBy == ECVF_SetByConsole)
        {
            UE_LOG(LogTemp, Warning, TEXT("Setting the console variable '%s' was ignored: it is read only."), *Name);
            return;
        }
        // The SetBy values compare as plain numbers. A new variable starts with SetBy bits of
        // zero, so its first write is always accepted. After that, an equal source may overwrite,
        // and a smaller one is refused.
        if (NewSetBy < OldSetBy)
        {
            UE_LOG(LogTemp, Warning,
                   TEXT("Setting the console variable '%s' with 'SetBy%s' was ignored as it is lower priority than the previous 'SetBy%s'. Value remains '%s'"),
                   *Name, SetByName(NewSetBy), SetByName(OldSetBy), *GetString());
            return;
        }
        // A null value is parsed as empty text, which gives 0 for the numeric types.
        Value = TValueText<T>::FromText(InValue ? InValue : TEXT(""));
        // Keeps every other flag bit and replaces only the SetBy bits with the accepting source.
        Flags = static_cast<EConsoleVariableFlags>((static_cast<uint32>(Flags) & ~static_cast<uint32>(ECVF_SetByMask)) | NewSetBy);
    }

    int32 GetInt() const override { return TValueText<T>::ToInt(Value); }
    float GetFloat() const override { return TValueText<T>::ToFloat(Value); }
    FString GetString() const override { return TValueText<T>::ToText(Value); }

private:
    const FString Name;
    T Value;
    FString Help;
    EConsoleVariableFlags Flags;
};

class FConsoleManager final : public IConsoleManager
{
public:
    IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, int32 DefaultValue, const TCHAR* Help, uint32 Flags) override
    {
        return Register<int32>(Name, DefaultValue, Help, Flags);
    }
    IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, float DefaultValue, const TCHAR* Help, uint32 Flags) override
    {
        return Register<float>(Name, DefaultValue, Help, Flags);
    }
    IConsoleVariable* RegisterConsoleVariable(const TCHAR* Name, const FString& DefaultValue, const TCHAR* Help, uint32 Flags) override
    {
        return Register<FString>(Name, DefaultValue, Help, Flags);
    }

    // The second parameter is ignored.
    IConsoleVariable* FindConsoleVariable(const TCHAR* Name, bool) const override
    {
        if (!Name)
        {
            return nullptr;
        }
        std::lock_guard<std::mutex> Lock(Mutex);
        const auto It = Objects.find(Key(Name));
        return It == Objects.end() ? nullptr : It->second->AsVariable();
    }

private:
    // The key is lower-cased, so "r.Foo" and "R.FOO" name the same variable.
    static std::u16string Key(const TCHAR* Name) { return std::u16string(*FString(Name).ToLower()); }

    template <typename T>
    IConsoleVariable* Register(const TCHAR* Name, const T& DefaultValue, const TCHAR* Help, uint32 Flags)
    {
        check(Name && *Name);
        std::lock_guard<std::mutex> Lock(Mutex);
        auto It = Objects.find(Key(Name));
        // Registering again under any casing of the same name returns the existing object. Its
        // type and value are kept, and the new default, help and flags are ignored.
        if (It != Objects.end())
        {
            UE_LOG(LogTemp, Error, TEXT("Console object named '%s' already exists but is being registered again"), Name);
            return It->second->AsVariable();
        }
        // Any SetBy bits passed by the caller are dropped, so the default never counts as set by
        // any source.
        auto Variable = std::make_unique<TConsoleVariable<T>>(FString(Name), DefaultValue, Help, Flags & ~ECVF_SetByMask);
        IConsoleVariable* Out = Variable.get();
        Objects.emplace(Key(Name), std::move(Variable));
        return Out;
    }

    mutable std::mutex Mutex;
    // Lower-case name -> variable. Variables live as long as the process: callers keep pointers to them.
    std::map<std::u16string, std::unique_ptr<IConsoleObject>> Objects;
};
}

IConsoleManager& IConsoleManager::Get()
{
    // Never destroyed: static objects of other libraries may still read their variables during exit.
    static FConsoleManager* Manager = new FConsoleManager();
    return *Manager;
}
