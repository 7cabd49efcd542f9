// The SDK's WebSocket client: one I/O thread, at most one connection at a time, the capture protocol's
// opening exchange (hello, welcome). Everything after the welcome goes to the listener unparsed.
// The WebSocket library stays inside KivamotWsTransport.cpp; this header is plain C++.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kivamot::sdk
{
// Called on the transport's I/O thread only, one call at a time.
class IKivamotWsTransportListener
{
public:
    // A message of connection ConnectionId, which counts up from 1 per successful open. The bytes are
    // valid during the call only.
    virtual void OnMessage(uint64_t ConnectionId, std::span<const uint8_t> Bytes, bool bText) = 0;
    // Connection ConnectionId ended without Close being called for it. At most once per connection.
    virtual void OnConnectionLost(uint64_t ConnectionId, const std::string& Why) = 0;

protected:
    ~IKivamotWsTransportListener() = default;
};

struct FKivamotWsOpenRequest
{
    std::string Host; // host name or IPv4 text, resolved to IPv4 only
    uint16_t Port = 0;
    std::vector<uint8_t> Hello; // the encoded hello message
    std::chrono::milliseconds Timeout{3000};
};

class FKivamotWsTransport
{
public:
    FKivamotWsTransport(IKivamotWsTransportListener& Listener, bool bVerbose);
    ~FKivamotWsTransport();

    FKivamotWsTransport(const FKivamotWsTransport&) = delete;
    FKivamotWsTransport& operator=(const FKivamotWsTransport&) = delete;

    // Resolves, connects, upgrades, sends the hello and waits for the welcome: blocks at most
    // Request.Timeout. 0 or a KIVAMOT_WS_SDK_E_* code. Refuses to run on the I/O thread, which it
    // would have to wait for.
    int32_t Open(const FKivamotWsOpenRequest& Request);

    // Ends the current connection (or the open in progress) from any thread, without waiting for the
    // network: the closing handshake finishes on the I/O thread. No OnConnectionLost for it.
    void Close();

    // Queues one binary message on the open connection. KIVAMOT_WS_SDK_E_NOT_CONNECTED without one,
    // KIVAMOT_WS_SDK_E_QUEUE_FULL while too many earlier ones still wait to be written.
    int32_t Send(std::vector<uint8_t> Bytes);

    bool IsOpen() const;
    bool IsIoThread() const;

    // Closes and stops the I/O thread. From any other thread it joins the thread; from the I/O thread
    // itself it detaches it, and the thread runs AfterExit once its loop has ended (which may destroy
    // this transport).
    void Shutdown(std::function<void()> AfterExit = {});

private:
    struct FImpl;
    std::unique_ptr<FImpl> Impl;
};
} // namespace kivamot::sdk
