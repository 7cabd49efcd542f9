// The capture application as a child process of the host (the demo starts its own). Game thread;
// one reader thread per child collects its output.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kivamot::host
{
class FCaptureChild
{
public:
    // Starts Program with Args, its standard output and error on one pipe. Null with Error when it
    // cannot start.
    static std::unique_ptr<FCaptureChild> Start(const std::string& Program, const std::vector<std::string>& Args, std::string& Error);
    ~FCaptureChild(); // stops the child (SIGTERM, then SIGKILL) and reaps it

    // Waits up to TimeoutSeconds for its "listening on PORT" line. Empty when it exited first or the
    // time ran out.
    std::optional<int> WaitForPort(double TimeoutSeconds);
    // Everything it printed so far, lines joined with '\n'.
    std::string Output() const;
    // Stops it and returns its exit status (as waitpid gives it).
    int Stop();

private:
    struct FImpl;
    explicit FCaptureChild(std::unique_ptr<FImpl> InImpl);
    std::unique_ptr<FImpl> Impl;
};

// Whether nothing on this machine holds TCP Port on 127.0.0.1 for listening right now.
bool IsLocalPortFree(int Port);
// Whether something accepts a TCP connection on 127.0.0.1:Port right now.
bool IsSomethingListening(int Port);
} // namespace kivamot::host
