/*
 * Runs a child program through posix_spawn with its stdin on a pipe the test writes to, and its
 * stdout and stderr sharing one pipe that a reader thread splits into lines. The reader appends
 * lines under a mutex and notifies a condition variable, which WaitForLine, WaitForPort and
 * WaitForOutputEnd wait on. Wait polls waitpid and caches the exit code, which Signal and the
 * destructor check before using the process id. The destructor kills and reaps a child that has
 * not been waited for, closes stdin and joins the reader.
 */
#include "KivamotTestProcess.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

// posix_spawn takes the environment to hand on to the child.
extern char** environ;

namespace kivamot::test
{
std::unique_ptr<FTestProcess> FTestProcess::Start(const std::string& Program, const std::vector<std::string>& Args)
{
    // A child that died must show up as a failed write to its stdin, not kill the test.
    std::signal(SIGPIPE, SIG_IGN);
    // Index 0 is each pipe's read end and index 1 its write end; Output carries the child's output
    // to the parent, and Input carries the parent's writes to the child.
    int Output[2];
    int Input[2];
    // With O_CLOEXEC the original ends close at exec, and only the dup2 copies, which lose the
    // flag, stay open in the child; so end of file arrives once the child exits.
    if (pipe2(Output, O_CLOEXEC) != 0)
    {
        return nullptr;
    }
    if (pipe2(Input, O_CLOEXEC) != 0)
    {
        close(Output[0]);
        close(Output[1]);
        return nullptr;
    }
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Input[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&Actions, Output[1], STDOUT_FILENO);
    // stderr shares stdout's pipe, so both streams interleave in Lines().
    posix_spawn_file_actions_adddup2(&Actions, Output[1], STDERR_FILENO);
    std::vector<char*> Argv;
    Argv.push_back(const_cast<char*>(Program.c_str()));
    for (const std::string& Arg : Args)
    {
        Argv.push_back(const_cast<char*>(Arg.c_str()));
    }
    Argv.push_back(nullptr);
    pid_t Pid = -1;
    const int Error = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    // The parent closes the child's ends; while it held a write end of Output, the reader would
    // never see end of file.
    close(Output[1]);
    close(Input[0]);
    if (Error != 0)
    {
        close(Output[0]);
        close(Input[1]);
        return nullptr;
    }
    std::unique_ptr<FTestProcess> Process(new FTestProcess());
    Process->ProcessId = Pid;
    Process->StdinFd = Input[1];
    // The thread keeps a raw pointer, which stays valid because the destructor joins Reader.
    Process->Reader = std::thread([Raw = Process.get(), Fd = Output[0]] { Raw->ReadOutput(Fd); });
    return Process;
}

FTestProcess::~FTestProcess()
{
    // An unset ExitCode means Wait has not yet reaped the child, so it is killed and reaped here
    // under Wait's default timeout.
    if (!ExitCode)
    {
        kill(ProcessId, SIGKILL);
        Wait();
    }
    if (StdinFd >= 0)
    {
        close(StdinFd);
    }
    if (Reader.joinable())
    {
        Reader.join();
    }
}

void FTestProcess::ReadOutput(int Fd)
{
    std::string Pending;
    char Chunk[4096];
    for (;;)
    {
        // read returns 0 at end of file once every write end has closed; any error other than
        // EINTR also ends the loop.
        const ssize_t Count = read(Fd, Chunk, sizeof(Chunk));
        if (Count < 0 && errno == EINTR)
        {
            continue;
        }
        if (Count <= 0)
        {
            break;
        }
        Pending.append(Chunk, static_cast<size_t>(Count));
        size_t End;
        // Each complete line is stored and the waiters are woken; a trailing partial line stays in
        // Pending until more bytes arrive.
        while ((End = Pending.find('\n')) != std::string::npos)
        {
            {
                std::lock_guard Lock(Mutex);
                OutputLines.push_back(Pending.substr(0, End));
            }
            Changed.notify_all();
            Pending.erase(0, End + 1);
        }
    }
    close(Fd);
    {
        std::lock_guard Lock(Mutex);
        // A final line without a newline is still kept.
        if (!Pending.empty())
        {
            OutputLines.push_back(Pending);
        }
        // The flag is set under the mutex, so a waiter cannot miss it between checking its
        // predicate and sleeping.
        bOutputClosed = true;
    }
    Changed.notify_all();
}

std::optional<std::string> FTestProcess::WaitForLine(std::string_view Text, std::chrono::milliseconds Timeout,
                                                     size_t FromLine)
{
    std::unique_lock Lock(Mutex);
    // Next persists across predicate calls, so each wakeup scans only the lines added since the
    // last check.
    size_t Next = FromLine;
    std::optional<std::string> Found;
    Changed.wait_for(Lock, Timeout, [&] {
        for (; Next < OutputLines.size(); ++Next)
        {
            if (OutputLines[Next].find(Text) != std::string::npos)
            {
                Found = OutputLines[Next];
                return true;
            }
        }
        // Once output has closed, the wait ends with Found empty; on timeout wait_for also leaves
        // it empty.
        return bOutputClosed;
    });
    return Found;
}

std::optional<uint16_t> FTestProcess::WaitForPort(std::chrono::milliseconds Timeout)
{
    const std::optional<std::string> Line = WaitForLine("listening on ", Timeout);
    if (!Line)
    {
        return std::nullopt;
    }
    // atoi reads the digits after the marker, so "listening on 7690" gives 7690; with no digits it
    // gives 0, which the range check turns into empty.
    const int Port = std::atoi(Line->c_str() + Line->find("listening on ") + std::strlen("listening on "));
    return Port > 0 && Port <= 65535 ? std::optional<uint16_t>(static_cast<uint16_t>(Port)) : std::nullopt;
}

void FTestProcess::WriteLine(const std::string& Line)
{
    const std::string Text = Line + "\n";
    size_t Written = 0;
    // Short writes are resumed; with SIGPIPE ignored, writing to a dead child fails and the line
    // is silently dropped.
    while (Written < Text.size())
    {
        const ssize_t Count = write(StdinFd, Text.data() + Written, Text.size() - Written);
        if (Count < 0 && errno == EINTR)
        {
            continue;
        }
        if (Count <= 0)
        {
            return;
        }
        Written += static_cast<size_t>(Count);
    }
}

void FTestProcess::Signal(int Number)
{
    // Once the child has been reaped its process id may be reused, so no signal is sent.
    if (!ExitCode)
    {
        kill(ProcessId, Number);
    }
}

std::optional<int> FTestProcess::Wait(std::chrono::milliseconds Timeout)
{
    if (ExitCode)
    {
        return ExitCode;
    }
    const auto Deadline = std::chrono::steady_clock::now() + Timeout;
    for (;;)
    {
        int Status = 0;
        const pid_t Done = waitpid(ProcessId, &Status, WNOHANG);
        if (Done == ProcessId)
        {
            // A child ended by a signal maps to 128 plus the signal number; SIGKILL (9) gives 137.
            ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
            return ExitCode;
        }
        // A return of 0 means the child is still running; a negative return means waitpid failed.
        if (Done < 0 || std::chrono::steady_clock::now() > Deadline)
        {
            return std::nullopt;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2)); // polling the exit, not waiting for readiness
    }
}

bool FTestProcess::WaitForOutputEnd(std::chrono::milliseconds Timeout)
{
    std::unique_lock Lock(Mutex);
    // With a predicate, wait_for returns its final value, so the result is false when it times out
    // with output still open.
    return Changed.wait_for(Lock, Timeout, [&] { return bOutputClosed; });
}

std::vector<std::string> FTestProcess::Lines() const
{
    std::lock_guard Lock(Mutex);
    // Returns a copy, so callers read the lines without holding the lock.
    return OutputLines;
}

std::string FTestProcess::Output() const
{
    std::string Text;
    for (const std::string& Line : Lines())
    {
        Text += Line + "\n";
    }
    return Text;
}

std::string CaptureAppPath()
{
    return KIVAMOT_CAPTURE_APP;
}

std::string DataDir()
{
    return KIVAMOT_DATA_DIR;
}

std::string NodePath()
{
    return KIVAMOT_NODE;
}

std::string NodePeerScript()
{
    // Adjacent string literals join at compile time, so this needs KIVAMOT_NODE_PEER_DIR to be a
    // string literal.
    return KIVAMOT_NODE_PEER_DIR "/kivamot_peer.js";
}
} // namespace kivamot::test
