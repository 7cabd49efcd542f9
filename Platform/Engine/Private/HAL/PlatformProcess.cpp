#include "HAL/PlatformProcess.h"

#include "CoreGlobals.h"
#include "Containers/StringConv.h"
#include "StandIn/EngineTestHooks.h"

#include <dlfcn.h>
#include <limits.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Every field is read and written only while Mutex is held.
struct FProcessState
{
    std::mutex Mutex;
    std::vector<std::string> DllDirectories;
    std::vector<FString> ExploredFolders;
    std::vector<FString> LaunchedURLs;
    FString BaseDirOverride;
};

// The state is created on first use and never deleted, so calls made while other statics are being
// destroyed still find it alive.
FProcessState& ProcessState()
{
    static FProcessState* State = new FProcessState();
    return *State;
}

// stat follows symbolic links, so a link to a regular file counts; directories, missing paths and
// broken links give false.
bool IsRegularFile(const std::string& Path)
{
    struct stat St;
    return ::stat(Path.c_str(), &St) == 0 && S_ISREG(St.st_mode);
}
}

// The override is checked under the lock on every call. Without an override, the executable's
// directory is worked out once, with its trailing slash.
const TCHAR* FPlatformProcess::BaseDir()
{
    {
        std::lock_guard<std::mutex> Lock(ProcessState().Mutex);
        if (!ProcessState().BaseDirOverride.IsEmpty())
        {
            return *ProcessState().BaseDirOverride;
        }
    }
    static const FString Dir = [] {
        char Buffer[PATH_MAX] = {};
        // readlink writes no terminating NUL, so the returned length builds the string and one
        // byte is kept spare; a failure gives an empty path.
        const ssize_t Len = ::readlink("/proc/self/exe", Buffer, sizeof(Buffer) - 1);
        std::string Path = Len > 0 ? std::string(Buffer, Len) : std::string();
        const size_t Slash = Path.rfind('/');
        // The trailing slash is kept, so "/opt/app/bin/game" becomes "/opt/app/bin/"; a path with
        // no slash at all gives an empty directory.
        Path = Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1);
        return FString(UTF8_TO_TCHAR(Path.c_str()));
    }();
    return *Dir;
}

void FPlatformProcess::AddDllDirectory(const TCHAR* Directory)
{
    // A null or empty directory is ignored, so no empty entry joins the search list.
    if (!Directory || !*Directory)
    {
        return;
    }
    std::lock_guard<std::mutex> Lock(ProcessState().Mutex);
    ProcessState().DllDirectories.emplace_back(TCHAR_TO_UTF8(Directory));
}

void* FPlatformProcess::GetDllHandle(const TCHAR* Filename)
{
    if (!Filename || !*Filename)
    {
        return nullptr;
    }
    std::string Path = TCHAR_TO_UTF8(Filename);
    // Only names without a slash are searched for. The first added directory, in the order added,
    // that holds a regular file of that name wins. When none does, the bare name goes to dlopen,
    // which then applies its own search.
    if (Path.find('/') == std::string::npos)
    {
        std::lock_guard<std::mutex> Lock(ProcessState().Mutex);
        for (const std::string& Dir : ProcessState().DllDirectories)
        {
            // A separator is inserted only when the directory lacks one: "libs" and "a.so" give
            // "libs/a.so", and "libs/" gives the same.
            const std::string Candidate = Dir + (Dir.empty() || Dir.back() == '/' ? "" : "/") + Path;
            if (IsRegularFile(Candidate))
            {
                Path = Candidate;
                break;
            }
        }
    }
    // RTLD_NOW resolves every symbol at load, so unresolved ones fail here rather than at first
    // call; RTLD_LOCAL keeps the library's symbols out of the global namespace.
    void* Handle = ::dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!Handle)
    {
        const char* Error = ::dlerror();
        UE_LOG(LogTemp, Log, TEXT("GetDllHandle(%s) failed: %hs"), Filename, Error ? Error : "unknown error");
    }
    return Handle;
}

void FPlatformProcess::FreeDllHandle(void* DllHandle)
{
    if (DllHandle)
    {
        ::dlclose(DllHandle);
    }
}

