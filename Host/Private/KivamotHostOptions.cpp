/*
 * Turns the host's arguments (program name excluded) into an FHostOptions or a one-line error, and
 * holds the usage text shown for help. The first word picks the command, then one pass over the
 * rest sorts each word into a bare flag, a positional word, or a "--name value" pair, and checks
 * that each option belongs to that command. Options about one character go to whatever Current
 * points at: Defaults until the first --character, then the latest character. After the pass, each
 * command checks what it needs, and drive and demo fill any unset character settings from
 * Defaults.
 */
#include "KivamotHostOptions.h"

#include <charconv>
#include <cmath>

namespace kivamot::host
{
// Lists the commands and options that ParseHostOptions accepts, with the defaults that
// FHostOptions starts from.
const char* const HostUsage =
    "usage: kivamot drive  [--port N] [CHARACTER...] [--fps N] [--seconds S] [--bvh OUT.bvh] [--png OUT.png] [--report] [--control]\n"
    "       kivamot demo   [--out DIR] [--fps N] [--seconds S]\n"
    "       kivamot export-mapping --preset NAME OUT.json\n"
    "       kivamot export-a2t --preset NAME OUT.json\n"
    "       kivamot export-a2t --character FILE.glb|FILE.gltf [--mapping FILE.json] OUT.json\n"
    "       kivamot panel  --html OUT.html [--port N] [--connect]\n"
    "       kivamot editor --kivamot-test [--test-clock] [--fps N] [--seconds S]\n"
    "CHARACTER: [--character FILE.glb|FILE.gltf|mannequin] [--mapping FILE.json | --preset NAME] [--a2t FILE.json | --a2t-preset NAME]\n"
    "  without --character the built-in mannequin is driven; options written before the first --character\n"
    "  apply to every character that does not set its own.\n"
    "  --port      the capture application's port (default 7690)\n"
    "  --fps       ticks per second (default 120)    --seconds  how long to run (drive: 10; demo: the clip)\n"
    "  --bvh       each character's driven motion as BVH (OUT_<character>.bvh when several)\n"
    "  --control   for test scripts: read commands from standard input between ticks ('connect PORT' calls the\n"
    "              Connect Blueprint function, 'quit' ends the run), print each node state change with its\n"
    "              monotonic time, and a summary at the end (docs/reliability.md)\n"
    "  --png       a contact sheet of the driven characters    --report  write the diagnostic report\n"
    "  --html      panel: the control panel drawn as a page    --connect  panel: connect to --port first\n"
    "  editor      runs the editor's scripted timeline (spawn, Play In Editor, disconnect, reconnect, port 7777,\n"
    "              back to 7690) against the capture application on 7690 and prints its trace lines\n"
    "              (--seconds: 90); --test-clock runs the engine's clock ten times faster than real time\n"
    "  bone presets: Unreal_Engine Mixamo Mixamo_Prefix MMD_Japanese VRM_Humanoid Kivamot_Standard\n"
    "  A2T presets:  UE5_Manny_Quinn MMD_Standard VRoid_VRM Mixamo_APose (the mannequin's default is UE5_Manny_Quinn;\n"
    "                a character from a file is taken to be in T-pose unless it names one)\n";

namespace
{
std::optional<int> ParseInt(std::string_view Text)
{
    // from_chars takes no leading '+' or blank, so "+5" and " 5" fail, and a value beyond int's
    // range fails with result_out_of_range.
    int Value = 0;
    const auto [End, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // The whole text must be consumed: "12x" stops at 'x' and fails, and an empty text fails with
    // invalid_argument.
    if (Ec != std::errc() || End != Text.data() + Text.size())
    {
        return std::nullopt;
    }
    return Value;
}

std::optional<double> ParseSeconds(std::string_view Text)
{
    double Value = 0.0;
    const auto [End, Ec] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
    // from_chars also reads "inf" and "nan", so isfinite is what keeps them out; "1e400" fails as
    // out of range.
    if (Ec != std::errc() || End != Text.data() + Text.size() || !std::isfinite(Value))
    {
        return std::nullopt;
    }
    return Value;
}

// Two ways of setting one thing on one character.
std::string Conflict(const FHostCharacterOptions& C)
{
    if (!C.MappingFile.empty() && !C.Preset.empty())
    {
        return "give a character --mapping or --preset, not both";
    }
    if (!C.A2TFile.empty() && !C.A2TPreset.empty())
    {
        return "give a character --a2t or --a2t-preset, not both";
    }
    // An empty string means no conflict; callers test it with empty().
    return {};
}
} // namespace

// Returns either Options with an empty Error, or no Options with a message that names the first
// problem found, so parsing stops at the first bad argument.
FHostOptionsResult ParseHostOptions(const std::vector<std::string_view>& Args)
{
    FHostOptions Options;
    if (Args.empty())
    {
        return {std::nullopt, "no command given"};
    }
    const std::string_view CommandName = Args[0];
    // Help as the first word returns before any other argument is read, so "help --bogus" still
    // succeeds.
    if (CommandName == "--help" || CommandName == "-h" || CommandName == "help")
    {
        Options.bHelp = true;
        return {Options, {}};
    }
    if (CommandName == "drive")
    {
        Options.Command = EHostCommand::Drive;
    }
    else if (CommandName == "demo")
    {
        Options.Command = EHostCommand::Demo;
    }
    else if (CommandName == "export-mapping")
    {
        Options.Command = EHostCommand::ExportMapping;
    }
    else if (CommandName == "export-a2t")
    {
        Options.Command = EHostCommand::ExportA2T;
    }
    else if (CommandName == "panel")
    {
        Options.Command = EHostCommand::Panel;
    }
    else if (CommandName == "editor")
    {
        Options.Command = EHostCommand::Editor;
    }
    else
    {
        return {std::nullopt, "unknown command '" + std::string(CommandName) + "'"};
    }
    const bool bExport = Options.Command == EHostCommand::ExportMapping || Options.Command == EHostCommand::ExportA2T;
    const bool bDrive = Options.Command == EHostCommand::Drive;
    const bool bPanel = Options.Command == EHostCommand::Panel;
    const bool bEditor = Options.Command == EHostCommand::Editor;

    // Options written before any --character collect here and are later copied into characters
    // that do not set their own.
    FHostCharacterOptions Defaults;
    FHostCharacterOptions* Current = &Defaults;
    std::vector<std::string> Positional;
    for (size_t Index = 1; Index < Args.size(); ++Index)
    {
        const std::string_view Name = Args[Index];
        // A later --help only sets the flag and keeps reading, so a bad option value still fails;
        // what it skips are the checks after the loop.
        if (Name == "--help" || Name == "-h")
        {
            Options.bHelp = true;
            continue;
        }
        if (Name == "--kivamot-test" || Name == "--test-clock")
        {
            if (!bEditor)
            {
                return {std::nullopt, std::string(Name) + " belongs to editor"};
            }
            (Name == "--kivamot-test" ? Options.bKivamotTest : Options.bTestClock) = true;
            continue;
        }
        if (Name == "--report" || Name == "--control")
        {
            if (!bDrive)
            {
                return {std::nullopt, std::string(Name) + " belongs to drive"};
            }
            (Name == "--report" ? Options.bReport : Options.bControl) = true;
            continue;
        }
        if (Name == "--connect")
        {
            if (!bPanel)
            {
                return {std::nullopt, "--connect belongs to panel"};
            }
            Options.bConnect = true;
            continue;
        }
        // Anything not starting with "--" is kept as a positional word: the output file for
        // export-*, and an error for every other command.
        if (!Name.starts_with("--"))
        {
            Positional.emplace_back(Name);
            continue;
        }
        // An unrecognized "--name" also gets here first, so a lone trailing "--bogus" reports that
        // it needs a value rather than that it is unknown.
        if (Index + 1 >= Args.size())
        {
            return {std::nullopt, std::string(Name) + " needs a value"};
        }
        // The next argument is taken as the value whatever it looks like, so "--bvh --png" makes
        // "--png" the BVH path.
        const std::string Value(Args[++Index]);
        // Yields an empty string when the option is allowed, or the message to return otherwise.
        auto Only = [&](bool bAllowed) { return bAllowed ? std::string() : std::string(Name) + " does not belong to " + std::string(CommandName); };
        std::string Misplaced;
        // With export-*, --preset names the preset to write, not a character's naming preset, so
        // this test must come before the character branch.
        if (Name == "--preset" && bExport)
        {
            Options.ExportPreset = Value;
        }
        else if (Name == "--character" || Name == "--mapping" || Name == "--preset" || Name == "--a2t" || Name == "--a2t-preset")
        {
            // A calibration is measured on one character, named through its mapping.
            const bool bMeasure = Options.Command == EHostCommand::ExportA2T && (Name == "--character" || Name == "--mapping");
            // drive takes every character option; export-a2t takes only --character and --mapping
            // (its --preset was taken above); all other commands take none.
            if (!(Misplaced = Only(bDrive || bMeasure)).empty())
            {
                return {std::nullopt, Misplaced};
            }
            if (Name == "--character")
            {
                // The character being closed is checked before a new one starts, since Current
                // moves away from it: "--mapping a.json --preset Mixamo --character x.glb" fails
                // here because Defaults holds both.
                if (const std::string Error = Conflict(*Current); !Error.empty())
                {
                    return {std::nullopt, Error};
                }
                // push_back may move the stored characters, which is why Current is pointed at
                // back() again just after.
                Options.Characters.push_back({});
                // The word "mannequin" names the built-in character, so that it can join others.
                Options.Characters.back().File = Value == "mannequin" ? std::string() : Value;
                Current = &Options.Characters.back();
            }
            else
            {
                std::string& Field = Name == "--mapping"  ? Current->MappingFile
                                     : Name == "--preset" ? Current->Preset
                                     : Name == "--a2t"    ? Current->A2TFile
                                                          : Current->A2TPreset;
                // Each setting may be given once per character, plus once before the first
                // --character for Defaults.
                if (!Field.empty())
                {
                    return {std::nullopt, std::string(Name) + " given twice for one character"};
                }
                Field = Value;
            }
        }
        else if (Name == "--fps")
        {
            // Allowed for drive, demo and editor.
            if (!(Misplaced = Only(!bExport && !bPanel)).empty())
            {
                return {std::nullopt, Misplaced};
            }
            const std::optional<int> Fps = ParseInt(Value);
            if (!Fps || *Fps < 1 || *Fps > 1000)
            {
                return {std::nullopt, "--fps must be a whole number from 1 to 1000, not '" + Value + "'"};
            }
            Options.Fps = *Fps;
        }
        else if (Name == "--seconds")
        {
            if (!(Misplaced = Only(!bExport && !bPanel)).empty())
            {
                return {std::nullopt, Misplaced};
            }
            const std::optional<double> Seconds = ParseSeconds(Value);
            // The accepted range is above 0 up to 86400 (24 hours).
            if (!Seconds || *Seconds <= 0.0 || *Seconds > 24.0 * 3600.0)
            {
                return {std::nullopt, "--seconds must be a number above 0, not '" + Value + "'"};
            }
            Options.Seconds = *Seconds;
        }
        else if (Name == "--port")
        {
            if (!(Misplaced = Only(bDrive || bPanel)).empty())
            {
                return {std::nullopt, Misplaced};
            }
            const std::optional<int> Port = ParseInt(Value);
            if (!Port || *Port < 1 || *Port > 65535)
            {
                return {std::nullopt, "--port must be from 1 to 65535, not '" + Value + "'"};
            }
            Options.Port = *Port;
            // Port already holds 7690 without the option, so this flag is the only record that it
            // was typed.
            Options.bPortGiven = true;
        }
        else if (Name == "--bvh" || Name == "--png")
        {
            if (!(Misplaced = Only(bDrive)).empty())
            {
                return {std::nullopt, Misplaced};
            }
            (Name == "--bvh" ? Options.BvhOut : Options.PngOut) = Value;
        }
        else if (Name == "--html")
        {
            if (!(Misplaced = Only(bPanel)).empty())
            {
                return {std::nullopt, Misplaced};
            }
            Options.HtmlOut = Value;
        }
        else if (Name == "--out")
        {
            if (!(Misplaced = Only(Options.Command == EHostCommand::Demo)).empty())
            {
                return {std::nullopt, Misplaced};
            }
            Options.OutDir = Value;
        }
        else
        {
            return {std::nullopt, "unknown option " + std::string(Name)};
        }
    }
    // With help asked for, the command's own requirements are not enforced.
    if (Options.bHelp)
    {
        return {Options, {}};
    }
    // The last character (or Defaults when there is none) was never closed by a following
    // --character, so its conflict check happens here.
    if (const std::string Error = Conflict(*Current); !Error.empty())
    {
        return {std::nullopt, Error};
    }

    if (bExport)
    {
        // export-a2t with --character measures a calibration from a character, instead of writing
        // a named preset.
        if (Options.Command == EHostCommand::ExportA2T && !Options.Characters.empty())
        {
            // Exactly one character, loaded from a file (not the mannequin), and no --preset.
            if (Options.Characters.size() != 1 || Options.Characters.front().File.empty() || !Options.ExportPreset.empty())
            {
                return {std::nullopt, "export-a2t measures one character: --character FILE [--mapping FILE], without --preset"};
            }
            if (Options.Characters.front().MappingFile.empty())
            {
                // A --mapping given before --character lands in Defaults, so it is carried over
                // when the character has none of its own.
                Options.Characters.front().MappingFile = Defaults.MappingFile;
            }
        }
        else if (Options.ExportPreset.empty())
        {
            return {std::nullopt, std::string(CommandName) + " needs --preset NAME"};
        }
        if (Positional.size() != 1)
        {
            return {std::nullopt, std::string(CommandName) + " needs exactly one output file"};
        }
        Options.ExportPath = Positional.front();
        return {Options, {}};
    }
    // Only export-* takes a positional word.
    if (!Positional.empty())
    {
        return {std::nullopt, "unexpected argument '" + Positional.front() + "'"};
    }
    if (bPanel)
    {
        if (Options.HtmlOut.empty())
        {
            return {std::nullopt, "panel needs --html OUT.html"};
        }
        return {Options, {}};
    }
    if (bEditor)
    {
        if (!Options.bKivamotTest)
        {
            return {std::nullopt, "editor needs --kivamot-test: the scripted timeline is all it runs"};
        }
        return {Options, {}};
    }
    // demo rejects --character, so it always ends here with Defaults as its one character, driving
    // the mannequin.
    if (Options.Characters.empty())
    {
        Options.Characters.push_back(Defaults);
    }
    else
    {
        for (FHostCharacterOptions& C : Options.Characters)
        {
            // Mapping and preset are inherited as a pair, and only when the character set neither:
            // with "--preset Mixamo --character a.glb --character b.glb --mapping b.json", a gets
            // Mixamo and b keeps only b.json.
            if (C.MappingFile.empty() && C.Preset.empty())
            {
                C.MappingFile = Defaults.MappingFile;
                C.Preset = Defaults.Preset;
            }
            if (C.A2TFile.empty() && C.A2TPreset.empty())
            {
                C.A2TFile = Defaults.A2TFile;
                C.A2TPreset = Defaults.A2TPreset;
            }
        }
    }
    return {Options, {}};
}
} // namespace kivamot::host
