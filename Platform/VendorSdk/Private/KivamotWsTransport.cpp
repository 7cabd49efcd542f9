#include "KivamotWsTransport.h"

#include "KivamotCaptureProtocol.h"
#include "kivamot_ws_sdk_diagnostics.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <pthread.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

namespace kivamot::sdk
{
namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace protocol = kivamot::capture_protocol;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

namespace
{
// Without a frame or a pong for this long the peer is gone; a ping goes out at half of it, so a stalled
// but living capture application is not mistaken for a lost one.
constexpr auto IdleTimeout = std::chrono::seconds(5);
// How long a closing handshake may take before the socket is simply closed.
constexpr auto CloseGrace = std::chrono::milliseconds(500);
// How long Shutdown lets pending closes finish before it stops the I/O loop outright.
constexpr auto ShutdownGrace = std::chrono::seconds(1);
// Messages accepted by Send and not yet written. A peer that stops reading would otherwise let them
// pile up without end; as many as the registrations the SDK remembers, since a reply to any older one
// would not be matched anyway.
constexpr size_t MaxQueuedMessages = 64;

beast::string_view ToBeast(std::string_view Text)
{
    return {Text.data(), Text.size()};
}

// The caller of Open and the I/O thread agree here on one outcome: whichever comes first of the
// welcome, a failure, the deadline or the caller giving up.
class FOpenWaiter
{
public:
    bool Complete(int32_t Value)
    {
        {
            std::lock_guard Lock(Mutex);
            if (bDone || bAbandoned)
            {
                return false;
            }
            bDone = true;
            Result = Value;
        }
        Ready.notify_all();
        return true;
    }

    int32_t Wait(std::chrono::steady_clock::time_point Deadline)
    {
        std::unique_lock Lock(Mutex);
        if (!Ready.wait_until(Lock, Deadline, [this] { return bDone; }))
        {
            bAbandoned = true;
            return KIVAMOT_WS_SDK_E_TIMEOUT;
        }
        return Result;
    }

private:
    std::mutex Mutex;
    std::condition_variable Ready;
    bool bDone = false;
    bool bAbandoned = false;
    int32_t Result = KIVAMOT_WS_SDK_E_TIMEOUT;
};

enum class ESessionState
{
    Opening,
    Open,
    Closing,
    Done
};
} // namespace

struct FKivamotWsTransport::FImpl
{
    struct FSession;

    FImpl(IKivamotWsTransportListener& InListener, bool bInVerbose)
        : Listener(InListener), bVerbose(bInVerbose), Work(net::make_work_guard(Io))
    {
        Thread = std::thread([this] { RunIo(); });
        IoThreadId = Thread.get_id();
    }

    void RunIo()
    {
        pthread_setname_np(pthread_self(), "kivamot_ws_io");
        Io.run();
        std::function<void()> Then;
        {
            std::lock_guard Lock(Mutex);
            bIoExited = true;
            Then = std::move(AfterExit);
        }
        IoExited.notify_all();
        if (Then)
        {
            Then(); // may destroy this FImpl: nothing of it is touched afterwards
        }
    }

    void Log(const std::string& Line) const
    {
        if (bVerbose)
        {
            std::fprintf(stderr, "[kivamot_ws_sdk] %s\n", Line.c_str());
        }
    }

    // Ends Session as the user's doing (Close, or Open giving up): no OnConnectionLost for it.
    void EndByUser(const std::shared_ptr<FSession>& Session);

    IKivamotWsTransportListener& Listener;
    const bool bVerbose;
    net::io_context Io;
    net::executor_work_guard<net::io_context::executor_type> Work;
    std::thread Thread;
    std::thread::id IoThreadId;

