/*
 * Streams the pose source over WebSocket with Boost.Asio and Beast on one thread. A timer samples
 * the source at the configured rate, and each sample is encoded once and queued to every welcomed
 * client, with optional injected faults. FKivamotCaptureServer forwards to FImpl, which owns the
 * io_context, acceptor, timers, client set and counters. Every handler runs on the thread inside
 * Run, so that state needs no locks, and Stop only posts to that thread; Listen must come before
 * Run. A client passes from the HTTP upgrade, through its hello and welcome, to pose frames and
 * registration replies sent through one write queue, and End removes it from the set.
 */
#include "KivamotCaptureServer.h"

#include "KivamotCaptureProtocol.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <deque>
#include <limits>
#include <random>
#include <set>

namespace kivamot::capture
{
namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace protocol = kivamot::capture_protocol;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;
using Clock = std::chrono::steady_clock;

namespace
{
// Time a client has for its HTTP upgrade request.
constexpr auto UpgradeTimeout = std::chrono::seconds(5);
// Without a frame or a pong for this long the client is gone; Beast pings at half of it.
constexpr auto ClientIdleTimeout = std::chrono::seconds(10);
// A client more than this many pose frames behind gets no new ones until it catches up.
constexpr size_t MaxQueuedFrames = 32;
// Registration replies waiting for a client that does not read are bounded the same way: past this,
// a reply is dropped (and counted) rather than held.
constexpr size_t MaxQueuedReplies = 32;
// Registration lines a client may cause per second; a client that registers in a loop would otherwise
// fill the console and its log. The rest are counted and told in one line.
constexpr uint32_t MaxRegistrationLinesPerSecond = 5;
// When a tick is this late (the process was descheduled or stopped), the stream jumps to the current
// tick instead of sending the missed ones in a burst.
constexpr auto MaxTickLateness = std::chrono::milliseconds(100);
// After Stop, how long clients get to finish their closing handshake.
constexpr auto StopGrace = std::chrono::seconds(1);

beast::string_view ToBeast(std::string_view Text)
{
    return {Text.data(), Text.size()};
}

// Splits the header on commas, trims spaces and tabs, and compares each token exactly and
// case-sensitively; e.g. 'a, b\t' with b the subprotocol matches on the second token. A missing
// header arrives as an empty view and matches nothing.
bool OffersSubProtocol(beast::string_view Header)
{
    // A comma-separated list of tokens.
    std::string_view Rest(Header.data(), Header.size());
    while (!Rest.empty())
    {
        const size_t Comma = Rest.find(',');
        std::string_view Token = Rest.substr(0, Comma);
        while (!Token.empty() && (Token.front() == ' ' || Token.front() == '\t'))
        {
            Token.remove_prefix(1);
        }
        while (!Token.empty() && (Token.back() == ' ' || Token.back() == '\t'))
        {
            Token.remove_suffix(1);
        }
        if (Token == protocol::SubProtocol)
        {
            return true;
        }
        // After the last token, or after a trailing comma, Rest becomes empty and the loop ends.
        Rest = Comma == std::string_view::npos ? std::string_view() : Rest.substr(Comma + 1);
    }
    return false;
}

// Output longer than 511 characters is cut but still terminated. The pattern must match the
// arguments, which is why callers pass c_str() and cast ids and counters to unsigned long long for
// %llu.
std::string Format(const char* Pattern, auto... Args)
{
    char Text[512];
    std::snprintf(Text, sizeof(Text), Pattern, Args...);
    return Text;
}

const char* RegistrationStatusText(protocol::ERegistrationStatus Status)
{
    switch (Status)
    {
    case protocol::ERegistrationStatus::Accepted:
        return "accepted";
    case protocol::ERegistrationStatus::NonFiniteValue:
        return "rejected: a coordinate is not a finite number";
    case protocol::ERegistrationStatus::BadAxisOrder:
        return "rejected: the axis order is not a permutation of xyz";
    }
    // Reached only by a value outside the three enumerators.
    return "?";
}

// Replaces one rotation of the record by one the receiver must treat as unusable, cycling through the
// kinds: all zero, not a number, far too short.
void SpoilRotation(QuatMsg& Record, uint64_t Count)
{
    // The joint is Count mod JointCount and the kind is Count mod 3; with 24 joints, 3 divides the
    // joint count, so a given joint always gets the same kind. Count 1 puts a NaN into joint 1,
    // Count 2 makes joint 2 about 0.0014 long, and Count 3 zeroes joint 3.
    float* Q = Record.quat[Count % JointCount];
    switch (Count % 3)
    {
    case 0:
        Q[0] = Q[1] = Q[2] = Q[3] = 0.0f;
        break;
    case 1:
        Q[0] = std::numeric_limits<float>::quiet_NaN();
        break;
    default:
        Q[0] = 1e-3f;
        Q[1] = Q[2] = 0.0f;
        Q[3] = 1e-3f;
        break;
    }
}
} // namespace

struct FKivamotCaptureServer::FImpl
{
    struct FClient;

