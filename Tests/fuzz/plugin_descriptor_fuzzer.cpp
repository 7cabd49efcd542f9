// Arbitrary bytes as a .uplugin file, decoded as the plugin manager decodes a file, through the
// descriptor reader. A refused descriptor must say why; an accepted one must hold only module types
// and loading phases the engine knows, each one the name it was read from names. Anything else, or a
// crash, fails.
#include "Dom/JsonObject.h"
#include "Dom/JsonValue.h"
#include "Misc/FileHelper.h"
#include "ModuleDescriptor.h"
#include "PluginDescriptor.h"
#include "Serialization/JsonSerializer.h"

#include <cstdint>
#include <cstdio>

namespace
{
[[noreturn]] void Fail(const char* Why)
{
    std::fprintf(stderr, "fuzz_plugin_descriptor: %s\n", Why);
    __builtin_trap();
}

// A module name of NAME_SIZE characters or more fails the engine's own check when it becomes an FName,
// in the editor as here: that is the engine's answer to such a file, not a finding.
bool HasOverlongModuleName(const FString& Text)
{
    TSharedPtr<FJsonObject> Root;
    const TArray<TSharedPtr<FJsonValue>>* Modules = nullptr;
    if (!FJsonSerializer::Deserialize(TJsonReaderFactory<TCHAR>::Create(Text), Root) || !Root.IsValid() ||
        !Root->TryGetArrayField(TEXT("Modules"), Modules))
    {
        return false;
    }
    for (const TSharedPtr<FJsonValue>& Module : *Modules)
    {
        const TSharedPtr<FJsonObject>* Object = nullptr;
        FString Name;
        if (Module.IsValid() && Module->TryGetObject(Object) && (*Object)->TryGetStringField(TEXT("Name"), Name) &&
            Name.Len() >= NAME_SIZE)
        {
            return true;
        }
    }
    return false;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    if (Size > (1u << 20))
    {
        return 0; // past a megabyte only slows the run
    }
    FString Text;
    FFileHelper::BufferToString(Text, Data, static_cast<int32>(Size));
    if (HasOverlongModuleName(Text))
    {
        return 0;
    }
    FPluginDescriptor Descriptor;
    FString FailReason;
    if (!Descriptor.Read(Text, FailReason))
    {
        if (FailReason.IsEmpty())
        {
            Fail("a refused descriptor gives no reason");
        }
        return 0;
    }
    for (const FModuleDescriptor& Module : Descriptor.Modules)
    {
        if (Module.Type < 0 || Module.Type >= EHostType::Max || Module.LoadingPhase < 0 ||
            Module.LoadingPhase >= ELoadingPhase::Max)
        {
            Fail("an accepted module has a type or phase the engine does not know");
        }
        if (EHostType::FromString(EHostType::ToString(Module.Type)) != Module.Type ||
            ELoadingPhase::FromString(ELoadingPhase::ToString(Module.LoadingPhase)) != Module.LoadingPhase)
        {
            Fail("a module's type or phase does not read back from its own name");
        }
    }
    return 0;
}