    mutable std::mutex Mutex; // guards Current, Sessions' bUserClosed, NextConnectionId, AfterExit, bIoExited
    std::condition_variable IoExited;
    std::shared_ptr<FSession> Current;
    uint64_t NextConnectionId = 1;
    std::function<void()> AfterExit;
    bool bIoExited = false;
};

// One connection attempt and, if it succeeds, the connection. All members except the atomics and
// bUserClosed (under FImpl::Mutex) are used on the I/O thread only.
struct FKivamotWsTransport::FImpl::FSession : std::enable_shared_from_this<FSession>
{
    FSession(FImpl& InOwner, FKivamotWsOpenRequest InRequest, std::shared_ptr<FOpenWaiter> InWaiter)
        : Owner(InOwner), Request(std::move(InRequest)), Waiter(std::move(InWaiter)), Resolver(InOwner.Io),
          Ws(InOwner.Io), Timer(InOwner.Io)
    {
    }

    void Start()
    {
        if (IsUserClosed())
        {
            FailOpen(KIVAMOT_WS_SDK_E_CLOSED, "closed before the connection started");
            return;
        }
        Timer.expires_after(Request.Timeout);
        Timer.async_wait([Self = shared_from_this()](error_code Error) {
            if (!Error)
            {
                Self->FailOpen(KIVAMOT_WS_SDK_E_TIMEOUT, "open timed out");
            }
        });
        Resolver.async_resolve(tcp::v4(), Request.Host, std::to_string(Request.Port),
                               [Self = shared_from_this()](error_code Error, tcp::resolver::results_type Results) {
                                   Self->OnResolve(Error, Results);
                               });
    }

    void OnResolve(error_code Error, const tcp::resolver::results_type& Results)
    {
        if (State != ESessionState::Opening)
        {
            return;
        }
        if (Error)
        {
            return FailOpen(KIVAMOT_WS_SDK_E_RESOLVE, "resolve: " + Error.message());
        }
        beast::get_lowest_layer(Ws).async_connect(
            Results, [Self = shared_from_this()](error_code Error, const tcp::endpoint&) { Self->OnConnect(Error); });
    }

    void OnConnect(error_code Error)
    {
        if (State != ESessionState::Opening)
        {
            return;
        }
        if (Error)
        {
            return FailOpen(KIVAMOT_WS_SDK_E_CONNECT, "connect: " + Error.message());
        }
        error_code Ignored;
        beast::get_lowest_layer(Ws).socket().set_option(tcp::no_delay(true), Ignored);
        // The WebSocket layer keeps its own timers; the TCP stream's would cut long-lived reads.
        beast::get_lowest_layer(Ws).expires_never();
        websocket::stream_base::timeout Timeouts{};
        Timeouts.handshake_timeout = Request.Timeout;
        Timeouts.idle_timeout = IdleTimeout;
        Timeouts.keep_alive_pings = true;
        Ws.set_option(Timeouts);
        Ws.set_option(websocket::stream_base::decorator([](websocket::request_type& Upgrade) {
            Upgrade.set(http::field::sec_websocket_protocol, ToBeast(protocol::SubProtocol));
            Upgrade.set(http::field::user_agent, "kivamot_ws_sdk");
        }));
        Ws.read_message_max(protocol::MaxMessageBytes);
        Ws.binary(true);
        Ws.async_handshake(Response, Request.Host + ":" + std::to_string(Request.Port), ToBeast(protocol::WebSocketPath),
                           [Self = shared_from_this()](error_code Error) { Self->OnHandshake(Error); });
    }

    void OnHandshake(error_code Error)
    {
        if (State != ESessionState::Opening)
        {
            return;
        }
        if (Error)
        {
            return FailOpen(KIVAMOT_WS_SDK_E_HANDSHAKE, "handshake: " + Error.message());
        }
        if (Response[http::field::sec_websocket_protocol] != ToBeast(protocol::SubProtocol))
        {
            return FailOpen(KIVAMOT_WS_SDK_E_HANDSHAKE, "handshake: the server did not accept the subprotocol");
        }
        Ws.async_write(net::buffer(Request.Hello),
                       [Self = shared_from_this()](error_code Error, size_t) { Self->OnHelloSent(Error); });
    }

