/*
 * Loads modules by name, either from a shared library in a registered binaries directory or from a
 * statically linked initializer, and keeps them in load order until they are unloaded. Loading
 * creates the module object through its initializer and records it. It then processes newly loaded
 * reflected types and runs the module's start-up. Unloading runs shutdown and frees the library
 * unless the process is ending. Every public method takes the same critical section, and it is
 * taken again on re-entry.
 */
#include "Modules/ModuleManager.h"

#include "CoreGlobals.h"
#include "HAL/PlatformProcess.h"
#include "Misc/ScopeLock.h"
#include "UObject/UObjectBase.h"

#include <sys/stat.h>

#include <memory>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogModuleManager, Log, All);

struct FModuleManager::FState
{
    struct FModule
    {
        FName Name;
        std::unique_ptr<IModuleInterface> Object;
        // Stays null for a module found among the statically linked initializers.
        void* Library = nullptr;
        FString FileName; // empty for a module linked into the process
    };

    mutable FCriticalSection Lock;
    std::vector<FModule> Loaded; // in load order
    // Name and initializer pairs, consulted only when no library file for the name exists in any
    // binaries directory.
    std::vector<std::pair<FName, FInitializeModuleFunctionPtr>> Static;
    // Searched in the order added; the first directory holding the library file wins.
    std::vector<FString> BinariesDirs;

    // Linear search by name; with no match the result is nullptr.
    FModule* Find(FName Name)
    {
        for (FModule& M : Loaded)
        {
            if (M.Name == Name)
            {
                return &M;
            }
        }
        return nullptr;
    }
};

FModuleManager& FModuleManager::Get()
{
    static FModuleManager* Manager = new FModuleManager(); // modules may be asked for during static destruction
    return *Manager;
}

FModuleManager::FModuleManager() : State(new FState()) {}

// The second argument is ignored, and directories are only appended, so a repeated directory is
// searched twice.
void FModuleManager::AddBinariesDirectory(const TCHAR* InDirectory, bool)
{
    FScopeLock Lock(&State->Lock);
    State->BinariesDirs.emplace_back(InDirectory);
}

void FModuleManager::RegisterStaticallyLinkedModule(const FName InModuleName, FInitializeModuleFunctionPtr InInitializer)
{
    FScopeLock Lock(&State->Lock);
    State->Static.emplace_back(InModuleName, InInitializer);
}

IModuleInterface* FModuleManager::LoadModule(const FName InModuleName)
{
    EModuleLoadResult Ignored;
    return LoadModuleWithFailureReason(InModuleName, Ignored);
}