void* FPlatformProcess::GetDllExport(void* DllHandle, const TCHAR* ProcName)
{
    // A null handle or null name gives nullptr without calling dlsym.
    if (!DllHandle || !ProcName)
    {
        return nullptr;
    }
    void* Symbol = ::dlsym(DllHandle, TCHAR_TO_UTF8(ProcName));
    if (!Symbol)
    {
        return nullptr;
    }
    // dlsym also searches the libraries this one depends on; the engine's platforms answer only
    // with the library's own exports (GetProcAddress), so a symbol defined elsewhere is not found.
    struct link_map* Library = nullptr;
    struct link_map* Definer = nullptr;
    Dl_info Info;
    // dlinfo gives the link map of the loaded library and dladdr1 the link map of the object that
    // defines the symbol. If either lookup fails or the two maps differ, the result is nullptr.
    if (::dlinfo(DllHandle, RTLD_DI_LINKMAP, &Library) != 0 ||
        ::dladdr1(Symbol, &Info, reinterpret_cast<void**>(&Definer), RTLD_DL_LINKMAP) == 0 || Definer != Library)
    {
        return nullptr;
    }
    return Symbol;
}

void FPlatformProcess::Sleep(float Seconds)
{
    // Zero or negative times yield the rest of the time slice instead of sleeping.
    if (Seconds > 0.f)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
    }
    else
    {
        std::this_thread::yield();
    }
}

// A headless build has no file browser or web browser. Instead of failing, the request says where
// the file is (so that a user at a terminal can open it) and is remembered for tests.
void FPlatformProcess::ExploreFolder(const TCHAR* FilePath)
{
    UE_LOG(LogTemp, Display, TEXT("No desktop to show it in a file browser; it is at: %s"), FilePath ? FilePath : TEXT(""));
    std::lock_guard<std::mutex> Lock(ProcessState().Mutex);
    ProcessState().ExploredFolders.emplace_back(FilePath ? FilePath : TEXT(""));
}

// The URL is logged and recorded, and success is reported; nothing is opened.
bool FPlatformProcess::LaunchURL(const TCHAR* URL, const TCHAR* Parms, FString* Error)
{
    UE_LOG(LogTemp, Log, TEXT("LaunchURL: %s"), URL ? URL : TEXT(""));
    std::lock_guard<std::mutex> Lock(ProcessState().Mutex);
    ProcessState().LaunchedURLs.emplace_back(URL ? URL : TEXT(""));
    return true;
}

const TCHAR* FPlatformProcess::ComputerName()
{
    // The buffer is zeroed and one byte is kept back, so the name stays terminated even if
    // gethostname truncates it. It is read once, on the first call.
    static const FString Name = [] {
        char Buffer[256] = {};
        ::gethostname(Buffer, sizeof(Buffer) - 1);
        return FString(UTF8_TO_TCHAR(Buffer));
    }();
    return *Name;
}

const TCHAR* FPlatformProcess::UserName(bool)
{
    // USER is read once, on the first call; when it is unset, "user" is returned.
    static const FString Name = [] {
        const char* User = ::getenv("USER");
        return FString(UTF8_TO_TCHAR(User ? User : "user"));
    }();
    return *Name;
}

uint32 FPlatformProcess::GetCurrentProcessId() { return static_cast<uint32>(::getpid()); }
uint32 FPlatformProcess::GetCurrentCoreNumber() { return static_cast<uint32>(::sched_getcpu()); }

namespace UE::StandIn
{
void SetBaseDir(const FString& Dir)
{
    std::lock_guard<std::mutex> Lock(ProcessState().Mutex);
    // A slash is appended so that the override has the same form as the directory BaseDir computes
    // itself; an empty Dir clears the override.
    ProcessState().BaseDirOverride = Dir.IsEmpty() || Dir.EndsWith(TEXT("/")) ? Dir : Dir + TEXT("/");
}

TArray<FString> GetDllDirectories()
{
    // The list is copied under the lock so that the caller can use it without holding the mutex.
    std::lock_guard<std::mutex> Lock(ProcessState().Mutex);
    TArray<FString> Out;
    for (const std::string& D : ProcessState().DllDirectories)
    {
        Out.Add(FString(UTF8_TO_TCHAR(D.c_str())));
    }
    return Out;
}

TArray<FString> GetExploredFolders()
{
    std::lock_guard<std::mutex> Lock(ProcessState().Mutex);
    TArray<FString> Out;
    for (const FString& F : ProcessState().ExploredFolders)
    {
        Out.Add(F);
    }
    return Out;
}

TArray<FString> GetLaunchedURLs()
{
    std::lock_guard<std::mutex> Lock(ProcessState().Mutex);
    TArray<FString> Out;
    for (const FString& U : ProcessState().LaunchedURLs)
    {
        Out.Add(U);
    }
    return Out;
}
}
