/*
 * Runs a WebSocket server thread and a client on loopback in one process. The server writes
 * fixed-size binary frames on a fixed schedule and stamps each with the steady clock just before
 * writing it. The client records arrival time minus stamp for every frame it reads, until the
 * server's close ends its loop. Both ends read one monotonic clock, so no clock offset enters the
 * differences.
 */
#include "KivamotBareBeastPair.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>

#include <chrono>
#include <cstring>
#include <future>
#include <thread>

namespace kivamot::bench
{
namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace
{
// The same size as a pose frame, with the send time where a pose frame has its capture time.
constexpr size_t FrameBytes = 412;
// The 8-byte double at 404 ends exactly at byte 412, the frame's last byte.
constexpr size_t StampOffset = 404;

double Now()
{
    return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}
} // namespace

std::vector<double> RunBareBeastPair(uint32_t RateHz, double DurationSeconds)
{
    net::io_context ServerIo;
    // Port 0 lets the system pick a free port; the acceptor is already listening before the client
    // connects.
    tcp::acceptor Acceptor(ServerIo, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0));
    const uint16_t Port = Acceptor.local_endpoint().port();

    std::thread Server([&] {
        websocket::stream<tcp::socket> Ws(Acceptor.accept());
        Ws.next_layer().set_option(tcp::no_delay(true));
        Ws.accept();
        Ws.binary(true);
        std::array<uint8_t, FrameBytes> Frame{};
        const auto Start = Clock::now();
        const uint64_t Frames = static_cast<uint64_t>(DurationSeconds * RateHz);
        for (uint64_t Tick = 0; Tick < Frames; ++Tick)
        {
            // Deadlines count from Start, not from the last write, so one late write does not
            // delay later ticks: at 1000 Hz, tick 3 waits until Start + 3 ms.
            std::this_thread::sleep_until(Start + std::chrono::nanoseconds(Tick * 1'000'000'000ull / RateHz));
            const double Stamp = Now();
            std::memcpy(Frame.data() + StampOffset, &Stamp, sizeof(Stamp));
            Ws.write(net::buffer(Frame));
        }
        Ws.close(websocket::close_code::normal);
    });

    std::vector<double> Latencies;
    Latencies.reserve(static_cast<size_t>(DurationSeconds * RateHz));
    net::io_context ClientIo;
    websocket::stream<tcp::socket> Ws(ClientIo);
    Ws.next_layer().connect(tcp::endpoint(net::ip::make_address("127.0.0.1"), Port));
    Ws.next_layer().set_option(tcp::no_delay(true));
    Ws.handshake("127.0.0.1", "/");
    beast::flat_buffer Buffer;
    for (;;)
    {
        boost::system::error_code Error;
        Ws.read(Buffer, Error);
        if (Error)
        {
            break; // the server's close
        }
        const double Arrived = Now();
        double Stamp = 0.0;
        std::memcpy(&Stamp, static_cast<const uint8_t*>(Buffer.data().data()) + StampOffset, sizeof(Stamp));
        Latencies.push_back(Arrived - Stamp);
        // Emptying the buffer makes the next frame start at offset 0, where the stamp read above
        // expects it.
        Buffer.clear();
    }
    Server.join();
    return Latencies;
}
} // namespace kivamot::bench
