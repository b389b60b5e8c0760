/*
 * Waits on a loopback TCP port for one GET request that carries the awaited path and state, and
 * hands its query values to the caller. `Open` starts listening, then the caller repeats `Poll`,
 * which does not block: it accepts one client at a time and gathers its bytes in `_buffer` across
 * calls until the header is whole. `Answer` then judges the request and replies. A refused client
 * is dropped and the wait goes on; an accepted one closes the listener, so a further wait needs
 * `Open` again.
 */
#include "platform/auth/LoopbackListener.h"

#include "platform/core/Hex.h"
#include "platform/core/Log.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr const char* kDonePage = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Tumbleshot</title></head>"
                                  "<body><p>You can go back to the game.</p></body></html>";
constexpr const char* kRefusedPage = "<!DOCTYPE html><html><body><p>Not the request awaited.</p></body></html>";

// Decodes one key or value: "%41" becomes 4 * 16 + 1 = 65, 'A'. A '%' without two hex digits after
// it is kept as it stands.
std::string Decoded(const std::string& text)
{
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out.push_back(' ');
        } else if (text[i] == '%' && i + 2 < text.size() && Hex::Digit(text[i + 1]) >= 0
            && Hex::Digit(text[i + 2]) >= 0) {
            out.push_back(static_cast<char>(Hex::Digit(text[i + 1]) * 16 + Hex::Digit(text[i + 2])));
            i += 2;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

} // namespace

LoopbackListener::~LoopbackListener() { Close(); }

bool LoopbackListener::Open(std::string path, std::string state)
{
    Close();
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        Log::Error(std::string("LoopbackListener.Open() / socket: ") + std::strerror(errno));
        return false;
    }
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free one; `getsockname` below reads back which.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 || listen(fd, 4) != 0
        || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Log::Error(std::string("LoopbackListener.Open() / bind: ") + std::strerror(errno));
        ::close(fd);
        return false;
    }
    // Members are set only once all calls have succeeded, so a failed `Open` leaves the listener
    // closed.
    _listenFd = fd;
    _port = ntohs(address.sin_port);
    _path = std::move(path);
    _state = std::move(state);
    return true;
}

void LoopbackListener::DropClient()
{
    if (_clientFd >= 0)
        ::close(_clientFd);
    _clientFd = -1;
    _buffer.clear();
}

void LoopbackListener::Close()
{
    DropClient();
    if (_listenFd >= 0)
        ::close(_listenFd);
    _listenFd = -1;
    _port = 0;
}

std::optional<LoopbackListener::Query> LoopbackListener::Poll()
{
    if (_listenFd < 0)
        return std::nullopt;
    if (_clientFd < 0) {
        sockaddr_in peer {};
        socklen_t length = sizeof(peer);
        // The flags are given again because on Linux an accepted socket does not inherit them; a
        // blocking one would stall `recv` below.
        const int fd = accept4(_listenFd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        if (peer.sin_family != AF_INET || ntohl(peer.sin_addr.s_addr) != INADDR_LOOPBACK) {
            Log::Warning("LoopbackListener / refused a connection from outside 127.0.0.1");
            ::close(fd);
            return std::nullopt;
        }
        _clientFd = fd;
    }
    char chunk[2048];
    // Reads until nothing more is waiting. An unfinished header stays in `_buffer` for the next
    // `Poll`; a client that sent a whole one and then closed is still answered.
    while (true) {
        const ssize_t n = recv(_clientFd, chunk, sizeof(chunk), 0);
        if (n > 0) {
            _buffer.append(chunk, static_cast<size_t>(n));
            if (_buffer.size() > kMaxRequestBytes) {
                // The reply needs `_clientFd`, so it goes out before the client is dropped.
                Reply(431, kRefusedPage);
                DropClient();
                return std::nullopt;
            }
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (_buffer.find("\r\n\r\n") == std::string::npos)
                return std::nullopt;
            break;
        }
        // Closed or failed before a whole request.
        if (_buffer.find("\r\n\r\n") == std::string::npos) {
            DropClient();
            return std::nullopt;
        }
        break;
    }
    std::optional<Query> query = Answer(_buffer);
    DropClient();
    if (query)
        Close();
    return query;
}

// For "GET /a?state=x HTTP/1.1" the target between the two spaces is "/a?state=x", split at '?'
// into path "/a" and query "state=x". The path is compared as sent, the state after decoding.
std::optional<LoopbackListener::Query> LoopbackListener::Answer(const std::string& request)
{
    const size_t lineEnd = request.find("\r\n");
    const std::string line = request.substr(0, lineEnd);
    const size_t firstSpace = line.find(' ');
    // With no space at all, `firstSpace + 1` wraps to 0 and the search fails again, so such a line
    // is refused below.
    const size_t secondSpace = line.find(' ', firstSpace + 1);
    if (line.rfind("GET ", 0) != 0 || secondSpace == std::string::npos) {
        Reply(400, kRefusedPage);
        return std::nullopt;
    }
    const std::string target = line.substr(firstSpace + 1, secondSpace - firstSpace - 1);
    const size_t question = target.find('?');
    const std::string path = target.substr(0, question);
    const Query query = question == std::string::npos ? Query {} : ParseQuery(target.substr(question + 1));
    const auto state = query.find("state");
    if (path != _path || state == query.end() || state->second != _state) {
        Log::Warning("LoopbackListener / refused a request without the awaited path and state");
        Reply(400, kRefusedPage);
        return std::nullopt;
    }
    Reply(200, kDonePage);
    return query;
}

void LoopbackListener::Reply(int status, const char* body)
{
    const std::string text = std::string("HTTP/1.1 ") + std::to_string(status)
        + (status == 200 ? " OK" : " Bad Request")
        + "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\nContent-Length: "
        + std::to_string(std::strlen(body)) + "\r\n\r\n" + body;
    // A client that does not read its answer loses it; the listener never waits for it.
    size_t sent = 0;
    while (sent < text.size()) {
        // `MSG_NOSIGNAL` turns a closed connection into an error return; otherwise SIGPIPE would
        // by default end the process.
        const ssize_t n = send(_clientFd, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            break;
        sent += static_cast<size_t>(n);
    }
}

// Splits before decoding, so an encoded '&' or '=' stays part of its value. "a=1&&b" gives a =
// "1", skips the empty pair, then gives b an empty value; `start` ends at 7, past the size 6.
LoopbackListener::Query LoopbackListener::ParseQuery(const std::string& query)
{
    Query values;
    size_t start = 0;
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        if (!pair.empty()) {
            const size_t eq = pair.find('=');
            values.emplace(Decoded(pair.substr(0, eq)), eq == std::string::npos ? "" : Decoded(pair.substr(eq + 1)));
        }
        start = end + 1;
    }
    return values;
}
