/*
 * Starts a program as a child process with its standard output and error sharing one pipe, and
 * collects what it prints. A reader thread splits the pipe into lines under a mutex and wakes
 * waiters through a condition variable. WaitForPort and Output read those lines. Stop signals the
 * child, reaps it and caches its status. The destructor stops the child, then joins the reader,
 * which ends only once the pipe closes, then closes the read end. Two free functions probe a
 * loopback TCP port, one by binding and one by connecting.
 */
#include "KivamotCaptureChild.h"

#include <arpa/inet.h>
#include <csignal>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

// Passed to posix_spawn so the child inherits the host's environment.
extern char** environ;

namespace kivamot::host
{
struct FCaptureChild::FImpl
{
    pid_t Pid = -1;
    int ReadFd = -1;
    std::thread Reader;
    mutable std::mutex Mutex;
    std::condition_variable Changed;
    std::vector<std::string> Lines;
    bool bEnded = false; // the pipe closed: the child exited or closed its output
    bool bReaped = false;
    int Status = 0;

    // Runs on the Reader thread until the pipe reaches end of file or fails; EINTR is retried.
    // Chunks are split on '\n' with the newline dropped. For example, "listening on 7" then
    // "690\nok" yields the line "listening on 7690" and leaves "ok" pending. At end of file the
    // pending text becomes the last line.
    void Read()
    {
        std::string Partial;
        char Buffer[4096];
        for (;;)
        {
            const ssize_t Got = ::read(ReadFd, Buffer, sizeof(Buffer));
            if (Got < 0 && errno == EINTR)
            {
                continue;
            }
            if (Got <= 0)
            {
                break;
            }
            std::lock_guard Lock(Mutex);
            Partial.append(Buffer, static_cast<size_t>(Got));
            for (size_t End; (End = Partial.find('\n')) != std::string::npos; Partial.erase(0, End + 1))
            {
                Lines.push_back(Partial.substr(0, End));
            }
            Changed.notify_all();
        }
        std::lock_guard Lock(Mutex);
        if (!Partial.empty())
        {
            Lines.push_back(Partial);
        }
        // Set under the lock and announced, so that WaitForPort stops waiting once no further line
        // can come.
        bEnded = true;
        Changed.notify_all();
    }
};

FCaptureChild::FCaptureChild(std::unique_ptr<FImpl> InImpl) : Impl(std::move(InImpl)) {}

std::unique_ptr<FCaptureChild> FCaptureChild::Start(const std::string& Program, const std::vector<std::string>& Args, std::string& Error)
{
    int Pipe[2];
    // Close-on-exec keeps the host's pipe ends out of other spawned programs; dup2 in the child
    // gives descriptors 1 and 2 without that flag.
    if (::pipe2(Pipe, O_CLOEXEC) != 0)
    {
        Error = std::string("cannot make a pipe: ") + std::strerror(errno);
        return nullptr;
    }
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&Actions, Pipe[1], STDERR_FILENO);
    std::vector<char*> Argv;
    Argv.push_back(const_cast<char*>(Program.c_str()));
    for (const std::string& Arg : Args)
    {
        Argv.push_back(const_cast<char*>(Arg.c_str()));
    }
    Argv.push_back(nullptr);
    pid_t Pid = -1;
    const int Spawned = posix_spawn(&Pid, Program.c_str(), &Actions, nullptr, Argv.data(), environ);
    posix_spawn_file_actions_destroy(&Actions);
    ::close(Pipe[1]);
    if (Spawned != 0)
    {
        ::close(Pipe[0]);
        Error = "cannot start " + Program + ": " + std::strerror(Spawned);
        return nullptr;
    }
    auto Impl = std::make_unique<FImpl>();
    Impl->Pid = Pid;
    Impl->ReadFd = Pipe[0];
    // The FImpl lives on the heap, so this address stays valid after the unique_ptr moves into
    // FCaptureChild; the destructor joins the thread before Impl is freed.
    FImpl* Raw = Impl.get();
    Impl->Reader = std::thread([Raw] { Raw->Read(); });
    return std::unique_ptr<FCaptureChild>(new FCaptureChild(std::move(Impl)));
}

FCaptureChild::~FCaptureChild()
{
    // Stop comes first because the reader only returns once the child's end of the pipe is closed.
    Stop();
    if (Impl->Reader.joinable())
    {
        Impl->Reader.join();
    }
    if (Impl->ReadFd >= 0)
    {
        ::close(Impl->ReadFd);
    }
}

std::optional<int> FCaptureChild::WaitForPort(double TimeoutSeconds)
{
    static const std::string Prefix = "listening on ";
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(TimeoutSeconds);
    std::unique_lock Lock(Impl->Mutex);
    for (;;)
    {
        for (const std::string& Line : Impl->Lines)
        {
            // A prefix test; atoi parses the digits after it, e.g. "listening on 7690" gives 7690.
            // Every wakeup rescans all lines from the start.
            if (Line.rfind(Prefix, 0) == 0)
            {
                return std::atoi(Line.c_str() + Prefix.size());
            }
        }
        // After end of file with no matching line, this returns empty even before the deadline;
        // spurious wakeups just rescan.
        if (Impl->bEnded || Impl->Changed.wait_until(Lock, Deadline) == std::cv_status::timeout)
        {
            return std::nullopt;
        }
    }
}

std::string FCaptureChild::Output() const
{
    std::lock_guard Lock(Impl->Mutex);
    std::string Text;
    for (const std::string& Line : Impl->Lines)
    {
        Text += (Text.empty() ? "" : "\n") + Line;
    }
    return Text;
}

int FCaptureChild::Stop()
{
    // A repeat call, such as the destructor's after an explicit Stop, returns the cached status
    // without signalling again.
    if (Impl->bReaped)
    {
        return Impl->Status;
    }
    // The application stops cleanly on SIGTERM; one that does not within two seconds is killed.
    ::kill(Impl->Pid, SIGTERM);
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    for (;;)
    {
        // Polled without blocking every 10 ms; an error other than EINTR also ends the loop.
        const pid_t Done = ::waitpid(Impl->Pid, &Impl->Status, WNOHANG);
        if (Done == Impl->Pid || (Done < 0 && errno != EINTR))
        {
            break;
        }
        if (std::chrono::steady_clock::now() > Deadline)
        {
            ::kill(Impl->Pid, SIGKILL);
            ::waitpid(Impl->Pid, &Impl->Status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    Impl->bReaped = true;
    return Impl->Status;
}

namespace
{
sockaddr_in Loopback(int Port)
{
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_port = htons(static_cast<uint16_t>(Port));
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return Address;
}
} // namespace

bool IsLocalPortFree(int Port)
{
    const int Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Socket < 0)
    {
        return false;
    }
    // As the application binds: with SO_REUSEADDR, so a port only in TIME_WAIT counts as free.
    const int One = 1;
    ::setsockopt(Socket, SOL_SOCKET, SO_REUSEADDR, &One, sizeof(One));
    const sockaddr_in Address = Loopback(Port);
    // A successful bind means free; the socket is closed at once, so the answer only holds for
    // this moment.
    const bool bFree = ::bind(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0;
    ::close(Socket);
    return bFree;
}

bool IsSomethingListening(int Port)
{
    const int Socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Socket < 0)
    {
        return false;
    }
    const sockaddr_in Address = Loopback(Port);
    // A refused connection means nothing listens on the port.
    const bool bListening = ::connect(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof(Address)) == 0;
    ::close(Socket);
    return bListening;
}
} // namespace kivamot::host
