// Command line of kivamot-capture-app.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kivamot::capture
{
// Faults the application can inject into its stream, for tests and demos. Zero or empty = off.
struct FCaptureFaults
{
    double JitterMs = 0.0;      // each frame leaves up to this much later than its tick (order kept)
    uint32_t DropEvery = 0;     // the frames whose sequence number + 1 is a multiple of N are not sent
    uint32_t BadQuatEvery = 0;  // those frames carry one unusable rotation
    std::optional<double> StallAfterSeconds; // once, this long after start, no frames for StallForSeconds
    double StallForSeconds = 0.0;
    std::optional<double> DisconnectAfterSeconds; // each client is dropped this long after its welcome
};

struct FCaptureAppOptions
{
    std::string Host = "127.0.0.1";
    uint16_t Port = 7690;   // 0 picks a free port
    uint32_t RateHz = 60;   // 1 .. 8000
    std::string Motion = "walk";
    std::string BvhPath;    // when set, streams this clip instead of Motion
    std::string BvhMapPath; // joint map for BvhPath; empty = recognise a CMU naming
    double StatusEverySeconds = 1.0; // 0 = no status lines
    FCaptureFaults Faults;
    bool bHelp = false;
};

struct FCaptureOptionsResult
{
    std::optional<FCaptureAppOptions> Options; // empty on error
    std::string Error;
};

// Args excludes the program name.
FCaptureOptionsResult ParseCaptureAppOptions(std::span<const std::string_view> Args);

extern const char* const CaptureAppUsage;
} // namespace kivamot::capture