IModuleInterface* FModuleManager::LoadModuleWithFailureReason(const FName InModuleName, EModuleLoadResult& OutFailureReason)
{
    // Start-up runs under the lock: a module that loads another module from its start-up re-enters.
    FScopeLock Lock(&State->Lock);
    // An already loaded module is returned as success without its start-up running again.
    if (FState::FModule* Existing = State->Find(InModuleName))
    {
        OutFailureReason = EModuleLoadResult::Success;
        return Existing->Object.get();
    }

    FState::FModule Module;
    Module.Name = InModuleName;
    FInitializeModuleFunctionPtr Initializer = nullptr;

    // For a module named Foo, the file looked for in each directory is libUE4Editor-Foo.so.
    const FString FileName = FString::Printf(TEXT("libUE4Editor-%s.so"), *InModuleName.ToString());
    for (const FString& Dir : State->BinariesDirs)
    {
        FString Path = Dir;
        Path /= FileName;
        struct stat St;
        // A directory without the file is skipped. A file that exists but fails to load ends the
        // search with an error rather than trying later directories.
        if (::stat(TCHAR_TO_UTF8(*Path), &St) != 0)
        {
            continue;
        }
        Module.Library = FPlatformProcess::GetDllHandle(*Path);
        if (!Module.Library)
        {
            UE_LOG(LogModuleManager, Warning, TEXT("ModuleManager: Unable to load module '%s' because the file couldn't be loaded by the OS."), *Path);
            OutFailureReason = EModuleLoadResult::CouldNotBeLoadedByOS;
            return nullptr;
        }
        // Every module library must export its own entry point (IMPLEMENT_MODULE); one that only
        // a library it links exports does not count.
        Initializer = reinterpret_cast<FInitializeModuleFunctionPtr>(FPlatformProcess::GetDllExport(Module.Library, TEXT("InitializeModule")));
        if (!Initializer)
        {
            UE_LOG(LogModuleManager, Warning, TEXT("ModuleManager: Unable to load module '%s' because InitializeModule function was not found."), *Path);
            FPlatformProcess::FreeDllHandle(Module.Library);
            OutFailureReason = EModuleLoadResult::FailedToInitialize;
            return nullptr;
        }
        Module.FileName = Path;
        break;
    }
    if (!Initializer)
    {
        for (const auto& Entry : State->Static)
        {
            if (Entry.first == InModuleName)
            {
                Initializer = Entry.second;
                break;
            }
        }
    }
    if (!Initializer)
    {
        UE_LOG(LogModuleManager, Warning, TEXT("ModuleManager: Unable to load module '%s' because the file '%s' was not found."), *InModuleName.ToString(), *FileName);
        OutFailureReason = EModuleLoadResult::FileNotFound;
        return nullptr;
    }
    Module.Object.reset(Initializer());
    if (!Module.Object)
    {
        UE_LOG(LogModuleManager, Warning, TEXT("ModuleManager: Unable to load module '%s' because InitializeModule function failed (returned nullptr.)"),
               Module.FileName.IsEmpty() ? *InModuleName.ToString() : *Module.FileName);
        if (Module.Library)
        {
            FPlatformProcess::FreeDllHandle(Module.Library);
        }
        OutFailureReason = EModuleLoadResult::FailedToInitialize;
        return nullptr;
    }
    // The raw pointer is taken before the move because start-up may load more modules. Their
    // push_back can reallocate Loaded and move this record.
    IModuleInterface* Object = Module.Object.get();
    // Recorded before start-up, so a nested request for the same name finds it instead of loading
    // it twice.
    State->Loaded.push_back(std::move(Module));
    // The module's reflected types are complete before its start-up code can ask for them.
    ProcessNewlyLoadedUObjects();
    Object->StartupModule();
    OutFailureReason = EModuleLoadResult::Success;
    return Object;
}

IModuleInterface& FModuleManager::LoadModuleChecked(const FName InModuleName)
{
    IModuleInterface* Module = LoadModule(InModuleName);
    // Asserts that loading succeeded before dereferencing the result.
    checkf(Module, TEXT("module could not be loaded"));
    return *Module;
}

bool FModuleManager::IsModuleLoaded(const FName InModuleName) const
{
    FScopeLock Lock(&State->Lock);
    return State->Find(InModuleName) != nullptr;
}

IModuleInterface* FModuleManager::GetModule(const FName InModuleName) const
{
    FScopeLock Lock(&State->Lock);
    FState::FModule* Module = State->Find(InModuleName);
    return Module ? Module->Object.get() : nullptr;
}

bool FModuleManager::UnloadModule(const FName InModuleName, bool bIsShutdown)
{
    FScopeLock Lock(&State->Lock);
    for (auto It = State->Loaded.begin(); It != State->Loaded.end(); ++It)
    {
        if (It->Name == InModuleName)
        {
            // The record is moved out and erased before shutdown, so a lookup made during the
            // module's own shutdown already reports it as not loaded.
            FState::FModule Module = std::move(*It);
            State->Loaded.erase(It);
            Module.Object->ShutdownModule();
            Module.Object.reset();
            // At shutdown the library stays mapped until the process ends: static destructors that run
            // after this (the core ticker's delegates, for one) may still reach code inside it.
            if (Module.Library && !bIsShutdown)
            {
                FPlatformProcess::FreeDllHandle(Module.Library);
            }
            return true;
        }
    }
    return false;
}

void FModuleManager::UnloadModulesAtShutdown()
{
    FScopeLock Lock(&State->Lock);
    while (!State->Loaded.empty())
    {
        // Unloading the last entry each time shuts modules down in reverse load order.
        UnloadModule(State->Loaded.back().Name, true);
    }
}

void FModuleManager::GetLoadedModuleNames(TArray<FName>& OutNames) const
{
    FScopeLock Lock(&State->Lock);
    // The output is cleared first, then filled in load order.
    OutNames.Reset();
    for (const FState::FModule& M : State->Loaded)
    {
        OutNames.Add(M.Name);
    }
}