    void OnHelloSent(error_code Error)
    {
        if (State != ESessionState::Opening)
        {
            return;
        }
        if (Error)
        {
            return FailOpen(KIVAMOT_WS_SDK_E_HANDSHAKE, "hello: " + Error.message());
        }
        Ws.async_read(Buffer, [Self = shared_from_this()](error_code Error, size_t) { Self->OnWelcome(Error); });
    }

    void OnWelcome(error_code Error)
    {
        if (State != ESessionState::Opening)
        {
            return;
        }
        if (Error == websocket::error::closed)
        {
            const uint16_t Code = Ws.reason().code;
            const std::string Why = "refused with close code " + std::to_string(Code) + " " +
                                    std::string(Ws.reason().reason.c_str());
            return FailOpen(Code == static_cast<uint16_t>(protocol::ECloseCode::BadRevision) ? KIVAMOT_WS_SDK_E_REVISION
                                                                                              : KIVAMOT_WS_SDK_E_REFUSED,
                            Why);
        }
        if (Error)
        {
            return FailOpen(KIVAMOT_WS_SDK_E_HANDSHAKE, "welcome: " + Error.message());
        }
        const auto Bytes = static_cast<const uint8_t*>(Buffer.data().data());
        const std::optional<protocol::FWelcome> Welcome =
            Ws.got_text() ? std::nullopt : protocol::DecodeWelcome({Bytes, Buffer.size()});
        if (!Welcome)
        {
            return FailOpen(KIVAMOT_WS_SDK_E_HANDSHAKE, "welcome: not a welcome message");
        }
        if (Welcome->Revision != KIVAMOT_WS_SDK_PROTOCOL_REVISION || Welcome->RateHz == 0)
        {
            return FailOpen(KIVAMOT_WS_SDK_E_HANDSHAKE, "welcome: revision " + std::to_string(Welcome->Revision) +
                                                            " at " + std::to_string(Welcome->RateHz) +
                                                            " Hz is not a stream this SDK can follow");
        }
        {
            std::lock_guard Lock(Owner.Mutex);
            ConnectionId = Owner.NextConnectionId++;
        }
        Timer.cancel();
        // Open before the caller hears of it, so that its very next call finds the connection up.
        State = ESessionState::Open;
        if (!Waiter->Complete(KIVAMOT_WS_SDK_OK))
        {
            // The caller stopped waiting a moment ago and reported a timeout: it must not stay connected.
            State = ESessionState::Done;
            Forget();
            Teardown();
            Owner.Log("welcome arrived after open gave up");
            return;
        }
        Owner.Log("connected to " + Request.Host + ":" + std::to_string(Request.Port));
        ReadNext();
    }

    void ReadNext()
    {
        Buffer.clear();
        Ws.async_read(Buffer, [Self = shared_from_this()](error_code Error, size_t) { Self->OnRead(Error); });
    }

    void OnRead(error_code Error)
    {
        if (State != ESessionState::Open)
        {
            return;
        }
        if (Error)
        {
            return Lose(Error == websocket::error::closed
                            ? "closed by the application with code " + std::to_string(Ws.reason().code)
                            : Error.message());
        }
        if (!IsUserClosed())
        {
            const auto Bytes = static_cast<const uint8_t*>(Buffer.data().data());
            Owner.Listener.OnMessage(ConnectionId, {Bytes, Buffer.size()}, Ws.got_text());
        }
        if (State == ESessionState::Open)
        {
            ReadNext();
        }
    }

    // The connection ended by itself. Reported unless the user closed it first; the decision is taken
    // under the owner's lock so that a concurrent Close and a loss never both count.
    void Lose(const std::string& Why)
    {
        State = ESessionState::Done;
        Timer.cancel();
        const bool bReport = Forget();
        Teardown();
        if (bReport)
        {
            Owner.Log("connection lost: " + Why);
            Owner.Listener.OnConnectionLost(ConnectionId, Why);
        }
    }