    FImpl(FCaptureServerConfig InConfig, std::shared_ptr<const IKivamotPoseSource> InSource, FCapturePrinter InPrint)
        : Config(std::move(InConfig)), Source(std::move(InSource)), Print(std::move(InPrint))
    {
    }

    // Print may be empty, in which case lines are discarded.
    void Say(const std::string& Line) const
    {
        if (Print)
        {
            Print(Line);
        }
    }

    void Accept();
    void ScheduleTick();
    void OnTick();
    void EmitSample();
    void ScheduleStatus();
    void SayStatus() const;
    void StopOnIoThread();
    void Forget(const std::shared_ptr<FClient>& Client);

    FCaptureServerConfig Config;
    std::shared_ptr<const IKivamotPoseSource> Source;
    FCapturePrinter Print;

    // The concurrency hint of 1 matches the single thread that runs Io inside Run.
    net::io_context Io{1};
    tcp::acceptor Acceptor{Io};
    net::steady_timer AcceptRetryTimer{Io};
    net::steady_timer TickTimer{Io};
    net::steady_timer StatusTimer{Io};
    net::steady_timer StopTimer{Io};
    // Created only by Listen, and only when the configuration asks for signal handling.
    std::optional<net::signal_set> Signals;
    uint16_t Port = 0;

    // Server thread only, like everything below.
    std::set<std::shared_ptr<FClient>> Clients;
    uint64_t NextClientId = 1;
    Clock::time_point StreamStart;
    // TickIndex counts clock ticks, skipped and stalled ones included. NextSequence counts
    // samples, dropped ones included, so sequence numbers and motion time have no gaps after a
    // skip or a stall.
    uint64_t TickIndex = 0;
    uint64_t NextSequence = 0;
    std::mt19937 Random{7690}; // fixed seed: the same jitter on every run
    bool bStallAnnounced = false;
    bool bStallOverAnnounced = false;
    bool bStopping = false;

    // For the status line.
    struct FCounters
    {
        // Clients that got their welcome; the Clients set also holds connections still upgrading
        // or waiting for a hello.
        uint32_t Clients = 0; // past their hello
        uint64_t SamplesSent = 0;
        uint64_t FramesWritten = 0;  // pose frames handed to a client's socket, all clients together
        uint64_t SamplesDropped = 0; // --drop-every
        uint64_t BadQuatSamples = 0; // --bad-quat-every
        uint64_t SkippedTicks = 0;   // given up because the process fell far behind its clock
        uint64_t BacklogDrops = 0;   // frames not queued for a client that could not keep up
        uint64_t ReplyDrops = 0;     // registration replies not queued for a client that did not read
        uint64_t Registrations = 0;
    } Counters;
};

// One client connection, from the HTTP upgrade to the end. Server thread only.
struct FKivamotCaptureServer::FImpl::FClient : std::enable_shared_from_this<FClient>
{
    // One queued message. Owner is type-erased so a single encoded pose frame can sit in many
    // clients' queues at once while Bytes points into it. The flags let the write handler keep
    // QueuedFrames and QueuedReplies in step.
    struct FOutgoing
    {
        std::shared_ptr<const void> Owner; // keeps Bytes alive while it is written
        net::const_buffer Bytes;
        bool bPoseFrame = false;
        bool bReply = false;
    };

    FClient(FImpl& InServer, tcp::socket Socket, uint64_t InId)
        : Server(InServer), Id(InId), Ws(std::move(Socket)), HelloTimer(InServer.Io), DropTimer(InServer.Io)
    {
        error_code Error;
        const tcp::endpoint Remote = beast::get_lowest_layer(Ws).socket().remote_endpoint(Error);
        // Taken once here; if the peer is already gone, the address is unknown and shown as '?'.
        Peer = Error ? std::string("?") : Remote.address().to_string() + ":" + std::to_string(Remote.port());
    }

    std::string Who() const { return Format("client %llu (%s)", static_cast<unsigned long long>(Id), Peer.c_str()); }

    // Turns off Nagle's algorithm so each small frame leaves at once. Caps the upgrade request at
    // 8 KiB of headers and no body, and gives the peer UpgradeTimeout to send it.
    void Start()
    {
        error_code Ignored;
        beast::get_lowest_layer(Ws).socket().set_option(tcp::no_delay(true), Ignored);
        Upgrade.header_limit(8 * 1024);
        Upgrade.body_limit(0);
        beast::get_lowest_layer(Ws).expires_after(UpgradeTimeout);
        // Each handler captures a shared_ptr to the client, which keeps it alive while an
        // operation is pending, even after Forget has removed it from the set.
        http::async_read(Ws.next_layer(), Buffer, Upgrade,
                         [Self = shared_from_this()](error_code Error, size_t) { Self->OnUpgradeRequest(Error); });
    }

