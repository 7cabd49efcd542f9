/*
 * Turns the application's command-line words into an FCaptureAppOptions, or into one error message
 * naming the option and the value it got. Words are read in pairs: apart from --help and -h, each
 * name takes the next word as its value, and that value is checked against its range at once. A
 * repeated option simply overwrites the earlier one. Rules that span options, stall-after with
 * stall-for and bvh-map with bvh, are checked only after the loop. The usage text beside the
 * parser states the same names and ranges it enforces, so the two change together.
 */
#include "KivamotCaptureOptions.h"

#include "KivamotCaptureMotion.h"

#include <charconv>
#include <cmath>

namespace kivamot::capture
{
// Printed to stdout for --help and to stderr after each parse error; the ranges it states are the
// ones enforced below.
const char* const CaptureAppUsage =
    "usage: kivamot-capture-app [options]\n"
    "  --host ADDRESS        IPv4 address to listen on (default 127.0.0.1)\n"
    "  --port N              TCP port, 0 = any free port (default 7690)\n"
    "  --rate HZ             samples per second, 1 to 8000 (default 60)\n"
    "  --motion NAME         tpose | idle | walk | wave (default walk)\n"
    "  --bvh FILE            stream a BVH clip, retargeted and looping, instead of --motion; the CMU\n"
    "                        database's namings (3ds Max and MotionBuilder conversions) are recognised\n"
    "  --bvh-map FILE        joint map for any other --bvh skeleton: one line per capture joint,\n"
    "                        'CAPTURE_JOINT CLIP_JOINT', for all of pelvis l_hip r_hip spine1 l_knee\n"
    "                        r_knee spine2 l_ankle r_ankle spine3 l_foot r_foot neck l_collar r_collar\n"
    "                        head l_shoulder r_shoulder l_elbow r_elbow l_wrist r_wrist l_hand r_hand;\n"
    "                        optional 'scale METRES_PER_UNIT' (default: the CMU unit, 0.056444);\n"
    "                        '#' starts a comment (docs/bvh-joint-map.md)\n"
    "  --status-every S      seconds between status lines, 0 = none (default 1)\n"
    "fault injection:\n"
    "  --jitter-ms MS        delay each frame by up to MS milliseconds (order is kept)\n"
    "  --drop-every N        do not send every Nth frame\n"
    "  --bad-quat-every N    put one unusable rotation into every Nth frame\n"
    "  --stall-after S --stall-for S   send nothing for a while, once\n"
    "  --disconnect-after S  drop each client S seconds after it connected\n";

namespace
{
// Succeeds only when from_chars read the whole text without error, so '60Hz', ' 60', '+60' and ''
// all fail. An unsigned target also rejects '-1' and values beyond its type, e.g. '70000' for a
// uint16_t port. On a trailing-character failure Out may already hold the leading number, but
// every caller returns an error then.
template <typename T>
bool ParseValue(std::string_view Text, T& Out)
{
    const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Out);
    return Error == std::errc() && End == Text.data() + Text.size() && !Text.empty();
}

// from_chars for double accepts 'inf' and 'nan', hence the isfinite test; the range is inclusive,
// so '0' and exactly Max both pass.
bool ParseSeconds(std::string_view Text, double Max, double& Out)
{
    return ParseValue(Text, Out) && std::isfinite(Out) && Out >= 0.0 && Out <= Max;
}
} // namespace