    void FailOpen(int32_t Result, const std::string& Why)
    {
        if (State != ESessionState::Opening)
        {
            return;
        }
        State = ESessionState::Done;
        Waiter->Complete(Result);
        Forget();
        Owner.Log("open " + Request.Host + ":" + std::to_string(Request.Port) + " failed (" +
                  std::to_string(Result) + "): " + Why);
        Timer.cancel();
        Resolver.cancel();
        Teardown();
    }

    // Posted by Close: the user no longer wants this session.
    void CloseByUser()
    {
        if (State == ESessionState::Opening)
        {
            return FailOpen(KIVAMOT_WS_SDK_E_CLOSED, "closed while opening");
        }
        if (State != ESessionState::Open)
        {
            return;
        }
        State = ESessionState::Closing;
        Owner.Log("closing");
        // Nothing queued matters any more, except the message being written, whose bytes the write
        // still reads.
        WriteQueue.erase(WriteQueue.begin() + (bWriting ? 1 : 0), WriteQueue.end());
        Timer.expires_after(CloseGrace);
        Timer.async_wait([Self = shared_from_this()](error_code Error) {
            if (!Error)
            {
                Self->Teardown();
            }
        });
        if (!bWriting)
        {
            StartClosingHandshake();
        }
    }

    void StartClosingHandshake()
    {
        Ws.async_close(websocket::close_code::normal, [Self = shared_from_this()](error_code) {
            Self->State = ESessionState::Done;
            Self->Timer.cancel();
            Self->Teardown();
        });
    }

    void Enqueue(std::vector<uint8_t> Bytes)
    {
        if (State != ESessionState::Open)
        {
            --Queued;
            return;
        }
        WriteQueue.push_back(std::move(Bytes));
        WriteNext();
    }

    void WriteNext()
    {
        if (bWriting || WriteQueue.empty())
        {
            return;
        }
        bWriting = true;
        Ws.async_write(net::buffer(WriteQueue.front()), [Self = shared_from_this()](error_code Error, size_t) {
            Self->bWriting = false;
            if (!Self->WriteQueue.empty())
            {
                Self->WriteQueue.pop_front();
                --Self->Queued;
            }
            if (Self->State == ESessionState::Closing)
            {
                return Self->StartClosingHandshake();
            }
            if (!Error)
            {
                Self->WriteNext();
            }
            // A failed write leaves the read side to notice the broken connection and report it.
        });
    }

    // Stops being the owner's current session. True unless the user closed it.
    bool Forget()
    {
        std::lock_guard Lock(Owner.Mutex);
        if (Owner.Current.get() == this)
        {
            Owner.Current.reset();
        }
        return !bUserClosed;
    }

    void Teardown()
    {
        error_code Ignored;
        beast::get_lowest_layer(Ws).socket().close(Ignored);
    }

    bool IsUserClosed()
    {
        std::lock_guard Lock(Owner.Mutex);
        return bUserClosed;
    }