    void OnUpgradeRequest(error_code Error)
    {
        if (Error)
        {
            // Covers the timeout, an oversized header, a body and a closed connection alike.
            return End("no valid HTTP upgrade request: " + Error.message());
        }
        const http::request<http::empty_body>& Request = Upgrade.get();
        // The target must equal the path exactly, so the same path with a query string appended is
        // refused with 404.
        if (Request.target() != ToBeast(protocol::WebSocketPath))
        {
            return Refuse(http::status::not_found, "unknown path");
        }
        if (!websocket::is_upgrade(Request))
        {
            return Refuse(http::status::upgrade_required, "not a WebSocket upgrade");
        }
        if (!OffersSubProtocol(Request[http::field::sec_websocket_protocol]))
        {
            return Refuse(http::status::bad_request, "subprotocol kivamot.capture.v1 not offered");
        }
        // The deadline set in Start is lifted before Beast's WebSocket timeouts take over, so it
        // cannot cut the session short.
        beast::get_lowest_layer(Ws).expires_never();
        websocket::stream_base::timeout Timeouts{};
        Timeouts.handshake_timeout = UpgradeTimeout;
        Timeouts.idle_timeout = ClientIdleTimeout;
        Timeouts.keep_alive_pings = true;
        Ws.set_option(Timeouts);
        Ws.set_option(websocket::stream_base::decorator([](websocket::response_type& Response) {
            Response.set(http::field::sec_websocket_protocol, ToBeast(protocol::SubProtocol));
            Response.set(http::field::server, "kivamot-capture-app");
        }));
        // A longer incoming message fails the read, which ends the client; outgoing messages are
        // binary.
        Ws.read_message_max(protocol::MaxMessageBytes);
        Ws.binary(true);
        // Hands Beast the already-parsed request so it does not read one again; the decorator adds
        // the agreed subprotocol and the server name to the 101 response.
        Ws.async_accept(Request, [Self = shared_from_this()](error_code Error) { Self->OnAccepted(Error); });
    }

    // Answers with an HTTP/1.1 error, its reason as a plain-text body and no keep-alive, then ends
    // the client whether or not the write worked. The response is captured in the handler so it
    // lives until written.
    void Refuse(http::status Status, const std::string& Why)
    {
        Server.Say(Who() + ": refused: " + Why);
        auto Response = std::make_shared<http::response<http::string_body>>(Status, 11);
        Response->set(http::field::server, "kivamot-capture-app");
        Response->set(http::field::content_type, "text/plain");
        Response->body() = Why + "\n";
        Response->keep_alive(false);
        Response->prepare_payload();
        http::async_write(Ws.next_layer(), *Response, [Self = shared_from_this(), Response](error_code, size_t) {
            Self->End({});
        });
    }

    void OnAccepted(error_code Error)
    {
        if (Error)
        {
            return End("WebSocket handshake failed: " + Error.message());
        }
        // If no valid hello arrives in time, the client is closed with HelloTimeout. Cancelling
        // the timer, after the hello or in End, makes the wait complete with an error, and then
        // nothing happens.
        HelloTimer.expires_after(std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(protocol::HelloTimeoutSeconds)));
        HelloTimer.async_wait([Self = shared_from_this()](error_code Error) {
            if (!Error && !Self->bWelcomed)
            {
                Self->CloseWith(protocol::ECloseCode::HelloTimeout, "no hello");
            }
        });
        ReadNext();
    }

    void ReadNext()
    {
        // Cleared so each message is decoded from the start of the buffer. Only one read is
        // outstanding at a time, and the chain stops only when a read fails.
        Buffer.clear();
        Ws.async_read(Buffer, [Self = shared_from_this()](error_code Error, size_t) { Self->OnRead(Error); });
    }

    void OnRead(error_code Error)
    {
        // A failed read is how a client normally ends, including after its own close and after a
        // write error, which the write handler leaves to this side; 'closed' means the closing
        // handshake finished, and its code is reported.
        if (Error)
        {
            return End(Error == websocket::error::closed ? Format("closed with code %u", unsigned(Ws.reason().code))
                                                         : Error.message());
        }
        // After CloseWith, nothing the client says is acted on, but reading continues so the
        // peer's close frame is received.
        if (bClosing)
        {
            return ReadNext(); // drain until the closing handshake completes
        }
        const std::span<const uint8_t> Bytes(static_cast<const uint8_t*>(Buffer.data().data()), Buffer.size());
        // The first message must be the hello; anything else fails to decode and closes with
        // BadHello.
        if (!bWelcomed)
        {
            OnHello(Bytes);
        }
        else if (Ws.got_text())
        {
            CloseWith(protocol::ECloseCode::ProtocolError, "text frame");
        }
        else if (Bytes.size() == protocol::RegistrationBytes && protocol::HasTag(Bytes, protocol::RegistrationTag))
        {
            OnRegistration(*protocol::DecodeRegistration(Bytes));
        }
        else
        {
            CloseWith(protocol::ECloseCode::ProtocolError, Format("unexpected message of %zu bytes", Bytes.size()));
        }
        // Reads continue even after a CloseWith above, for the same reason as the closing drain.
        ReadNext();
    }

