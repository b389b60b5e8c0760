#include "push/PushHub.h"

#include "core/ServiceClock.h"
#include "crypto/Crypto.h"

#include <arpa/inet.h>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <nlohmann/json.hpp>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr size_t kHeadLimit = 8 * 1024;
constexpr auto kHeadTimeout = std::chrono::seconds(10);
constexpr auto kKeepAlive = std::chrono::seconds(15);
constexpr auto kPoll = std::chrono::milliseconds(250);
// With announcements, the table is still read now and then in case one was missed.
constexpr auto kAnnouncedPoll = std::chrono::seconds(2);

std::string Lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string PeerOf(int fd)
{
    sockaddr_storage address {};
    socklen_t length = sizeof address;
    char text[INET6_ADDRSTRLEN] = "?";
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        if (address.ss_family == AF_INET)
            inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&address)->sin_addr, text, sizeof text);
        else if (address.ss_family == AF_INET6)
            inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&address)->sin6_addr, text, sizeof text);
    }
    return text;
}

std::string JsonReply(int status, const char* reason, const std::string& message)
{
    const std::string body = nlohmann::json { { "result", "failed" }, { "message", message } }.dump();
    return "HTTP/1.1 " + std::to_string(status) + " " + reason
        + "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size())
        + "\r\n\r\n" + body;
}

// The value of `name` in a query string, undecoded (push tokens are [A-Za-z0-9]).
std::string QueryValue(const std::string& target, const std::string& name)
{
    const auto question = target.find('?');
    if (question == std::string::npos)
        return "";
    const std::string query = target.substr(question + 1);
    for (size_t at = 0; at <= query.size();) {
        const size_t end = std::min(query.find('&', at), query.size());
        const std::string pair = query.substr(at, end - at);
        if (pair.rfind(name + "=", 0) == 0)
            return pair.substr(name.size() + 1);
        at = end + 1;
    }
    return "";
}

void LogLine(const std::string& client, const std::string& target, int status)
{
    std::string printable;
    for (const char c : target.substr(0, 300))
        printable += (c >= 0x21 && c < 0x7f) ? c : '?';
    const std::string when
        = ServiceClock::FormatIso(std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
    std::fprintf(stderr, "%s %s GET %s %d stream\n", when.c_str(), client.c_str(), printable.c_str(), status);
}

} // namespace

PushHub::PushHub(Store& store, std::string secret)
    : _store(store)
    , _secret(std::move(secret))
{
}

PushHub::~PushHub() { Stop(); }

void PushHub::Start()
{
    _epoll = epoll_create1(EPOLL_CLOEXEC);
    _wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (_epoll < 0 || _wake < 0)
        throw std::runtime_error("push: cannot make the epoll set");
    epoll_event wake { EPOLLIN, { .fd = _wake } };
    epoll_ctl(_epoll, EPOLL_CTL_ADD, _wake, &wake);
    try {
        _signal = _store.ListenPush();
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "push: no announcements (%s); polling\n", e.what());
    }
    if (_signal) {
        epoll_event signal { EPOLLIN, { .fd = _signal->Descriptor() } };
        epoll_ctl(_epoll, EPOLL_CTL_ADD, _signal->Descriptor(), &signal);
    }
    _lastMessage = _store.LastPushMessage();
    _thread = std::thread(&PushHub::Loop, this);
}

void PushHub::Stop()
{
    if (!_thread.joinable())
        return;
    {
        std::lock_guard lock(_adoptMutex);
        _stopping = true;
    }
    const std::uint64_t one = 1;
    (void)!write(_wake, &one, sizeof one);
    _thread.join();
    while (!_connections.empty())
        Close(_connections.begin()->first);
    for (const int fd : _adopted)
        close(fd);
    close(_wake);
    close(_epoll);
}

void PushHub::Adopt(int socket)
{
    {
        std::lock_guard lock(_adoptMutex);
        if (!_stopping) {
            _adopted.push_back(socket);
            socket = -1;
        }
    }
    if (socket >= 0) {
        close(socket);
        return;
    }
    const std::uint64_t one = 1;
    (void)!write(_wake, &one, sizeof one);
}

void PushHub::Loop()
{
    auto lastRead = std::chrono::steady_clock::now();
    auto lastKeepAlive = lastRead;
    std::vector<epoll_event> events(256);
    for (;;) {
        const auto interval = _signal ? kAnnouncedPoll : kPoll;
        const int ready = epoll_wait(_epoll, events.data(), static_cast<int>(events.size()),
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(kPoll).count()));
        bool announced = false;
        for (int i = 0; i < ready; ++i) {
            const int fd = events[static_cast<size_t>(i)].data.fd;
            if (fd == _wake) {
                std::uint64_t count = 0;
                (void)!read(_wake, &count, sizeof count);
                std::lock_guard lock(_adoptMutex);
                if (_stopping)
                    return;
            } else if (_signal && fd == _signal->Descriptor()) {
                announced = true;
                if (!_signal->Drain()) {
                    std::fprintf(stderr, "push: the announcement connection was lost; polling\n");
                    epoll_ctl(_epoll, EPOLL_CTL_DEL, fd, nullptr);
                    _signal.reset();
                }
            } else {
                Read(fd);
            }
        }
        TakeAdopted();
        const auto now = std::chrono::steady_clock::now();
        if (announced || now - lastRead >= interval) {
            lastRead = now;
            Deliver();
        }
        if (now - lastKeepAlive >= kKeepAlive) {
            lastKeepAlive = now;
            KeepAlive();
        }
        CloseStale();
    }
}

