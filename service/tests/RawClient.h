#pragma once

#include <chrono>
#include <string>

// A plain TCP connection to the service from a loopback address of the test's choosing
// (127.0.0.2, 127.0.0.3 ...: loopback takes them all), for clients that no HTTP library would be.
class RawClient {
public:
    // `receiveBuffer` > 0 shrinks the socket's receive buffer, for a client that reads little.
    RawClient(int port, const std::string& source = "127.0.0.1", int receiveBuffer = 0);
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool Connected() const { return _connected; }
    // False once the service has closed the connection.
    bool Send(const std::string& text);
    // One byte per packet (no coalescing).
    bool SendBytewise(const std::string& text);
    // Data or the end of the connection is waiting within `within`.
    bool Readable(std::chrono::milliseconds within);
    // A whole reply (head and Content-Length body), or what came before the connection ended or
    // the time ran out.
    std::string Reply(std::chrono::milliseconds within);
    // Everything up to and with `end`, or what came before the connection ended or the time ran out.
    std::string Until(const std::string& end, std::chrono::milliseconds within);
    // The service closed the connection within `within` (anything it sent first is dropped).
    bool ClosedWithin(std::chrono::milliseconds within);

private:
    bool ReadMore(std::chrono::steady_clock::time_point deadline);

    int _fd = -1;
    bool _connected = false;
    std::string _buffer;
};