    void OnHello(std::span<const uint8_t> Bytes)
    {
        // A text message counts as a malformed hello without being decoded.
        const std::optional<protocol::FHello> Hello =
            Ws.got_text() ? std::nullopt : protocol::DecodeHello(Bytes);
        if (!Hello)
        {
            return CloseWith(protocol::ECloseCode::BadHello, "malformed hello");
        }
        // The revision must equal the SDK's exactly; no range of revisions is accepted.
        if (Hello->Revision != KIVAMOT_WS_SDK_PROTOCOL_REVISION)
        {
            return CloseWith(protocol::ECloseCode::BadRevision,
                             Format("protocol revision %lld not supported", static_cast<long long>(Hello->Revision)));
        }
        bWelcomed = true;
        HelloTimer.cancel();
        AppId = Hello->AppId; // printable ASCII, checked by the decoder
        ++Server.Counters.Clients;
        Server.Say(Format("%s connected: app '%s', coordinate space %u", Who().c_str(), AppId.c_str(),
                          Hello->CoordinateSpace));
        auto Welcome = std::make_shared<std::array<uint8_t, protocol::WelcomeBytes>>(
            protocol::EncodeWelcome({KIVAMOT_WS_SDK_PROTOCOL_REVISION, Server.Config.RateHz}));
        // The welcome, carrying the revision and the sample rate, is queued before any pose frame.
        // Frames are sent only from tick handlers, which cannot run in between on this single
        // thread.
        Send({Welcome, net::buffer(*Welcome), false});
        // The drop is abrupt: the socket is shut down without a closing handshake, the pending
        // read fails, and OnRead ends the client.
        if (Server.Config.Faults.DisconnectAfterSeconds)
        {
            DropTimer.expires_after(std::chrono::duration_cast<Clock::duration>(
                std::chrono::duration<double>(*Server.Config.Faults.DisconnectAfterSeconds)));
            DropTimer.async_wait([Self = shared_from_this()](error_code Error) {
                if (!Error && !Self->bEnded)
                {
                    Self->Server.Say(Self->Who() + ": dropping the connection (--disconnect-after)");
                    error_code Ignored;
                    beast::get_lowest_layer(Self->Ws).socket().shutdown(tcp::socket::shutdown_both, Ignored);
                    beast::get_lowest_layer(Self->Ws).socket().close(Ignored);
                }
            });
        }
    }

    void OnRegistration(const protocol::FRegistration& Registration)
    {
        ++Server.Counters.Registrations;
        const std::string_view Axes(Registration.AxisOrder.data(), 3);
        // The axis order is judged first, so a registration with both faults is reported as
        // BadAxisOrder.
        const bool bFinite = std::all_of(Registration.Joints.begin(), Registration.Joints.end(), IsFinite) &&
                             std::all_of(Registration.SolePoints.begin(), Registration.SolePoints.end(), IsFinite);
        const protocol::ERegistrationStatus Status = !protocol::IsAxisOrder(Axes) ? protocol::ERegistrationStatus::BadAxisOrder
                                                     : !bFinite ? protocol::ERegistrationStatus::NonFiniteValue
                                                                : protocol::ERegistrationStatus::Accepted;
        std::string Line = Format("registration %u from client %llu: %s", Registration.Id,
                                  static_cast<unsigned long long>(Id), RegistrationStatusText(Status));
        if (Status == protocol::ERegistrationStatus::Accepted)
        {
            // The middle letter of the axis order names the up axis.
            const int Up = Axes[1] - 'x';
            const auto Coordinate = [Up](const KivamotFloat3& P) { return Up == 0 ? P.x : (Up == 1 ? P.y : P.z); };
            // The pelvis height printed is joint 0's raw up coordinate, and the span is the
            // highest minus the lowest joint along that axis. The two sole figures are the
            // distances between sole points 0 and 1 and between points 6 and 7.
            float Lowest = Coordinate(Registration.Joints[0]);
            float Highest = Lowest;
            for (const KivamotFloat3& Joint : Registration.Joints)
            {
                Lowest = std::min(Lowest, Coordinate(Joint));
                Highest = std::max(Highest, Coordinate(Joint));
            }
            const auto Distance = [](const KivamotFloat3& A, const KivamotFloat3& B) {
                return std::sqrt((A.x - B.x) * (A.x - B.x) + (A.y - B.y) * (A.y - B.y) + (A.z - B.z) * (A.z - B.z));
            };
            const auto& Soles = Registration.SolePoints;
            Line += Format(", axes %.3s, pelvis height %.2f m, joint span %.2f m, soles %.2f m and %.2f m long "
                           "from %u and %u vertices",
                           Registration.AxisOrder.data(), Coordinate(Registration.Joints[0]), Highest - Lowest,
                           Distance(Soles[0], Soles[1]), Distance(Soles[6], Soles[7]),
                           Registration.LeftFootVertexCount, Registration.RightFootVertexCount);
        }
        SayRegistration(Line);
        // Every registration is answered with its status unless MaxQueuedReplies replies are
        // already waiting; then this one gets no reply, though its console line is still handled,
        // subject to the rate limit.
        if (QueuedReplies >= MaxQueuedReplies)
        {
            ++Server.Counters.ReplyDrops;
            return;
        }
        auto Reply = std::make_shared<std::array<uint8_t, protocol::RegistrationReplyBytes>>(
            protocol::EncodeRegistrationReply({Registration.Id, static_cast<int32_t>(Status)}));
        ++QueuedReplies;
        Send({Reply, net::buffer(*Reply), false, true});
    }

