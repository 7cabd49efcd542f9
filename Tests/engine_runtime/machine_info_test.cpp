// The machine facts of FPlatformMisc and FPlatformMemory, read from a machine the test lays out below
// a folder of its own, and from the real one.
#include "HAL/PlatformMemory.h"
#include "HAL/PlatformMisc.h"

#include "EngineTestHelpers.h"
#include "StandIn/EngineTestHooks.h"

#include <sched.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace
{
// Each test gets an empty folder of its own, made by mkdtemp, and registers it as the machine-info
// root. The platform readers then look for files such as etc/os-release under that folder, and a
// file the test never writes counts as unreadable. TearDown must run after every test: it clears
// the root and removes the folder.
class FMachineInfoTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char Template[] = "/tmp/kivamot_machine_XXXXXX";
        // mkdtemp replaces the XXXXXX in the buffer with a unique suffix and creates the folder,
        // or it returns null. The fatal assertion stops setup before Root is set.
        ASSERT_NE(mkdtemp(Template), nullptr);
        Root = Template;
        UE::StandIn::SetMachineInfoRoot(FString(UTF8_TO_TCHAR(Root.c_str())));
    }
    void TearDown() override
    {
        // An empty root goes back in so that code running after the fixture, such as
        // TheRealMachineIsRead, reads the real machine again.
        UE::StandIn::SetMachineInfoRoot(FString());
        // This is the non-throwing overload, so a folder that cannot be removed does not throw out
        // of TearDown.
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }

    void Write(const std::string& Absolute, const std::string& Text) const
    {
        // Absolute must start with '/'. Dropping it keeps the path under Root, because path's
        // operator/ with an absolute right-hand side would discard Root and write to the real
        // file. For example, "/proc/meminfo" becomes Root/proc/meminfo.
        const std::filesystem::path Path = Root / Absolute.substr(1);
        std::filesystem::create_directories(Path.parent_path());
        // The temporary stream writes and closes at the end of this statement, so the file is
        // complete before any reader runs.
        std::ofstream(Path, std::ios::binary) << Text;
    }

    // A display adapter as sysfs shows one.
    void WritePciDevice(const std::string& Address, const std::string& Class, const std::string& Vendor, const std::string& Device,
                        const char* BootVga) const
    {
        const std::string Dir = "/sys/bus/pci/devices/" + Address + "/";
        Write(Dir + "class", Class + "\n");
        Write(Dir + "vendor", Vendor + "\n");
        Write(Dir + "device", Device + "\n");
        // A null BootVga leaves no boot_vga file, as for the non-display devices the tests add.
        if (BootVga)
        {
            Write(Dir + "boot_vga", std::string(BootVga) + "\n");
        }
    }

    // This returns the CPU indices in the calling thread's affinity mask (pid 0 means the caller).
    // It is a system call, not a file read, so it always sees the real process, whatever root is
    // set. The tests use it as the expected core count.
    static std::vector<int> AllowedProcessors()
    {
        std::vector<int> Out;
        cpu_set_t Set;
        CPU_ZERO(&Set);
        // EXPECT, not ASSERT, because gtest's fatal assertions cannot be used in a function that
        // returns a value.
        EXPECT_EQ(sched_getaffinity(0, sizeof(Set), &Set), 0);
        for (int Cpu = 0; Cpu < CPU_SETSIZE; ++Cpu)
        {
            if (CPU_ISSET(Cpu, &Set))
            {
                Out.push_back(Cpu);
            }
        }
        return Out;
    }

    std::filesystem::path Root;
};

// The excerpt is in the database's layout: vendor lines start in the first column, device lines
// are indented by one tab, subsystem lines by two, and '#' starts a comment. Ids and names are
// separated by two spaces.
const char* const PciIds = "# a PCI database excerpt\n"
                           "8086  Intel Corporation\n"
                           "\t3e92  CoffeeLake-S GT2 [UHD Graphics 630]\n"
                           "10de  NVIDIA Corporation\n"
                           "\t1b80  GP104 [GeForce GTX 1080]\n"
                           "\t\t1043 8591  ROG STRIX GTX 1080\n"
                           "\t1b81  GP104 [GeForce GTX 1070]\n"
                           "1af4  Red Hat, Inc.\n"
                           "\t1050  Virtio GPU\n";
}