void PushHub::TakeAdopted()
{
    std::vector<int> adopted;
    {
        std::lock_guard lock(_adoptMutex);
        adopted.swap(_adopted);
    }
    for (const int fd : adopted) {
        fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        epoll_event e { EPOLLIN | EPOLLRDHUP, { .fd = fd } };
        if (epoll_ctl(_epoll, EPOLL_CTL_ADD, fd, &e) != 0) {
            close(fd);
            continue;
        }
        _connections[fd] = Connection { "", "", std::chrono::steady_clock::now(), PeerOf(fd) };
        // The request may already be waiting in full; level-triggered epoll reports it next round.
    }
}

void PushHub::Read(int fd)
{
    const auto it = _connections.find(fd);
    if (it == _connections.end())
        return;
    char buffer[4096];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
        return Close(fd);
    if (n < 0 || !it->second.token.empty())
        return; // A stream's client has nothing more to say; what it sends is ignored.
    it->second.head.append(buffer, static_cast<size_t>(n));
    if (it->second.head.find("\r\n\r\n") != std::string::npos)
        return Answer(fd, it->second);
    if (it->second.head.size() > kHeadLimit) {
        Send(fd, JsonReply(431, "Request Header Fields Too Large", "request head too large"));
        Close(fd);
    }
}

void PushHub::Answer(int fd, Connection& c)
{
    const std::string head = c.head.substr(0, c.head.find("\r\n\r\n"));
    const auto lineEnd = head.find("\r\n");
    const std::string line = head.substr(0, lineEnd);
    const auto space = line.find(' ', 4);
    const std::string target = space == std::string::npos ? "" : line.substr(4, space - 4);
    std::string secret;
    for (size_t at = lineEnd; at != std::string::npos && at < head.size();) {
        const size_t start = at + 2;
        const size_t end = std::min(head.find("\r\n", start), head.size());
        const std::string header = head.substr(start, end - start);
        const auto colon = header.find(':');
        if (colon != std::string::npos && Lower(header.substr(0, colon)) == "x-velm-client-secret") {
            secret = header.substr(colon + 1);
            secret.erase(0, secret.find_first_not_of(" \t"));
            secret.erase(secret.find_last_not_of(" \t") + 1);
        }
        at = end == head.size() ? std::string::npos : end;
    }
    const std::string token = QueryValue(target, "token");
    const std::string client = c.client;
    int status = 200;
    if (_secret.empty() || !Crypto::Equal(secret, _secret)) {
        status = 401;
        Send(fd, JsonReply(status, "Unauthorized", "unauthorized"));
    } else if (token.empty() || token.size() > 128 || !_store.PushRegistered(token)) {
        status = 404;
        Send(fd, JsonReply(status, "Not Found", "unknown push token"));
    }
    // The push token reads the user's messages: it stays out of the log.
    LogLine(client, target.substr(0, target.find('?')), status);
    if (status != 200)
        return Close(fd);
    c.token = token;
    c.head.clear();
    Send(fd,
        "HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
        "Connection: close\r\n\r\n");
}

void PushHub::Deliver()
{
    std::vector<PushMessage> messages;
    try {
        messages = _store.PushMessagesAfter(_lastMessage);
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "push: cannot read messages: %s\n", e.what());
        return;
    }
    for (const PushMessage& m : messages) {
        _lastMessage = m.id;
        const std::string event = "event: message\ndata: " + m.payload + "\n\n";
        std::vector<int> to;
        for (const auto& [fd, c] : _connections)
            if (c.token == m.token)
                to.push_back(fd);
        for (const int fd : to)
            Send(fd, event);
    }
}

void PushHub::KeepAlive()
{
    std::vector<int> streams;
    for (const auto& [fd, c] : _connections)
        if (!c.token.empty())
            streams.push_back(fd);
    for (const int fd : streams)
        Send(fd, ":keepalive\n\n");
}

void PushHub::CloseStale()
{
    const auto now = std::chrono::steady_clock::now();
    std::vector<int> stale;
    for (const auto& [fd, c] : _connections)
        if (c.token.empty() && now - c.since > kHeadTimeout)
            stale.push_back(fd);
    for (const int fd : stale)
        Close(fd);
}

bool PushHub::Send(int fd, const std::string& text)
{
    const ssize_t n = send(fd, text.data(), text.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n == static_cast<ssize_t>(text.size()))
        return true;
    Close(fd);
    return false;
}

void PushHub::Close(int fd)
{
    if (_connections.erase(fd) == 0)
        return;
    epoll_ctl(_epoll, EPOLL_CTL_DEL, fd, nullptr);
    shutdown(fd, SHUT_RDWR);
    close(fd);
}