    // At most MaxRegistrationLinesPerSecond lines in each second from this client's first one shown;
    // the count of the others comes with the next line after that second, or when the client leaves.
    void SayRegistration(const std::string& Line)
    {
        const Clock::time_point Now = Clock::now();
        // The default time point makes the first call open a window. E.g. eight registrations
        // within half a second show five lines and count three; the next one, a second or more
        // later, first prints '3 more registrations ... not shown' and then its own line.
        if (Now - RegistrationWindowStart >= std::chrono::seconds(1))
        {
            SayUnshownRegistrations();
            RegistrationWindowStart = Now;
            RegistrationLinesInWindow = 0;
        }
        if (RegistrationLinesInWindow < MaxRegistrationLinesPerSecond)
        {
            ++RegistrationLinesInWindow;
            Server.Say(Line);
        }
        else
        {
            ++UnshownRegistrations;
        }
    }

    // Also called from End, so a count still pending when the client leaves is not lost.
    void SayUnshownRegistrations()
    {
        if (UnshownRegistrations > 0)
        {
            Server.Say(Format("%llu more registrations from client %llu not shown",
                              static_cast<unsigned long long>(UnshownRegistrations), static_cast<unsigned long long>(Id)));
            UnshownRegistrations = 0;
        }
    }

    static bool IsFinite(const KivamotFloat3& P) { return std::isfinite(P.x) && std::isfinite(P.y) && std::isfinite(P.z); }

    void SendFrame(const std::shared_ptr<const std::array<uint8_t, protocol::PoseFrameBytes>>& Frame)
    {
        // Frames go only to welcomed clients that are not closing. A client that already has
        // MaxQueuedFrames queued, the one being written included, misses this frame, and the miss
        // is counted in BacklogDrops; otherwise the frame counts in FramesSent.
        if (!bWelcomed || bClosing)
        {
            return;
        }
        if (QueuedFrames >= MaxQueuedFrames)
        {
            ++Server.Counters.BacklogDrops;
            return;
        }
        ++QueuedFrames;
        ++FramesSent;
        Send({Frame, net::buffer(*Frame), true});
    }

    void Send(FOutgoing Outgoing)
    {
        // Beast allows one write in progress per stream, so messages wait here and WriteNext
        // starts the next one when the previous completes.
        Queue.push_back(std::move(Outgoing));
        WriteNext();
    }

    void WriteNext()
    {
        // After End the queue is left as it is, and nothing more is written.
        if (bWriting || Queue.empty() || bEnded)
        {
            return;
        }
        bWriting = true;
        Ws.async_write(Queue.front().Bytes, [Self = shared_from_this()](error_code Error, size_t) {
            Self->bWriting = false;
            // The finished item is always the front: new items go to the back, and CloseWith never
            // removes the one being written. Its counter is released even when the write failed,
            // so the backlog limits stay accurate.
            if (Self->Queue.front().bPoseFrame)
            {
                --Self->QueuedFrames;
                if (!Error)
                {
                    ++Self->Server.Counters.FramesWritten;
                }
            }
            if (Self->Queue.front().bReply)
            {
                --Self->QueuedReplies;
            }
            Self->Queue.pop_front();
            if (Error)
            {
                return; // the read side ends the client
            }
            // A close requested during the write goes next; items still queued behind it are not
            // written.
            if (Self->PendingClose)
            {
                return Self->StartClose(*Self->PendingClose);
            }
            Self->WriteNext();
        });
    }

    // Runs at most once per client. Queued pose frames are dropped, except one already being
    // written, and QueuedFrames is recounted to match. E.g. a frame in flight with three frames
    // and a reply queued becomes the in-flight frame and the reply, with QueuedFrames at 1, which
    // the write handler then brings to 0.
    void CloseWith(protocol::ECloseCode Code, const std::string& Why)
    {
        if (bClosing || bEnded)
        {
            return;
        }
        bClosing = true;
        Server.Say(Format("%s: closing with code %u (%s)", Who().c_str(), unsigned(Code), Why.c_str()));
        // Pose frames not yet on their way are of no use any more.
        Queue.erase(std::remove_if(Queue.begin() + (bWriting ? 1 : 0), Queue.end(),
                                   [](const FOutgoing& Item) { return Item.bPoseFrame; }),
                    Queue.end());
        QueuedFrames = static_cast<size_t>(
            std::count_if(Queue.begin(), Queue.end(), [](const FOutgoing& Item) { return Item.bPoseFrame; }));
        // A close frame's payload is at most 125 bytes, two of them the code, so the reason is cut
        // to 120.
        websocket::close_reason Reason(static_cast<websocket::close_code>(Code), ToBeast(Why.substr(0, 120)));
        if (bWriting)
        {
            // The close must wait for the current write to finish; the write handler starts it.
            PendingClose = Reason;
            return;
        }
        StartClose(Reason);
    }

    // When the closing handshake ends, successfully or not, the socket is closed, which leaves the
    // read side to end the client.
    void StartClose(const websocket::close_reason& Reason)
    {
        PendingClose.reset();
        Ws.async_close(Reason, [Self = shared_from_this()](error_code) {
            error_code Ignored;
            beast::get_lowest_layer(Self->Ws).socket().close(Ignored);
        });
    }

