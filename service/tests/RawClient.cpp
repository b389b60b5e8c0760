#include "RawClient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>

RawClient::RawClient(int port, const std::string& source, int receiveBuffer)
{
    _fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &local.sin_addr);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const int one = 1;
    setsockopt(_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    if (receiveBuffer > 0)
        setsockopt(_fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    _connected = bind(_fd, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0
        && connect(_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

RawClient::~RawClient() { close(_fd); }

bool RawClient::Send(const std::string& text)
{
    for (size_t sent = 0; sent < text.size();) {
        const ssize_t n = send(_fd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += static_cast<size_t>(n);
    }
    return true;
}

bool RawClient::SendBytewise(const std::string& text)
{
    for (const char c : text)
        if (send(_fd, &c, 1, MSG_NOSIGNAL) != 1)
            return false;
    return true;
}

bool RawClient::Readable(std::chrono::milliseconds within)
{
    pollfd p { _fd, POLLIN, 0 };
    return poll(&p, 1, static_cast<int>(within.count())) > 0;
}

bool RawClient::ReadMore(std::chrono::steady_clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0 || !Readable(left))
        return false;
    char chunk[4096];
    const ssize_t n = recv(_fd, chunk, sizeof chunk, 0);
    if (n <= 0)
        return false;
    _buffer.append(chunk, static_cast<size_t>(n));
    return true;
}

std::string RawClient::Reply(std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    do {
        if (const size_t end = _buffer.find("\r\n\r\n"); end != std::string::npos) {
            const size_t length = _buffer.find("Content-Length: ");
            const size_t size = end + 4 + (length < end ? std::stoul(_buffer.substr(length + 16)) : 0);
            if (_buffer.size() >= size) {
                std::string reply = _buffer.substr(0, size);
                _buffer.erase(0, size);
                return reply;
            }
        }
    } while (ReadMore(deadline));
    return std::exchange(_buffer, "");
}

std::string RawClient::Until(const std::string& end, std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    do {
        if (const size_t at = _buffer.find(end); at != std::string::npos) {
            std::string part = _buffer.substr(0, at + end.size());
            _buffer.erase(0, at + end.size());
            return part;
        }
    } while (ReadMore(deadline));
    return std::exchange(_buffer, "");
}

bool RawClient::ClosedWithin(std::chrono::milliseconds within)
{
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || !Readable(left))
            return false;
        char chunk[4096];
        if (recv(_fd, chunk, sizeof chunk, 0) <= 0)
            return true;
    }
}
