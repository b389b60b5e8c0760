/*
 * Serves a server's accepted connections itself and picks out the long-lived stream ones before a
 * request is parsed. Each connection enters at process_and_close_socket, where IsStreamRequest
 * peeks at the first bytes. A match passes the socket to the `adopt` callback, and the worker
 * returns at once. Any other connection is wrapped in a SocketStream and runs through httplib's
 * process_request until the keep-alive limits, a failure or a server stop end it. Whoever ends up
 * with the socket must close it: the callback after a hand-over, process_and_close_socket
 * otherwise.
 */
#include "http/StreamingServer.h"

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

// True only when one of the asked events is reported; a timeout, a poll failure or an error flag
// alone gives false. A signal restarts the wait with the full time, so the total can exceed
// `milliseconds`.
bool WaitFor(int sock, short events, int milliseconds)
{
    pollfd p { sock, events, 0 };
    int ready = 0;
    do
        ready = poll(&p, 1, milliseconds);
    while (ready < 0 && errno == EINTR);
    return ready > 0 && (p.revents & events);
}

// One connection's socket as cpp-httplib's stream, with the server's timeouts.
class SocketStream : public httplib::Stream {
public:
    SocketStream(int sock, int readMs, int writeMs)
        : _sock(sock)
        , _readMs(readMs)
        , _writeMs(writeMs)
    {
    }

    bool is_readable() const override { return WaitFor(_sock, POLLIN, _readMs); }
    bool is_writable() const override { return WaitFor(_sock, POLLOUT, _writeMs); }
    // Returns the count received, 0 once the peer has closed its side, and -1 on a timeout or an
    // error.
    ssize_t read(char* ptr, size_t size) override
    {
        if (!is_readable())
            return -1;
        ssize_t n = 0;
        do
            n = recv(_sock, ptr, size, 0);
        while (n < 0 && errno == EINTR);
        return n;
    }
    // May send less than `size`, so the caller has to go on from the returned count.
    ssize_t write(const char* ptr, size_t size) override
    {
        if (!is_writable())
            return -1;
        ssize_t n = 0;
        // Without MSG_NOSIGNAL, sending to a peer that has gone would raise SIGPIPE, which by
        // default ends the whole process; with it, send just fails.
        do
            n = send(_sock, ptr, size, MSG_NOSIGNAL);
        while (n < 0 && errno == EINTR);
        return n;
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { Address(getpeername, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { Address(getsockname, ip, port); }
    socket_t socket() const override { return _sock; }

private:
    // Leaves `ip` and `port` untouched when the query fails. For a family other than IPv4 and IPv6
    // the address becomes empty and the port stays as it was.
    template <class Query> void Address(Query query, std::string& ip, int& port) const
    {
        sockaddr_storage address {};
        socklen_t length = sizeof address;
        if (query(_sock, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        char text[INET6_ADDRSTRLEN] = "";
        if (address.ss_family == AF_INET) {
            const auto* v4 = reinterpret_cast<const sockaddr_in*>(&address);
            inet_ntop(AF_INET, &v4->sin_addr, text, sizeof text);
            port = ntohs(v4->sin_port);
        } else if (address.ss_family == AF_INET6) {
            const auto* v6 = reinterpret_cast<const sockaddr_in6*>(&address);
            inet_ntop(AF_INET6, &v6->sin6_addr, text, sizeof text);
            port = ntohs(v6->sin6_port);
        }
        ip = text;
    }

    int _sock;
    int _readMs;
    int _writeMs;
};

} // namespace

StreamingServer::StreamingServer(std::string streamPath, std::function<void(int)> adopt)
    : _streamStart("GET " + std::move(streamPath))
    , _adopt(std::move(adopt))
{
}

// Listening again on a socket that already listens only changes its backlog. Before binding there
// is no socket yet, and the call does nothing.
void StreamingServer::WidenBacklog()
{
    if (svr_sock_ != INVALID_SOCKET)
        ::listen(svr_sock_, SOMAXCONN);
}

bool StreamingServer::IsStreamRequest(int sock) const
{
    // Looked at without reading, so any other request is served untouched.
    const size_t want = _streamStart.size() + 1;
    std::string seen(want, '\0');
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(read_timeout_sec_);
    while (std::chrono::steady_clock::now() < deadline) {
        if (!WaitFor(sock, POLLIN, 100))
            continue;
        const ssize_t n = recv(sock, seen.data(), want, MSG_PEEK);
        if (n <= 0)
            return false;
        // Compares only what has arrived, so a wrong method or path is turned down at its first
        // differing byte rather than after the timeout.
        const auto have = static_cast<size_t>(n);
        if (seen.compare(0, std::min(have, _streamStart.size()), _streamStart, 0, std::min(have, _streamStart.size()))
            != 0)
            return false;
        if (have == want)
            return seen.back() == '?' || seen.back() == ' ';
        // Part of the request line so far: wait for the rest.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

bool StreamingServer::process_and_close_socket(socket_t sock)
{
    if (IsStreamRequest(sock)) {
        _adopt(sock);
        return true;
    }
    // The timeouts are held as seconds plus microseconds: 5 s and 500000 us become 5500 ms.
    SocketStream stream(sock, static_cast<int>(read_timeout_sec_ * 1000 + read_timeout_usec_ / 1000),
        static_cast<int>(write_timeout_sec_ * 1000 + write_timeout_usec_ / 1000));
    bool ok = true;
    for (size_t left = keep_alive_max_count_; left > 0 && ok; --left) {
        // Waits for the next request of a kept-alive connection, or for the server to stop.
        bool readable = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(keep_alive_timeout_sec_);
        // Waits in slices of 100 ms so that a stop, seen as svr_sock_ turning invalid, is noticed
        // soon and not only after the whole keep-alive time.
        while (!readable && svr_sock_ != INVALID_SOCKET && std::chrono::steady_clock::now() < deadline)
            readable = WaitFor(sock, POLLIN, 100);
        if (!readable)
            break;
        bool closed = false;
        // On the last permitted request, `left == 1` tells httplib to close the connection after
        // the response.
        ok = process_request(stream, left == 1, closed, nullptr) && !closed;
    }
    shutdown(sock, SHUT_RDWR);
    close(sock);
    return true;
}