    FImpl& Owner;
    const FKivamotWsOpenRequest Request;
    const std::shared_ptr<FOpenWaiter> Waiter;
    tcp::resolver Resolver;
    websocket::stream<beast::tcp_stream> Ws;
    net::steady_timer Timer; // open deadline, then the closing grace period
    websocket::response_type Response;
    beast::flat_buffer Buffer;
    std::deque<std::vector<uint8_t>> WriteQueue;
    // Messages taken by Send and not yet written or dropped, counted from the caller's side because the
    // posted ones are not in WriteQueue yet.
    std::atomic<size_t> Queued{0};
    bool bWriting = false;
    uint64_t ConnectionId = 0;
    std::atomic<ESessionState> State{ESessionState::Opening};
    bool bUserClosed = false; // under Owner.Mutex
};

void FKivamotWsTransport::FImpl::EndByUser(const std::shared_ptr<FSession>& Session)
{
    {
        std::lock_guard Lock(Mutex);
        Session->bUserClosed = true;
        if (Current == Session)
        {
            Current.reset();
        }
    }
    net::post(Io, [Session] { Session->CloseByUser(); });
}

FKivamotWsTransport::FKivamotWsTransport(IKivamotWsTransportListener& Listener, bool bVerbose)
    : Impl(std::make_unique<FImpl>(Listener, bVerbose))
{
}

FKivamotWsTransport::~FKivamotWsTransport()
{
    if (Impl && Impl->Thread.joinable())
    {
        Shutdown();
    }
}

int32_t FKivamotWsTransport::Open(const FKivamotWsOpenRequest& Request)
{
    if (IsIoThread())
    {
        return KIVAMOT_WS_SDK_E_WRONG_THREAD;
    }
    const auto Deadline = std::chrono::steady_clock::now() + Request.Timeout;
    auto Waiter = std::make_shared<FOpenWaiter>();
    std::shared_ptr<FImpl::FSession> Session;
    {
        std::lock_guard Lock(Impl->Mutex);
        if (Impl->Current)
        {
            return KIVAMOT_WS_SDK_E_BUSY;
        }
        Session = std::make_shared<FImpl::FSession>(*Impl, Request, Waiter);
        Impl->Current = Session;
    }
    net::post(Impl->Io, [Session] { Session->Start(); });
    const int32_t Result = Waiter->Wait(Deadline);
    if (Result != KIVAMOT_WS_SDK_OK)
    {
        // On a timeout the I/O thread may still be half way; make sure the attempt ends there too.
        Impl->EndByUser(Session);
    }
    return Result;
}

void FKivamotWsTransport::Close()
{
    std::shared_ptr<FImpl::FSession> Session;
    {
        std::lock_guard Lock(Impl->Mutex);
        Session = Impl->Current;
    }
    if (Session)
    {
        Impl->EndByUser(Session);
    }
}

int32_t FKivamotWsTransport::Send(std::vector<uint8_t> Bytes)
{
    std::shared_ptr<FImpl::FSession> Session;
    {
        std::lock_guard Lock(Impl->Mutex);
        Session = Impl->Current;
    }
    if (!Session || Session->State != ESessionState::Open)
    {
        return KIVAMOT_WS_SDK_E_NOT_CONNECTED;
    }
    if (Session->Queued.fetch_add(1) >= MaxQueuedMessages)
    {
        --Session->Queued;
        return KIVAMOT_WS_SDK_E_QUEUE_FULL;
    }
    net::post(Impl->Io, [Session, Bytes = std::move(Bytes)]() mutable { Session->Enqueue(std::move(Bytes)); });
    return KIVAMOT_WS_SDK_OK;
}

bool FKivamotWsTransport::IsOpen() const
{
    std::lock_guard Lock(Impl->Mutex);
    return Impl->Current && Impl->Current->State == ESessionState::Open;
}

bool FKivamotWsTransport::IsIoThread() const
{
    return std::this_thread::get_id() == Impl->IoThreadId;
}

void FKivamotWsTransport::Shutdown(std::function<void()> AfterExit)
{
    Close();
    Impl->Work.reset();
    if (IsIoThread())
    {
        {
            std::lock_guard Lock(Impl->Mutex);
            Impl->AfterExit = std::move(AfterExit);
        }
        Impl->Thread.detach();
        return;
    }
    {
        std::unique_lock Lock(Impl->Mutex);
        if (!Impl->IoExited.wait_for(Lock, ShutdownGrace, [this] { return Impl->bIoExited; }))
        {
            Impl->Io.stop();
        }
    }
    Impl->Thread.join();
    if (AfterExit)
    {
        AfterExit();
    }
}
} // namespace kivamot::sdk
