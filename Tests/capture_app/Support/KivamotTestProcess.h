// A child process for tests: started with arguments, its stdout and stderr read line by line on a
// thread of its own, waited for by readiness lines rather than by sleeping.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace kivamot::test
{
// Generous enough for a sanitizer build on a loaded two-core machine; only reached when something
// is broken.
inline constexpr std::chrono::seconds ProcessTimeout{20};

class FTestProcess
{
public:
    // Starts Program; stdout and stderr both feed Lines(). Stdin is a pipe (see WriteLine).
    // Empty on failure to start.
    static std::unique_ptr<FTestProcess> Start(const std::string& Program, const std::vector<std::string>& Args);

    // Kills the process if it still runs and reaps it.
    ~FTestProcess();

    // The first output line, counting from line FromLine, that contains Text. Empty when the process
    // ends or Timeout passes first.
    std::optional<std::string> WaitForLine(std::string_view Text, std::chrono::milliseconds Timeout = ProcessTimeout,
                                           size_t FromLine = 0);
    // Waits for "listening on PORT" and returns PORT.
    std::optional<uint16_t> WaitForPort(std::chrono::milliseconds Timeout = ProcessTimeout);

    void WriteLine(const std::string& Line);
    void Signal(int Number);
    // Exit code, or 128 + signal number when a signal ended it; empty on timeout.
    std::optional<int> Wait(std::chrono::milliseconds Timeout = ProcessTimeout);
    // Until the process's output has been read to its end (the reader thread may still be reading after
    // the process has exited); false when it is still open at the timeout.
    bool WaitForOutputEnd(std::chrono::milliseconds Timeout = ProcessTimeout);

    std::vector<std::string> Lines() const;
    std::string Output() const; // all lines, joined, for failure messages
    pid_t Pid() const { return ProcessId; }

private:
    FTestProcess() = default;
    void ReadOutput(int Fd);

    pid_t ProcessId = -1;
    int StdinFd = -1;
    std::optional<int> ExitCode;
    std::thread Reader;
    mutable std::mutex Mutex;
    std::condition_variable Changed;
    std::vector<std::string> OutputLines;
    bool bOutputClosed = false;
};

// Binaries and folders the build tells the tests about.
std::string CaptureAppPath();
std::string DataDir(); // the repository's Data folder: real motion capture and characters
std::string NodePath();      // empty when no node was found at configure time
std::string NodePeerScript();
} // namespace kivamot::test
