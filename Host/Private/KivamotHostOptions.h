// Command line of the `kivamot` host. Plain data: parsing knows neither the engine nor the plugin, so
// a preset name is only checked against the list the caller gives.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivamot::host
{
enum class EHostCommand
{
    Drive,
    Demo,
    ExportMapping,
    ExportA2T,
    Panel,
    Editor,
};

// One character to drive and how its graph is set up. Empty strings: the default.
struct FHostCharacterOptions
{
    std::string File;        // .glb / .gltf; empty = the built-in mannequin
    std::string MappingFile; // bone mapping JSON, imported into a mapping class made for it
    std::string Preset;      // naming preset (EKivamotBonePreset name)
    std::string A2TFile;     // calibration JSON
    std::string A2TPreset;   // calibration preset (EKivamotA2TPreset name)
};

struct FHostOptions
{
    EHostCommand Command = EHostCommand::Drive;
    std::vector<FHostCharacterOptions> Characters; // never empty after parsing drive or demo
    int Fps = 120;                   // ticks per second, 1 .. 1000
    std::optional<double> Seconds;   // drive: 10 when unset; demo: the clip's length when unset
    int Port = 7690;                 // drive, panel: where the capture application listens
    std::string BvhOut;              // drive: BVH per character (a suffix per character when several)
    std::string PngOut;              // drive: contact sheet
    bool bReport = false;            // drive: record diagnostics over the run and write the report
    bool bControl = false;           // drive: take commands on standard input and print a summary (soak runs)
    std::string OutDir = "out";      // demo: where everything goes
    std::string ExportPreset;        // export-*: the preset to write
    std::string ExportPath;          // export-*: the file
    std::string HtmlOut;             // panel: the page
    bool bConnect = false;           // panel: click Connect before drawing
    bool bPortGiven = false;         // panel: --port was given, so it is typed into the panel
    bool bKivamotTest = false;       // editor: start the modules with -KivamotTest (the scripted UI driver)
    bool bTestClock = false;         // editor: run on the engine's test clock, ten times faster than real time
    bool bHelp = false;
};

struct FHostOptionsResult
{
    std::optional<FHostOptions> Options; // empty on error
    std::string Error;                   // one line
};

// Args excludes the program name.
FHostOptionsResult ParseHostOptions(const std::vector<std::string_view>& Args);

extern const char* const HostUsage;
} // namespace kivamot::host