// The folder is empty, so every text fact reads "unknown" and both memory figures are 0.
TEST_F(FMachineInfoTest, NothingReadableIsUnknown)
{
    EXPECT_EQ(FPlatformMisc::GetOSVersion(), TEXT("unknown"));
    EXPECT_EQ(FPlatformMisc::GetCPUBrand(), TEXT("unknown"));
    EXPECT_EQ(FPlatformMisc::GetPrimaryGPUBrand(), TEXT("unknown"));
    const FPlatformMemoryStats Memory = FPlatformMemory::GetStats();
    EXPECT_EQ(Memory.TotalPhysical, 0u);
    EXPECT_EQ(Memory.AvailablePhysical, 0u);
    // Without the topology every processor the process may use counts as a core.
    const int32 Allowed = static_cast<int32>(AllowedProcessors().size());
    EXPECT_EQ(FPlatformMisc::NumberOfCoresIncludingHyperthreads(), Allowed);
    EXPECT_EQ(FPlatformMisc::NumberOfCores(), Allowed);
}

TEST_F(FMachineInfoTest, ReadsTheMachineItIsGiven)
{
    // With VERSION_ID present, the version is ID followed directly by VERSION_ID, giving
    // "debian12". PRETTY_NAME and NAME are not used.
    Write("/etc/os-release", "PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nNAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n");
    Write("/proc/sys/kernel/osrelease", "6.1.0-18-amd64\n");
    Write("/proc/cpuinfo", "processor\t: 0\nvendor_id\t: GenuineIntel\nmodel name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n"
                           "\nprocessor\t: 1\nmodel name\t: Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz\n");
    // Figures are in kB and multiplied by 1024. MemAvailable wins over MemFree. Virtual totals add
    // swap: total is MemTotal + SwapTotal, and available is MemAvailable + SwapFree. 16318460 kB
    // is about 15.6 GiB, and TotalPhysicalGB is expected as 16.
    Write("/proc/meminfo", "MemTotal:       16318460 kB\nMemFree:         1000000 kB\nMemAvailable:    9437184 kB\n"
                           "SwapTotal:       2097152 kB\nSwapFree:        1048576 kB\n");
    // Two adapters: the one the firmware booted with is the primary, wherever it is listed.
    WritePciDevice("0000:00:02.0", "0x030000", "0x8086", "0x3e92", "0");
    // Class 0x040300 is not a display adapter, so it is never a GPU candidate.
    WritePciDevice("0000:00:1f.3", "0x040300", "0x8086", "0xa348", nullptr);
    // The GPU brand is the database's vendor name, a space, then the device name.
    WritePciDevice("0000:01:00.0", "0x030000", "0x10de", "0x1b80", "1");
    Write("/usr/share/misc/pci.ids", PciIds);
    // Every allowed processor a hyperthread of one core.
    for (const int Cpu : AllowedProcessors())
    {
        // Every CPU gets the same core_id and package, so there is one distinct core.
        // NumberOfCores is then 1, while the hyperthread count stays at the number of allowed
        // processors.
        Write("/sys/devices/system/cpu/cpu" + std::to_string(Cpu) + "/topology/core_id", "0\n");
        Write("/sys/devices/system/cpu/cpu" + std::to_string(Cpu) + "/topology/physical_package_id", "0\n");
    }

    EXPECT_EQ(FPlatformMisc::GetOSVersion(), TEXT("debian12"));
    EXPECT_EQ(FPlatformMisc::GetCPUBrand(), TEXT("Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz"));
    EXPECT_EQ(FPlatformMisc::GetPrimaryGPUBrand(), TEXT("NVIDIA Corporation GP104 [GeForce GTX 1080]"));
    EXPECT_EQ(FPlatformMisc::NumberOfCores(), 1);
    EXPECT_EQ(FPlatformMisc::NumberOfCoresIncludingHyperthreads(), static_cast<int32>(AllowedProcessors().size()));
    const FPlatformMemoryStats Memory = FPlatformMemory::GetStats();
    EXPECT_EQ(Memory.TotalPhysical, 16318460ull * 1024);
    EXPECT_EQ(Memory.AvailablePhysical, 9437184ull * 1024);
    EXPECT_EQ(Memory.TotalVirtual, (16318460ull + 2097152ull) * 1024);
    EXPECT_EQ(Memory.AvailableVirtual, (9437184ull + 1048576ull) * 1024);
    EXPECT_EQ(Memory.TotalPhysicalGB, 16u);
}

