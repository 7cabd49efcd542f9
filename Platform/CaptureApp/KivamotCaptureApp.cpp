// kivamot-capture-app: stand-in for the capture vendor's desktop application. Streams poses to SDK
// clients over WebSocket; see docs/capture-protocol.md.
#include "KivamotBvhRetarget.h"
#include "KivamotCaptureMotion.h"
#include "KivamotCaptureOptions.h"
#include "KivamotCaptureServer.h"

#include <cstdio>
#include <string_view>
#include <vector>

using namespace kivamot::capture;

namespace
{
// Exit codes: 0 clean stop, 1 cannot start (port taken, clip unreadable), 2 bad command line.
constexpr int ExitCannotStart = 1;
constexpr int ExitUsage = 2;

void PrintLine(const std::string& Line)
{
    // Tests and scripts wait on these lines through a pipe: every line goes out at once.
    std::fprintf(stdout, "%s\n", Line.c_str());
    std::fflush(stdout);
}

// Builds the motion to stream: a built-in one when no clip is given, otherwise the clip read from
// disk and retargeted, through the joint map file when one is given. Any failure returns null and
// leaves in Error a message naming the failing file.
std::shared_ptr<const IKivamotPoseSource> MakeSource(const FCaptureAppOptions& Options, std::string& Error)
{
    if (Options.BvhPath.empty())
    {
        // The options parser accepted Motion only after ParseBuiltInMotion recognised it, so the
        // optional holds a value here.
        return MakeBuiltInMotion(*ParseBuiltInMotion(Options.Motion));
    }
    const FBvhReadResult Read = ReadBvhFile(Options.BvhPath);
    if (!Read.Clip)
    {
        Error = Read.ErrorText(Options.BvhPath);
        return nullptr;
    }
    std::unique_ptr<FBvhMotion> Motion;
    if (Options.BvhMapPath.empty())
    {
        Motion = FBvhMotion::Create(*Read.Clip, Options.BvhPath, Error);
    }
    else
    {
        const FBvhJointMapResult Map = ReadBvhJointMapFile(Options.BvhMapPath);
        if (!Map.Map)
        {
            Error = Map.ErrorText(Options.BvhMapPath);
            return nullptr;
        }
        Motion = FBvhMotion::Create(*Read.Clip, *Map.Map, Options.BvhPath, Error);
    }
    if (!Motion)
    {
        // The read failures above already passed the path to ErrorText; Create's message gets the
        // clip path prefixed here.
        Error = Options.BvhPath + ": " + Error;
    }
    return Motion;
}
} // namespace

int main(int ArgCount, char** Args)
{
    // Drops the program name, as the parser expects; the views point into argv, which outlives
    // every use.
    const std::vector<std::string_view> Arguments(Args + 1, Args + ArgCount);
    const FCaptureOptionsResult Parsed = ParseCaptureAppOptions(Arguments);
    // A bad command line prints the reason and the whole usage to stderr and exits with the usage
    // code.
    if (!Parsed.Options)
    {
        std::fprintf(stderr, "kivamot-capture-app: %s\n%s", Parsed.Error.c_str(), CaptureAppUsage);
        return ExitUsage;
    }
    const FCaptureAppOptions& Options = *Parsed.Options;
    // Help is honoured only after a parse without error, so '--help --rate 0' still fails with the
    // usage code.
    if (Options.bHelp)
    {
        std::fputs(CaptureAppUsage, stdout);
        return 0;
    }

    std::string Error;
    const std::shared_ptr<const IKivamotPoseSource> Source = MakeSource(Options, Error);
    if (!Source)
    {
        std::fprintf(stderr, "kivamot-capture-app: %s\n", Error.c_str());
        return ExitCannotStart;
    }

    FCaptureServerConfig Config;
    Config.Host = Options.Host;
    Config.Port = Options.Port;
    Config.RateHz = Options.RateHz;
    Config.StatusEverySeconds = Options.StatusEverySeconds;
    Config.Faults = Options.Faults;
    // The server catches SIGINT and SIGTERM itself and stops cleanly, so Run returns and 'stopped'
    // is still printed.
    Config.bHandleSignals = true;
    FKivamotCaptureServer Server(Config, Source, PrintLine);
    if (!Server.Listen(Error))
    {
        std::fprintf(stderr, "kivamot-capture-app: %s\n", Error.c_str());
        return ExitCannotStart;
    }
    PrintLine("streaming " + Source->Describe() + " at " + std::to_string(Options.RateHz) + " Hz");
    // Printed after Listen, so with --port 0 it gives the port actually bound. The socket already
    // listens, so a client that connects on seeing this line waits in the backlog until Run starts
    // accepting.
    PrintLine("listening on " + std::to_string(Server.GetPort()));
    // Blocks until a signal or Stop ends the server and its clients have closed or the grace
    // period has run out.
    Server.Run();
    PrintLine("stopped");
    return 0;
}