    // The single place a client ends; later calls do nothing. Cancelling the timers makes their
    // handlers see an error, and closing the socket fails any pending operation. Only a welcomed
    // client is uncounted and announced. Forget drops the server's reference, while handlers still
    // pending keep the object alive until they have run.
    void End(const std::string& Why)
    {
        if (bEnded)
        {
            return;
        }
        bEnded = true;
        HelloTimer.cancel();
        DropTimer.cancel();
        error_code Ignored;
        beast::get_lowest_layer(Ws).socket().close(Ignored);
        SayUnshownRegistrations();
        if (bWelcomed)
        {
            --Server.Counters.Clients;
            Server.Say(Who() + " disconnected" + (Why.empty() ? std::string() : ": " + Why));
        }
        Server.Forget(shared_from_this());
    }

    FImpl& Server;
    const uint64_t Id;
    std::string Peer;
    std::string AppId;
    websocket::stream<beast::tcp_stream> Ws;
    beast::flat_buffer Buffer;
    http::request_parser<http::empty_body> Upgrade;
    net::steady_timer HelloTimer;
    net::steady_timer DropTimer; // --disconnect-after
    std::deque<FOutgoing> Queue;
    size_t QueuedFrames = 0;
    size_t QueuedReplies = 0;
    Clock::time_point RegistrationWindowStart; // epoch: the first registration opens a window
    uint32_t RegistrationLinesInWindow = 0;
    uint64_t UnshownRegistrations = 0;
    // Pose frames taken into the queue: all of them reach the client unless its connection ends.
    uint64_t FramesSent = 0;
    bool bWriting = false;
    bool bWelcomed = false;
    bool bClosing = false;
    bool bEnded = false;
    std::optional<websocket::close_reason> PendingClose;
};

// Keeps one accept outstanding, re-arming it after each connection. Closing the acceptor in
// StopOnIoThread completes the pending accept with an error, which bStopping turns into the end of
// the chain.
void FKivamotCaptureServer::FImpl::Accept()
{
    Acceptor.async_accept([this](error_code Error, tcp::socket Socket) {
        if (bStopping)
        {
            return;
        }
        if (Error)
        {
            // Out of descriptors and the like: try again shortly rather than spin.
            Say("accept failed: " + Error.message());
            // The accept is retried 100 ms later, unless the server is stopping by then.
            AcceptRetryTimer.expires_after(std::chrono::milliseconds(100));
            AcceptRetryTimer.async_wait([this](error_code Error) {
                if (!Error && !bStopping)
                {
                    Accept();
                }
            });
            return;
        }
        // Ids start at 1, grow by one per connection and are not reused.
        auto Client = std::make_shared<FClient>(*this, std::move(Socket), NextClientId++);
        Clients.insert(Client);
        Client->Start();
        Accept();
    });
}

void FKivamotCaptureServer::FImpl::Forget(const std::shared_ptr<FClient>& Client)
{
    Clients.erase(Client);
    // When the last client ends during a stop, the grace timer is cancelled so Run returns at once
    // instead of after StopGrace.
    if (bStopping && Clients.empty())
    {
        StopTimer.cancel();
    }
}

void FKivamotCaptureServer::FImpl::ScheduleTick()
{
    // Tick k is due at k / rate seconds after the start, computed from k rather than accumulated, so
    // the stream never drifts from its clock.
    const auto Nominal = StreamStart + std::chrono::nanoseconds(TickIndex * 1'000'000'000ull / Config.RateHz);
    // E.g. at 60 Hz, tick 3 is due 3 000 000 000 / 60 = 50 000 000 ns after the start. Jitter is
    // added to each tick's nominal time and never carried over. Only one tick timer is armed at a
    // time, set after the previous tick ran, so jittered frames keep their order. A due time that
    // has already passed fires at once.
    auto Due = Nominal;
    if (Config.Faults.JitterMs > 0.0)
    {
        std::uniform_real_distribution<double> Jitter(0.0, Config.Faults.JitterMs);
        Due += std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(Jitter(Random)));
    }
    TickTimer.expires_at(Due);
    TickTimer.async_wait([this](error_code Error) {
        if (!Error && !bStopping)
        {
            OnTick();
        }
    });
}