TEST_F(FMachineInfoTest, PartialFactsFallBack)
{
    // No version id: the distribution with the kernel release; no os-release at all: the kernel release.
    Write("/proc/sys/kernel/osrelease", "5.15.0-91-generic\n");
    // With only ID, "arch" is joined directly to the kernel release.
    Write("/etc/os-release", "ID=arch\n");
    EXPECT_EQ(FPlatformMisc::GetOSVersion(), TEXT("arch5.15.0-91-generic"));
    std::filesystem::remove(Root / "etc/os-release");
    EXPECT_EQ(FPlatformMisc::GetOSVersion(), TEXT("5.15.0-91-generic"));

    // A kernel without its own estimate of available memory.
    Write("/proc/meminfo", "MemTotal: 1000 kB\nMemFree: 100 kB\nBuffers: 20 kB\nCached: 300 kB\n");
    // Without MemAvailable, available memory is MemFree + Buffers + Cached: 100 + 20 + 300 = 420
    // kB.
    EXPECT_EQ(FPlatformMemory::GetStats().AvailablePhysical, 420ull * 1024);

    // Only a non-display device: no GPU. Then adapters the database knows in part or not at all.
    WritePciDevice("0000:00:1f.3", "0x040300", "0x8086", "0xa348", nullptr);
    EXPECT_EQ(FPlatformMisc::GetPrimaryGPUBrand(), TEXT("unknown"));
    // This overwrites the files at 00:02.0 with a display adapter. With no database anywhere, the
    // brand falls back to the lowercase hex ids without 0x.
    WritePciDevice("0000:00:02.0", "0x030000", "0x10de", "0x2204", nullptr);
    EXPECT_EQ(FPlatformMisc::GetPrimaryGPUBrand(), TEXT("PCI device 10de:2204")) << "without a database";
    // This is a second database location, and the readers find it as well. The vendor is known
    // there, but device 2204 is not.
    Write("/usr/share/hwdata/pci.ids", PciIds);
    EXPECT_EQ(FPlatformMisc::GetPrimaryGPUBrand(), TEXT("NVIDIA Corporation device 2204"));
    // A device id that only appears under another vendor is not that vendor's device.
    WritePciDevice("0000:00:02.0", "0x030000", "0x1af4", "0x1b80", nullptr);
    EXPECT_EQ(FPlatformMisc::GetPrimaryGPUBrand(), TEXT("Red Hat, Inc. device 1b80"));
}

// No fixture here, so no root is set and the real /proc and /sys are read.
TEST(MachineInfo, TheRealMachineIsRead)
{
    // This machine has /proc: its facts are read, not "unknown".
    EXPECT_NE(FPlatformMisc::GetCPUBrand(), TEXT("unknown"));
    EXPECT_NE(FPlatformMisc::GetOSVersion(), TEXT("unknown"));
    const FPlatformMemoryStats Memory = FPlatformMemory::GetStats();
    EXPECT_GT(Memory.TotalPhysical, 0u);
    EXPECT_GT(Memory.AvailablePhysical, 0u);
    EXPECT_LE(Memory.AvailablePhysical, Memory.TotalPhysical);
    EXPECT_GT(Memory.UsedPhysical, 0u) << "the process's own resident size";
    EXPECT_GE(FPlatformMisc::NumberOfCores(), 1);
    EXPECT_LE(FPlatformMisc::NumberOfCores(), FPlatformMisc::NumberOfCoresIncludingHyperthreads());
}
