// The machine facts of FPlatformMisc and FPlatformMemory on Linux, read from /proc, /sys, /etc and the
// PCI database below a root that tests may move.
#include "HAL/PlatformMemory.h"
#include "HAL/PlatformMisc.h"

#include "Containers/StringConv.h"
#include "StandIn/EngineTestHooks.h"

#include <dirent.h>
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace
{
// The text that the getters return when the files yield nothing usable.
const char* const Unknown = "unknown";

// RootMutex guards RootOverride, which SetMachineInfoRoot writes and Root reads, possibly on
// different threads.
std::mutex RootMutex;
// Kept without a trailing slash, so that At joins it to an absolute path with exactly one slash.
std::string RootOverride; // empty: the real "/"

// Returns a copy made under the lock, so a concurrent SetMachineInfoRoot cannot change the string
// while a caller builds a path.
std::string Root()
{
    std::lock_guard<std::mutex> Lock(RootMutex);
    return RootOverride;
}

// Path below the root; Absolute starts with '/'.
std::string At(const std::string& Absolute) { return Root() + Absolute; }

// Reads the whole file in binary mode. It returns false when the file cannot be opened, leaving
// Out untouched, or when a stream error occurred while reading.
bool ReadFile(const std::string& Path, std::string& Out)
{
    std::ifstream In(Path, std::ios::binary);
    if (!In)
    {
        return false;
    }
    std::ostringstream Buffer;
    Buffer << In.rdbuf();
    Out = Buffer.str();
    return !In.bad();
}

// Strips spaces, tabs, CR and LF from both ends: "  6.1.0\n" gives "6.1.0". Empty or all-blank
// text gives an empty string.
std::string Trim(const std::string& S)
{
    const size_t Begin = S.find_first_not_of(" \t\r\n");
    if (Begin == std::string::npos)
    {
        return std::string();
    }
    const size_t End = S.find_last_not_of(" \t\r\n");
    return S.substr(Begin, End - Begin + 1);
}

// The first line of a one-value file such as /proc/sys/kernel/osrelease, trimmed; empty when unreadable.
std::string ReadValue(const std::string& Path)
{
    std::string Text;
    if (!ReadFile(Path, Text))
    {
        return std::string();
    }
    // Without a newline, find returns npos and substr takes the whole text.
    return Trim(Text.substr(0, Text.find('\n')));
}

// Splits on '\n' and drops one trailing '\r', so CRLF files parse like LF files. A last line
// without a newline is still included, and empty text gives no lines.
std::vector<std::string> Lines(const std::string& Text)
{
    std::vector<std::string> Out;
    std::istringstream In(Text);
    for (std::string Line; std::getline(In, Line);)
    {
        if (!Line.empty() && Line.back() == '\r')
        {
            Line.pop_back();
        }
        Out.push_back(Line);
    }
    return Out;
}

// KEY=value lines of /etc/os-release; values may be quoted.
std::string OsReleaseValue(const std::vector<std::string>& OsRelease, const std::string& Key)
{
    for (const std::string& Line : OsRelease)
    {
        // Matching "KEY=" as a prefix keeps "ID" from matching "ID_LIKE=…", because position 2
        // there holds '_' rather than '='. The first matching line wins.
        if (Line.compare(0, Key.size() + 1, Key + "=") != 0)
        {
            continue;
        }
        std::string Value = Trim(Line.substr(Key.size() + 1));
        // Quotes are removed only when the same quote character opens and closes the value:
        // "\"1.2\"" gives 1.2. A lone quote or mismatched quotes stay as they are.
        if (Value.size() >= 2 && (Value.front() == '"' || Value.front() == '\'') && Value.back() == Value.front())
        {
            Value = Value.substr(1, Value.size() - 2);
        }
        return Value;
    }
    return std::string();
}

// "Key : value" lines of /proc/cpuinfo and "Key: value kB" lines of /proc/meminfo.
bool FieldValue(const std::string& Line, const std::string& Key, std::string& Out)
{
    const size_t Colon = Line.find(':');
    // Only the first colon separates the key, so values may contain colons. The key is trimmed
    // before comparing, so "model name\t: x" matches "model name".
    if (Colon == std::string::npos || Trim(Line.substr(0, Colon)) != Key)
    {
        return false;
    }
    Out = Trim(Line.substr(Colon + 1));
    return true;
}

// Converts the UTF-8 bytes to the engine's TCHAR string.
FString ToFString(const std::string& S) { return FString(UTF8_TO_TCHAR(S.c_str())); }

// The processors this process may run on, by number.
std::vector<int> AllowedProcessors()
{
    std::vector<int> Out;
    cpu_set_t Set;
    CPU_ZERO(&Set);
    // Pid 0 asks for the calling thread's affinity mask. On failure the list stays empty, and the
    // callers clamp their counts to at least 1.
    if (::sched_getaffinity(0, sizeof(Set), &Set) == 0)
    {
        // All CPU_SETSIZE slots are scanned because the allowed set can have gaps, such as {0, 2,
        // 3}.
        for (int Cpu = 0; Cpu < CPU_SETSIZE; ++Cpu)
        {
            if (CPU_ISSET(Cpu, &Set))
            {
                Out.push_back(Cpu);
            }
        }
    }
    return Out;
}

// Returns the entry names without "." and "..", sorted, so results do not depend on readdir order.
// A directory that cannot be opened gives an empty list.
std::vector<std::string> ListDirectory(const std::string& Path)
{
    std::vector<std::string> Out;
    if (DIR* Dir = ::opendir(Path.c_str()))
    {
        while (const dirent* Entry = ::readdir(Dir))
        {
            const std::string Name = Entry->d_name;
            if (Name != "." && Name != "..")
            {
                Out.push_back(Name);
            }
        }
        ::closedir(Dir);
    }
    std::sort(Out.begin(), Out.end());
    return Out;
}

// A sysfs id such as "0x10de" as a lower-case four-digit hex text ("10de"); empty when malformed.
std::string PciId(const std::string& Value)
{
    std::string Id = Value;
    if (Id.compare(0, 2, "0x") == 0)
    {
        Id = Id.substr(2);
    }
    // Exactly four hex digits must remain after an optional "0x": "0x1" and "0x12345" both give an
    // empty string.
    if (Id.size() != 4 || Id.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    {
        return std::string();
    }
    // Both the sysfs ids and the database ids pass through here, so lower-casing makes them
    // compare equal regardless of case.
    std::transform(Id.begin(), Id.end(), Id.begin(), [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
    return Id;
}

// Vendor and device names from the PCI database (pci.ids): a vendor line is "vvvv  Name", its device
// lines follow as "\tdddd  Name". Empty names when the database or the entry is missing.
std::pair<std::string, std::string> PciNames(const std::string& Vendor, const std::string& Device)
{
    // Databases are tried in order. A database that cannot be opened, or that lacks the vendor,
    // moves the search on to the next one.
    for (const char* Database : {"/usr/share/misc/pci.ids", "/usr/share/hwdata/pci.ids", "/usr/share/pci.ids"})
    {
        // At places the database under the movable root, so tests can supply their own.
        std::ifstream In(At(Database));
        if (!In)
        {
            continue;
        }
        std::string VendorName;
        for (std::string Line; std::getline(In, Line);)
        {
            if (Line.empty() || Line[0] == '#')
            {
                continue;
            }
            if (Line[0] != '\t')
            {
                // Once the vendor has been found, the next line that is not indented ends its
                // device block.
                if (!VendorName.empty())
                {
                    break; // past the vendor's devices
                }
                // The length check ensures a name follows the four id digits: "abcd  Name" sets
                // VendorName to "Name".
                if (Line.size() > 6 && PciId(Line.substr(0, 4)) == Vendor)
                {
                    VendorName = Trim(Line.substr(4));
                }
                continue;
            }
            // Lines with two leading tabs are subsystem entries and are skipped. The length check
            // ensures a name follows "\tdddd".
            if (!VendorName.empty() && Line.size() > 7 && Line[1] != '\t' && PciId(Line.substr(1, 4)) == Device)
            {
                return {VendorName, Trim(Line.substr(5))};
            }
        }
        // When the vendor is known but the device is not listed, its name comes back with an empty
        // device name.
        if (!VendorName.empty())
        {
            return {VendorName, std::string()};
        }
    }
    return {};
}

// Reads "Key: number kB" lines, which /proc/meminfo and /proc/self/status share, and scales them
// to bytes. "MemTotal: 16384 kB" becomes 16384 × 1024 = 16777216, because strtoull stops at the
// space.
uint64 MeminfoBytes(const std::vector<std::string>& Meminfo, const std::string& Key, bool& bFound)
{
    for (const std::string& Line : Meminfo)
    {
        std::string Value;
        if (FieldValue(Line, Key, Value))
        {
            bFound = true;
            // A malformed or overflowing number reads as 0 or the largest value; it never throws.
            return std::strtoull(Value.c_str(), nullptr, 10) * 1024ull;
        }
    }
    // bFound is cleared on a miss, so after each call it reflects only that one lookup.
    bFound = false;
    return 0;
}
}

FString FGenericPlatformMisc::GetOSVersion()
{
    std::string OsReleaseText;
    const std::string Kernel = ReadValue(At("/proc/sys/kernel/osrelease"));
    if (ReadFile(At("/etc/os-release"), OsReleaseText))
    {
        const std::vector<std::string> OsRelease = Lines(OsReleaseText);
        const std::string Id = OsReleaseValue(OsRelease, "ID");
        const std::string VersionId = OsReleaseValue(OsRelease, "VERSION_ID");
        // ID and VERSION_ID are joined without a separator: ID=distro with VERSION_ID="1.2" gives
        // "distro1.2". Without VERSION_ID, the kernel release follows the ID instead.
        const std::string Version = Id + (VersionId.empty() ? Kernel : VersionId);
        if (!Version.empty())
        {
            return ToFString(Version);
        }
    }
    // Reached when os-release cannot be read, or when both the ID and the version come out empty.
    return ToFString(Kernel.empty() ? Unknown : Kernel);
}

FString FGenericPlatformMisc::GetCPUBrand()
{
    std::string CpuInfo;
    if (ReadFile(At("/proc/cpuinfo"), CpuInfo))
    {
        for (const std::string& Line : Lines(CpuInfo))
        {
            std::string Value;
            // The first non-empty "model name" line wins, which comes from the first processor
            // block. Systems whose cpuinfo lacks the field give Unknown.
            if (FieldValue(Line, "model name", Value) && !Value.empty())
            {
                return ToFString(Value);
            }
        }
    }
    return ToFString(Unknown);
}

FString FGenericPlatformMisc::GetPrimaryGPUBrand()
{
    // Display controllers are PCI class 0x03; the one the firmware booted with (boot_vga) comes first.
    std::string Chosen;
    bool bChosenBoots = false;
    const std::string Devices = At("/sys/bus/pci/devices/");
    for (const std::string& Address : ListDirectory(Devices))
    {
        const std::string Class = ReadValue(Devices + Address + "/class");
        // The class file holds text such as "0x030000", and its first four characters select
        // display controllers.
        if (Class.compare(0, 4, "0x03") != 0)
        {
            continue;
        }
        const bool bBoots = ReadValue(Devices + Address + "/boot_vga") == "1";
        // The first display controller in address order is kept unless a later one has boot_vga
        // "1" and the kept one does not. The boot device therefore wins, and ties keep the lowest
        // address.
        if (Chosen.empty() || (bBoots && !bChosenBoots))
        {
            Chosen = Address;
            bChosenBoots = bBoots;
        }
    }
    if (Chosen.empty())
    {
        return ToFString(Unknown);
    }
    const std::string Vendor = PciId(ReadValue(Devices + Chosen + "/vendor"));
    const std::string Device = PciId(ReadValue(Devices + Chosen + "/device"));
    // A malformed or unreadable id gives Unknown rather than a lookup.
    if (Vendor.empty() || Device.empty())
    {
        return ToFString(Unknown);
    }
    const std::pair<std::string, std::string> Names = PciNames(Vendor, Device);
    if (Names.first.empty())
    {
        // Without a database entry for the vendor, the raw ids are shown, as in "PCI device
        // abcd:1234".
        return ToFString("PCI device " + Vendor + ":" + Device);
    }
    // When only the vendor is known, the device id follows the vendor name, as in "Name device
    // 1234".
    return ToFString(Names.first + " " + (Names.second.empty() ? "device " + Device : Names.second));
}

int32 FGenericPlatformMisc::NumberOfCoresIncludingHyperthreads()
{
    // Counts the processors in the affinity mask, never fewer than 1, even when the mask cannot be
    // read.
    return std::max<int32>(1, static_cast<int32>(AllowedProcessors().size()));
}

int32 FGenericPlatformMisc::NumberOfCores()
{
    // Logical processors that share a package and a core id are one physical core.
    const std::vector<int> Processors = AllowedProcessors();
    // The set removes duplicate pairs: processors 0–3 with core ids 0, 1, 0, 1 in package 0 give 2
    // cores.
    std::set<std::pair<std::string, std::string>> Cores;
    for (const int Cpu : Processors)
    {
        const std::string Topology = At("/sys/devices/system/cpu/cpu" + std::to_string(Cpu) + "/topology/");
        const std::string Package = ReadValue(Topology + "physical_package_id");
        const std::string Core = ReadValue(Topology + "core_id");
        // One processor without topology data makes the whole count fall back to logical
        // processors.
        if (Package.empty() || Core.empty())
        {
            // Without the topology every logical processor counts as a core.
            return NumberOfCoresIncludingHyperthreads();
        }
        Cores.emplace(Package, Core);
    }
    return std::max<int32>(1, static_cast<int32>(Cores.size()));
}

FPlatformMemoryStats FGenericPlatformMemory::GetStats()
{
    FPlatformMemoryStats Stats;
    const long Page = ::sysconf(_SC_PAGESIZE);
    // sysconf returns -1 on failure, which becomes a page size of 0.
    Stats.PageSize = Page > 0 ? static_cast<SIZE_T>(Page) : 0;

    std::string Text;
    if (ReadFile(At("/proc/meminfo"), Text))
    {
        const std::vector<std::string> Meminfo = Lines(Text);
        bool bFound = false;
        Stats.TotalPhysical = MeminfoBytes(Meminfo, "MemTotal", bFound);
        // This call overwrites the flag that the MemTotal lookup set, so only MemAvailable decides
        // whether the fallback runs.
        Stats.AvailablePhysical = MeminfoBytes(Meminfo, "MemAvailable", bFound);
        if (!bFound)
        {
            // Kernels before 3.14 have no estimate of their own.
            bool bAny = false;
            // bAny is not checked, so a missing field adds 0 to the sum.
            Stats.AvailablePhysical = MeminfoBytes(Meminfo, "MemFree", bAny) + MeminfoBytes(Meminfo, "Buffers", bAny) +
                                      MeminfoBytes(Meminfo, "Cached", bAny);
        }
        // A missing swap field adds 0, so virtual memory then equals physical memory.
        Stats.TotalVirtual = Stats.TotalPhysical + MeminfoBytes(Meminfo, "SwapTotal", bFound);
        Stats.AvailableVirtual = Stats.AvailablePhysical + MeminfoBytes(Meminfo, "SwapFree", bFound);
    }
    constexpr uint64 GB = 1024ull * 1024ull * 1024ull;
    // Rounds up to whole GiB: 15.6 GiB gives 16. A total of 0 reports 1.
    Stats.TotalPhysicalGB = Stats.TotalPhysical > 0 ? static_cast<uint32>((Stats.TotalPhysical + GB - 1) / GB) : 1;

    // Text is reused for the process's own figures, the resident (VmRSS) and virtual (VmSize)
    // sizes and their peaks.
    if (ReadFile(At("/proc/self/status"), Text))
    {
        bool bFound = false;
        const std::vector<std::string> Status = Lines(Text);
        Stats.UsedPhysical = MeminfoBytes(Status, "VmRSS", bFound);
        Stats.PeakUsedPhysical = MeminfoBytes(Status, "VmHWM", bFound);
        Stats.UsedVirtual = MeminfoBytes(Status, "VmSize", bFound);
        Stats.PeakUsedVirtual = MeminfoBytes(Status, "VmPeak", bFound);
    }
    return Stats;
}

namespace UE::StandIn
{
void SetMachineInfoRoot(const FString& Dir)
{
    // Trailing slashes are removed, so "/tmp/root/" gives "/tmp/root" and "/" alone gives empty,
    // which means the real root. An empty Dir restores the real root.
    std::string Path = Dir.IsEmpty() ? std::string() : std::string(TCHAR_TO_UTF8(*Dir));
    while (!Path.empty() && Path.back() == '/')
    {
        Path.pop_back();
    }
    std::lock_guard<std::mutex> Lock(RootMutex);
    RootOverride = Path;
}
}