void FKivamotCaptureServer::FImpl::OnTick()
{
    // E.g. at 60 Hz, if tick 10 (due at about 167 ms) runs at 1.5 s, it is more than 100 ms plus
    // the jitter allowance late. The index then jumps to 1.5 × 60 = 90, 80 ticks are counted as
    // skipped, and one sample is sent for tick 90. Skipped ticks do not advance the sequence
    // number.
    const auto Now = Clock::now();
    const auto Nominal = StreamStart + std::chrono::nanoseconds(TickIndex * 1'000'000'000ull / Config.RateHz);
    if (Now - Nominal > MaxTickLateness + std::chrono::duration<double, std::milli>(Config.Faults.JitterMs))
    {
        const uint64_t Current = static_cast<uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(Now - StreamStart).count() * Config.RateHz / 1'000'000'000ll);
        Counters.SkippedTicks += Current - TickIndex;
        TickIndex = Current;
    }
    const double Elapsed = std::chrono::duration<double>(Now - StreamStart).count();
    const FCaptureFaults& Faults = Config.Faults;
    // The stall is the window from StallAfterSeconds up to, but not including, StallAfterSeconds +
    // StallForSeconds on the stream clock. Ticks inside it still advance TickIndex but emit
    // nothing and use no sequence numbers.
    const bool bStalled = Faults.StallAfterSeconds && Elapsed >= *Faults.StallAfterSeconds &&
                          Elapsed < *Faults.StallAfterSeconds + Faults.StallForSeconds;
    if (bStalled && !bStallAnnounced)
    {
        bStallAnnounced = true;
        Say(Format("stall: sending nothing for %.3f s (--stall-for)", Faults.StallForSeconds));
        // What each client got before the stall is all it gets until the stall is over, so a test
        // can compare it with what the client says it received.
        for (const std::shared_ptr<FClient>& Client : Clients)
        {
            if (Client->bWelcomed && !Client->bEnded)
            {
                Say(Format("%s: %llu pose frames sent before the stall", Client->Who().c_str(),
                           static_cast<unsigned long long>(Client->FramesSent)));
            }
        }
    }
    // Announced once, on the first tick after the window, and only if the stall itself was
    // announced.
    if (!bStalled && bStallAnnounced && !bStallOverAnnounced)
    {
        bStallOverAnnounced = true;
        Say("stall over");
    }
    if (!bStalled)
    {
        EmitSample();
    }
    ++TickIndex;
    ScheduleTick();
}

void FKivamotCaptureServer::FImpl::EmitSample()
{
    // The sequence number is used up even when the sample is then dropped. With DropEvery 5,
    // sequences 4, 9 and 14 are not sent, and dropping wins over spoiling for a sequence matched
    // by both.
    const uint64_t Sequence = NextSequence++;
    const FCaptureFaults& Faults = Config.Faults;
    if (Faults.DropEvery != 0 && (Sequence + 1) % Faults.DropEvery == 0)
    {
        ++Counters.SamplesDropped;
        return;
    }
    FCapturePose Pose;
    // Motion time follows the sequence number, so sample n is the same pose on every run.
    Source->Sample(static_cast<double>(Sequence) / Config.RateHz, Pose);
    protocol::FPoseFrame Frame;
    WriteQuatMsg(Pose, Frame.Record);
    Frame.Sequence = Sequence;
    // With BadQuatEvery 4, sequences 3, 7 and 11 are spoiled with counts 1, 2 and 3: a NaN in
    // joint 1, a too-short joint 2 and a zero joint 3. The spoiling comes after WriteQuatMsg, so
    // OnSampleSent sees the spoiled record too.
    if (Faults.BadQuatEvery != 0 && (Sequence + 1) % Faults.BadQuatEvery == 0)
    {
        SpoilRotation(Frame.Record, (Sequence + 1) / Faults.BadQuatEvery);
        ++Counters.BadQuatSamples;
    }
    Frame.CaptureSeconds = CaptureClockSeconds();
    // Encoded once and shared by every client's queue; the source is sampled and the frame encoded
    // even with no clients connected.
    auto Bytes = std::make_shared<std::array<uint8_t, protocol::PoseFrameBytes>>();
    protocol::EncodePoseFrame(Frame, *Bytes);
    for (const std::shared_ptr<FClient>& Client : Clients)
    {
        Client->SendFrame(Bytes);
    }
    // Called with each sample that was not dropped, whether or not any client queued it.
    if (Config.OnSampleSent)
    {
        Config.OnSampleSent(Frame.Record, Frame.CaptureSeconds);
    }
    ++Counters.SamplesSent;
}

// Each wait is measured from when the previous line was printed, not from the stream start. Stop
// cancels the timer, or the bStopping check ends the loop.
void FKivamotCaptureServer::FImpl::ScheduleStatus()
{
    StatusTimer.expires_after(std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(Config.StatusEverySeconds)));
    StatusTimer.async_wait([this](error_code Error) {
        if (Error || bStopping)
        {
            return;
        }
        SayStatus();
        ScheduleStatus();
    });
}

// clients counts only welcomed connections. frames_sent counts samples, while frames_written
// counts pose frames written to sockets, summed over clients.
void FKivamotCaptureServer::FImpl::SayStatus() const
{
    Say(Format("status: clients=%u rate=%uHz frames_sent=%llu dropped=%llu bad_quat=%llu skipped_ticks=%llu "
               "backlog_drops=%llu reply_drops=%llu registrations=%llu uptime=%.1fs frames_written=%llu",
               Counters.Clients, Config.RateHz, static_cast<unsigned long long>(Counters.SamplesSent),
               static_cast<unsigned long long>(Counters.SamplesDropped),
               static_cast<unsigned long long>(Counters.BadQuatSamples),
               static_cast<unsigned long long>(Counters.SkippedTicks),
               static_cast<unsigned long long>(Counters.BacklogDrops),
               static_cast<unsigned long long>(Counters.ReplyDrops),
               static_cast<unsigned long long>(Counters.Registrations),
               std::chrono::duration<double>(Clock::now() - StreamStart).count(),
               static_cast<unsigned long long>(Counters.FramesWritten)));
}

