// Reading a diagnostic report the way its layout defines it: a header, sections that each open with
// an empty line and their title between two rules of '-', and a footer between rules of '='.
#pragma once

#include "CoreMinimal.h"
#include "HAL/PlatformMisc.h"
#include "StandIn/EngineTestHooks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kivamot::test
{
inline const std::string RuleE(80, '=');
inline const std::string RuleD(80, '-');

struct FReportSection
{
    std::string Title;
    std::vector<std::string> Lines; // between the title's closing rule and the next section or the footer
};

struct FReportParts
{
    std::vector<std::string> Header;
    std::vector<FReportSection> Sections;
    std::vector<std::string> Footer;
    bool bEndsWithNewline = false;
};

inline FReportParts SplitReport(const FString& Report)
{
    const std::string Text = TCHAR_TO_UTF8(*Report);
    std::vector<std::string> Lines;
    size_t Begin = 0;
    for (size_t End; (End = Text.find('\n', Begin)) != std::string::npos; Begin = End + 1)
    {
        Lines.push_back(Text.substr(Begin, End - Begin));
    }
    FReportParts Parts;
    Parts.bEndsWithNewline = Begin == Text.size();
    const auto OpensSection = [&](size_t i) {
        return i + 3 < Lines.size() && Lines[i].empty() && Lines[i + 1] == RuleD && Lines[i + 3] == RuleD;
    };
    size_t i = 0;
    for (; i < Lines.size() && !OpensSection(i); ++i)
    {
        Parts.Header.push_back(Lines[i]);
    }
    while (i < Lines.size() && OpensSection(i))
    {
        FReportSection& Section = Parts.Sections.emplace_back();
        Section.Title = Lines[i + 2];
        for (i += 4; i < Lines.size() && !OpensSection(i) && Lines[i] != RuleE; ++i)
        {
            Section.Lines.push_back(Lines[i]);
        }
    }
    Parts.Footer.assign(Lines.begin() + static_cast<std::ptrdiff_t>(i), Lines.end());
    return Parts;
}

// The lines of the section whose title starts with "[Number."; fails the test when there is none.
inline std::vector<std::string> ReportSection(const FString& Report, int Number)
{
    const std::string Prefix = "[" + std::to_string(Number) + ".";
    for (const FReportSection& Section : SplitReport(Report).Sections)
    {
        if (Section.Title.compare(0, Prefix.size(), Prefix) == 0)
        {
            return Section.Lines;
        }
    }
    ADD_FAILURE() << "no section " << Number << " in:\n" << TCHAR_TO_UTF8(*Report);
    return {};
}

inline const std::vector<std::string> ReportTitles = {
    "[1. Hardware and system environment]",
    "[2. Engine viewport and render quality settings]",
    "[3. Character model and 24-bone retarget mapping]",
    "[4. Current anim node runtime config snapshot]",
    "[5. Mocap packet jitter and arrival timing analysis]",
    "[6. Viewport framerate sampling stats and waveform]",
    "[7. Diagnostic findings and troubleshooting advice]",
};

// A machine with fixed facts below Root, so that the hardware section does not change between two
// reports (the real machine's available memory does).
class FFixedMachine
{
public:
    explicit FFixedMachine(const std::filesystem::path& InRoot) : Root(InRoot)
    {
        Write("etc/os-release", "ID=debian\nVERSION_ID=\"12\"\n");
        Write("proc/cpuinfo", "processor\t: 0\nmodel name\t: Test CPU 3000 @ 3.00GHz\n");
        Write("proc/meminfo", "MemTotal:       16318460 kB\nMemAvailable:    9437184 kB\n");
        Write("sys/bus/pci/devices/0000:01:00.0/class", "0x030000\n");
        Write("sys/bus/pci/devices/0000:01:00.0/vendor", "0x10de\n");
        Write("sys/bus/pci/devices/0000:01:00.0/device", "0x1b80\n");
        Write("usr/share/misc/pci.ids", "10de  NVIDIA Corporation\n\t1b80  GP104 [GeForce GTX 1080]\n");
        UE::StandIn::SetMachineInfoRoot(FString(UTF8_TO_TCHAR(Root.c_str())));
    }
    ~FFixedMachine() { UE::StandIn::SetMachineInfoRoot(FString()); }
    FFixedMachine(const FFixedMachine&) = delete;
    FFixedMachine& operator=(const FFixedMachine&) = delete;

    // Section 1 as the report shows this machine.
    static std::vector<std::string> HardwareLines()
    {
        return {"- OS: debian12",
                "- CPU: Test CPU 3000 @ 3.00GHz (physical cores: " + std::to_string(FPlatformMisc::NumberOfCores()) +
                    ", logical threads: " + std::to_string(FPlatformMisc::NumberOfCoresIncludingHyperthreads()) + ")",
                "- RAM: 15935 MB (available: 9216 MB)", "- GPU: NVIDIA Corporation GP104 [GeForce GTX 1080]"};
    }

private:
    void Write(const std::string& Relative, const std::string& Text) const
    {
        std::filesystem::create_directories((Root / Relative).parent_path());
        std::ofstream(Root / Relative, std::ios::binary) << Text;
    }

    std::filesystem::path Root;
};
}
