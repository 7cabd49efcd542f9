// The capture application's WebSocket server: accepts any number of clients, checks their hello,
// streams one pose sample per tick to all of them, answers skeleton registrations and injects faults.
// Runs on one thread (the caller of Run). The WebSocket library stays in KivamotCaptureServer.cpp.
#pragma once

#include "KivamotCaptureMotion.h"
#include "KivamotCaptureOptions.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kivamot::capture
{
struct FCaptureServerConfig
{
    std::string Host = "127.0.0.1"; // IPv4 address to listen on
    uint16_t Port = 7690;           // 0 = any free port
    uint32_t RateHz = 60;
    double StatusEverySeconds = 1.0; // 0 = no status lines
    FCaptureFaults Faults;
    bool bHandleSignals = false; // stop cleanly on SIGINT and SIGTERM
    // For a benchmark running the server in its own process: each sample's record and capture time
    // (the send time the frame carries), on the server thread, once the frame is queued to the clients.
    std::function<void(const QuatMsg& Record, double CaptureSeconds)> OnSampleSent;
};

// Receives each console line, on the server thread.
using FCapturePrinter = std::function<void(const std::string& Line)>;

class FKivamotCaptureServer
{
public:
    FKivamotCaptureServer(FCaptureServerConfig Config, std::shared_ptr<const IKivamotPoseSource> Source,
                          FCapturePrinter Print);
    ~FKivamotCaptureServer();

    // Binds and listens (and takes over the signals if asked). False with Error on failure.
    bool Listen(std::string& Error);
    // The port actually listened on; valid after Listen.
    uint16_t GetPort() const;
    // Streams and serves on the calling thread until Stop (or a signal); returns when all clients are
    // closed, at most about a second after Stop.
    void Run();
    // From any thread; idempotent.
    void Stop();

private:
    struct FImpl;
    std::unique_ptr<FImpl> Impl;
};

// Monotonic clock of the capture machine in seconds, the clock of a pose frame's capture time. On Linux
// it is CLOCK_MONOTONIC, which every process on the machine shares.
inline double CaptureClockSeconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace kivamot::capture