void FKivamotCaptureServer::FImpl::StopOnIoThread()
{
    // Runs at most once. Closing the acceptor and cancelling the timers and the signal wait
    // removes all work that would keep Io running, so with no clients Run returns straight away.
    if (bStopping)
    {
        return;
    }
    bStopping = true;
    error_code Ignored;
    Acceptor.close(Ignored);
    AcceptRetryTimer.cancel();
    TickTimer.cancel();
    StatusTimer.cancel();
    if (Signals)
    {
        Signals->cancel(Ignored);
    }
    if (Clients.empty())
    {
        return;
    }
    // Open clients get StopGrace to finish. The timer stops Io when it expires, or Forget cancels
    // it when the last client ends.
    StopTimer.expires_after(StopGrace);
    StopTimer.async_wait([this](error_code Error) {
        if (!Error)
        {
            Io.stop(); // clients that did not finish their closing handshake in time
        }
    });
    // Copy: closing may end a client, which removes it from the set.
    const std::vector<std::shared_ptr<FClient>> Open(Clients.begin(), Clients.end());
    for (const std::shared_ptr<FClient>& Client : Open)
    {
        // Welcomed clients get a GoingAway closing handshake; a connection still upgrading or
        // awaiting its hello is ended without one.
        if (Client->bWelcomed)
        {
            Client->CloseWith(protocol::ECloseCode::GoingAway, "the capture application is shutting down");
        }
        else
        {
            Client->End({});
        }
    }
}

FKivamotCaptureServer::FKivamotCaptureServer(FCaptureServerConfig Config,
                                             std::shared_ptr<const IKivamotPoseSource> Source, FCapturePrinter Print)
    : Impl(std::make_unique<FImpl>(std::move(Config), std::move(Source), std::move(Print)))
{
}

// Defaulted here, where FImpl is complete, as unique_ptr needs for its destructor.
FKivamotCaptureServer::~FKivamotCaptureServer() = default;

bool FKivamotCaptureServer::Listen(std::string& Error)
{
    error_code Code;
    // Only dotted IPv4 text is accepted; host names are not resolved.
    const net::ip::address_v4 Address = net::ip::make_address_v4(Impl->Config.Host, Code);
    if (Code)
    {
        Error = "--host '" + Impl->Config.Host + "' is not an IPv4 address";
        return false;
    }
    const tcp::endpoint Endpoint(Address, Impl->Config.Port);
    tcp::acceptor& Acceptor = Impl->Acceptor;
    // Each call returns its error code, which is true on failure, so the chain stops at the first
    // failure and Code holds its error. reuse_address lets a restarted application bind its port
    // again right after a stop.
    if (Acceptor.open(Endpoint.protocol(), Code) || Acceptor.set_option(net::socket_base::reuse_address(true), Code) ||
        Acceptor.bind(Endpoint, Code) || Acceptor.listen(net::socket_base::max_listen_connections, Code))
    {
        Error = "cannot listen on " + Impl->Config.Host + ":" + std::to_string(Impl->Config.Port) + ": " + Code.message();
        return false;
    }
    // Read back from the socket, so with port 0 this is the port the system chose.
    Impl->Port = Acceptor.local_endpoint().port();
    if (Impl->Config.bHandleSignals)
    {
        // Taken over now, before anyone is told the port, so that an early SIGTERM is a clean stop too.
        Impl->Signals.emplace(Impl->Io, SIGINT, SIGTERM);
        // The handler runs only inside Run, on the server thread, and stops the server through the
        // same path as Stop.
        Impl->Signals->async_wait([Server = Impl.get()](error_code Error, int Signal) {
            if (!Error)
            {
                Server->Say(Format("stopping on signal %d", Signal));
                Server->StopOnIoThread();
            }
        });
    }
    return true;
}

uint16_t FKivamotCaptureServer::GetPort() const
{
    return Impl->Port;
}

void FKivamotCaptureServer::Run()
{
    // The stream clock starts here, not at Listen, so tick 0 is due at once and the status uptime
    // counts from Run.
    Impl->StreamStart = Clock::now();
    Impl->Accept();
    Impl->ScheduleTick();
    if (Impl->Config.StatusEverySeconds > 0.0)
    {
        Impl->ScheduleStatus();
    }
    // Returns once no work is left, after a stop and the clients' closing, or when the grace timer
    // stops it.
    Impl->Io.run();
    // Clients still open after the grace period are released here.
    Impl->Clients.clear();
    // The last word on what went out, for a script that compares it with what its clients received.
    if (Impl->Config.StatusEverySeconds > 0.0)
    {
        Impl->SayStatus();
    }
}

void FKivamotCaptureServer::Stop()
{
    // Callable from any thread: the stop itself runs as a handler on the server thread, like every
    // other change to server state.
    net::post(Impl->Io, [Server = Impl.get()] { Server->StopOnIoThread(); });
}

} // namespace kivamot::capture