FCaptureOptionsResult ParseCaptureAppOptions(std::span<const std::string_view> Args)
{
    FCaptureAppOptions Options;
    // A day is longer than any test or demo; larger values are typing mistakes.
    constexpr double MaxSeconds = 86400.0;
    // StallForSeconds is a plain double whose default 0 cannot tell 'not given' from '--stall-for
    // 0', so its presence is tracked here for the pairing check after the loop.
    bool bStallFor = false;
    for (size_t Index = 0; Index < Args.size(); ++Index)
    {
        const std::string_view Name = Args[Index];
        if (Name == "--help" || Name == "-h")
        {
            Options.bHelp = true;
            continue;
        }
        // A name with no word after it ends parsing; e.g. a trailing '--port' gives '--port needs
        // a value', while a trailing 'foo' gives "unknown argument 'foo'".
        if (Index + 1 >= Args.size())
        {
            return {std::nullopt, Name.starts_with("--") ? std::string(Name) + " needs a value"
                                                         : "unknown argument '" + std::string(Name) + "'"};
        }
        // Pre-increment consumes the value, so the loop's own increment moves on to the next name.
        const std::string_view Value = Args[++Index];
        // E.g. '--rate 0' yields "--rate expects a whole number of hertz from 1 to 8000, got '0'".
        const auto Bad = [&](std::string_view Expected) {
            return FCaptureOptionsResult{std::nullopt, std::string(Name) + " expects " + std::string(Expected) +
                                                           ", got '" + std::string(Value) + "'"};
        };
        if (Name == "--host")
        {
            // Only emptiness is checked here; whether the text is an IPv4 address is decided by
            // the server's Listen, which fails with its own message.
            if (Value.empty())
            {
                return Bad("an IPv4 address");
            }
            Options.Host = std::string(Value);
        }
        else if (Name == "--port")
        {
            // Port is a uint16_t, so from_chars alone bounds it to 0..65535.
            if (!ParseValue(Value, Options.Port))
            {
                return Bad("a port from 0 to 65535");
            }
        }
        else if (Name == "--rate")
        {
            // Stages run 1 kHz at most; the benchmarks go beyond to find where the receiver gives up.
            if (!ParseValue(Value, Options.RateHz) || Options.RateHz < 1 || Options.RateHz > 8000)
            {
                return Bad("a whole number of hertz from 1 to 8000");
            }
        }
        else if (Name == "--motion")
        {
            // Stored as text after validation; main turns it back into an EBuiltInMotion and
            // dereferences the result, relying on this check.
            if (!ParseBuiltInMotion(Value))
            {
                return Bad("tpose, idle, walk or wave");
            }
            Options.Motion = std::string(Value);
        }
        else if (Name == "--bvh")
        {
            // Neither file is opened here; an unreadable clip or map makes main exit with its
            // cannot-start code instead of the usage code.
            if (Value.empty())
            {
                return Bad("a file");
            }
            Options.BvhPath = std::string(Value);
        }
        else if (Name == "--bvh-map")
        {
            if (Value.empty())
            {
                return Bad("a file");
            }
            Options.BvhMapPath = std::string(Value);
        }
        else if (Name == "--status-every")
        {
            if (!ParseSeconds(Value, MaxSeconds, Options.StatusEverySeconds))
            {
                return Bad("seconds, 0 or more");
            }
        }
        else if (Name == "--jitter-ms")
        {
            // The seconds parser is reused for milliseconds, with 1000 as its ceiling.
            if (!ParseSeconds(Value, 1000.0, Options.Faults.JitterMs))
            {
                return Bad("milliseconds from 0 to 1000");
            }
        }
        else if (Name == "--drop-every" || Name == "--bad-quat-every")
        {
            // Zero is rejected because zero in FCaptureFaults means the fault is off.
            uint32_t Every = 0;
            if (!ParseValue(Value, Every) || Every < 1)
            {
                return Bad("a whole number, 1 or more");
            }
            (Name == "--drop-every" ? Options.Faults.DropEvery : Options.Faults.BadQuatEvery) = Every;
        }
        else if (Name == "--stall-after" || Name == "--stall-for" || Name == "--disconnect-after")
        {
            double Seconds = 0.0;
            if (!ParseSeconds(Value, MaxSeconds, Seconds))
            {
                return Bad("seconds, 0 or more");
            }
            if (Name == "--stall-after")
            {
                Options.Faults.StallAfterSeconds = Seconds;
            }
            else if (Name == "--stall-for")
            {
                Options.Faults.StallForSeconds = Seconds;
                bStallFor = true;
            }
            else
            {
                Options.Faults.DisconnectAfterSeconds = Seconds;
            }
        }
        else
        {
            return {std::nullopt, "unknown argument '" + std::string(Name) + "'"};
        }
    }
    // Either both stall options or neither, since the stall needs a start and a length;
    // '--stall-after' with '--stall-for 0' passes and never stalls.
    if (Options.Faults.StallAfterSeconds.has_value() != bStallFor)
    {
        return {std::nullopt, "--stall-after and --stall-for go together"};
    }
    // A map only applies to a clip; --bvh without a map is accepted.
    if (!Options.BvhMapPath.empty() && Options.BvhPath.empty())
    {
        return {std::nullopt, "--bvh-map needs --bvh"};
    }
    return {Options, {}};
}
} // namespace kivamot::capture
