/*
 * Checks HTTP requests end to end against a real socket server on the loopback interface. The
 * server runs on its own thread and records what it receives, while the test thread drives the
 * client by polling until the request is done or a frame bound is hit. The tests then compare the
 * recorded bytes with what was asked for, and the request's result, status, body and error with
 * the planted reply. The recorded bytes are shared under a mutex. The reachability tests at the
 * end use the same server.
 */
#include "platform/net/HttpClient.h"
#include "platform/net/Network.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

// The loopback server must be reached directly even where the machine sets a proxy.
const bool kNoProxy = [] {
    // Runs while statics are initialised, so the variables are gone before a test body sends its
    // first request.
    for (const char* name : { "http_proxy", "HTTP_PROXY", "https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY" })
        unsetenv(name);
    return true;
}();

// A one-connection HTTP server on 127.0.0.1: reads one request, answers with a canned reply
// (or holds the connection open until the client goes away) and closes.
class TinyHttpServer {
public:
    explicit TinyHttpServer(std::string reply, bool answer = true)
        : _reply(std::move(reply))
        , _answer(answer)
    {
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        // The port stays zero, so bind lets the system pick a free one and getsockname below reads
        // back which it was.
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(_listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(_listener, 1);
        socklen_t length = sizeof address;
        getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length);
        _port = ntohs(address.sin_port);
        // Started last: the socket already listens, so a client may connect before accept runs and
        // simply waits in the queue.
        _thread = std::thread([this] { Serve(); });
    }
    // Joins before closing because Serve uses the listener, and destroying a std::thread that is
    // still joinable ends the program.
    ~TinyHttpServer()
    {
        Join();
        close(_listener);
    }

    // Waits for the server to finish its one connection.
    void Join()
    {
        // Wakes an accept that no client has reached, so the join cannot hang on it. A connection
        // already accepted is unaffected: in holding mode the join then lasts until the client
        // leaves or the time limit passes, so end the request first.
        shutdown(_listener, SHUT_RDWR);
        if (_thread.joinable())
            _thread.join();
    }

    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(_port) + path; }
    // Returns a copy under the lock, as the server thread may be appending while a test polls
    // this.
    std::string Received() const
    {
        std::lock_guard lock(_mutex);
        return _received;
    }
    // In holding mode: the client closed the connection (within ten seconds).
    bool SawClientLeave() const { return _clientLeft; }

private:
    void Serve()
    {
        const int connection = accept(_listener, nullptr, nullptr);
        // Join shut the listener down before a client came.
        if (connection < 0)
            return;
        char buffer[4096];
        size_t headerEnd = std::string::npos;
        size_t expected = 0;
        while (true) {
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            // Locked after recv has returned, so Received never has to wait for the network. The
            // lock is released on each pass.
            std::lock_guard lock(_mutex);
            _received.append(buffer, static_cast<size_t>(n));
            if (headerEnd == std::string::npos) {
                // Searches everything received so far, because the blank line can be split between
                // two reads.
                headerEnd = _received.find("\r\n\r\n");
                if (headerEnd == std::string::npos)
                    continue;
                const auto lengthAt = _received.find("Content-Length: ");
                // A missing header gives npos, which is not below headerEnd, so the body counts as
                // empty. The 16 is the length of the searched text. With a body of {} the request
                // is complete at headerEnd + 4 + 2 bytes.
                const size_t bodyLength = lengthAt < headerEnd ? std::stoul(_received.substr(lengthAt + 16)) : 0;
                expected = headerEnd + 4 + bodyLength;
            }
            if (_received.size() >= expected)
                break;
        }
        if (_answer) {
            // MSG_NOSIGNAL turns a write to a client that has already gone into an error return;
            // otherwise SIGPIPE could end the whole test program.
            send(connection, _reply.data(), _reply.size(), MSG_NOSIGNAL);
        } else {
            timeval limit { 10, 0 };
            setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
            ssize_t n = 0;
            // Reads until the connection ends: 0 means the client closed it, while a timeout gives
            // -1 and leaves the flag false.
            while ((n = recv(connection, buffer, sizeof buffer, 0)) > 0) { }
            _clientLeft = n == 0;
        }
        close(connection);
    }

    std::string _reply;
    bool _answer;
    int _listener = -1;
    int _port = 0;
    mutable std::mutex _mutex;
    std::string _received;
    // Set at the end of Serve, so read it after Join; before that, false may just mean not yet.
    std::atomic<bool> _clientLeft = false;
    std::thread _thread;
};

// The length is taken from the body, and Connection: close matches a server that serves one
// exchange.
std::string Reply(int status, const std::string& reason, const std::string& body)
{
    return "HTTP/1.1 " + std::to_string(status) + " " + reason
        + "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
}

// Polls as the engine does once per frame, with a generous bound on the number of frames.
bool PollUntilDone(const HttpRequest& request)
{
    // The bound turns a request that never finishes into a failed assertion in the caller instead
    // of a hang.
    for (int frame = 0; frame < 1000 && !request.IsDone(); ++frame)
        HttpClient::Poll(10);
    return request.IsDone();
}

TEST(HttpClient, PostSendsBodyAndHeadersAndReadsTheReply)
{
    TinyHttpServer server(Reply(200, "OK", R"({"result":"ok"})"));
    const std::string body = R"({"app":{"version":"1.0.0"}})";
    auto request = HttpClient::Post(server.Url("/api/v1/version"), body,
        { { "Content-Type", "application/json" }, { "x-velm-client-secret", "abc123" } });
    // Post must return with the request still pending; the reply arrives through later polls.
    EXPECT_FALSE(request->IsDone());
    ASSERT_TRUE(PollUntilDone(*request));

    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_EQ(request->Body(), R"({"result":"ok"})");
    EXPECT_EQ(request->Error(), "");
    EXPECT_FALSE(request->IsConnectionError());
    EXPECT_FALSE(request->IsHttpError());

    const std::string seen = server.Received();
    // rfind from position 0 can match only at the start, so this is a starts-with test.
    EXPECT_EQ(seen.rfind("POST /api/v1/version HTTP/1.1\r\n", 0), 0u) << seen;
    EXPECT_NE(seen.find("\r\nContent-Type: application/json\r\n"), std::string::npos) << seen;
    EXPECT_NE(seen.find("\r\nx-velm-client-secret: abc123\r\n"), std::string::npos) << seen;
    // With an Expect header the client could wait for an interim 100 reply, which this server does
    // not send.
    EXPECT_EQ(seen.find("Expect:"), std::string::npos) << seen;
    EXPECT_EQ(seen.substr(seen.find("\r\n\r\n") + 4), body);
    EXPECT_FALSE(HttpClient::HasActiveRequests());
}

TEST(HttpClient, GetCarriesOnlyTheGivenHeadersAndNoBody)
{
    TinyHttpServer server(Reply(200, "OK", "{}"));
    auto request = HttpClient::Get(server.Url("/api/v1/shop?adid=x"), { { "x-velm-client-secret", "s" } });
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->Result(), HttpResult::Success);
    const std::string seen = server.Received();
    EXPECT_EQ(seen.rfind("GET /api/v1/shop?adid=x HTTP/1.1\r\n", 0), 0u) << seen;
    EXPECT_NE(seen.find("\r\nx-velm-client-secret: s\r\n"), std::string::npos);
    EXPECT_EQ(seen.find("Content-Type"), std::string::npos);
    EXPECT_EQ(seen.substr(seen.find("\r\n\r\n") + 4), "");
}

TEST(HttpClient, HttpErrorStatusIsAProtocolErrorWithItsBody)
{
    TinyHttpServer server(Reply(404, "Not Found", R"({"message":"no route"})"));
    auto request = HttpClient::Post(server.Url("/missing"), "{}", {});
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->Result(), HttpResult::ProtocolError);
    EXPECT_TRUE(request->IsHttpError());
    EXPECT_FALSE(request->IsConnectionError());
    EXPECT_EQ(request->StatusCode(), 404);
    // An error status fails the request but must not cost the caller the body, which may explain
    // the failure.
    EXPECT_EQ(request->Body(), R"({"message":"no route"})");
    EXPECT_FALSE(request->Error().empty());
}

TEST(HttpClient, RefusedConnectionIsAConnectionError)
{
    // A port that was just free and has no listener.
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
    const int port = ntohs(address.sin_port);
    // The port number was read first; once closed, the port refuses connections because nobody
    // listens there.
    close(probe);

    auto request = HttpClient::Post("http://127.0.0.1:" + std::to_string(port) + "/api/v1/version", "{}", {});
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_TRUE(request->IsConnectionError());
    // Zero stands for no reply at all, unlike the 404 above, which is an answer.
    EXPECT_EQ(request->StatusCode(), 0);
    EXPECT_FALSE(request->Error().empty());
    EXPECT_EQ(request->Body(), "");
}

TEST(HttpClient, AddressesWithoutAWebSchemeFailAtOnce)
{
    const char* urls[] = { "", "/api/v1/version", "file:///etc/passwd", "ftp://127.0.0.1/", "127.0.0.1/api" };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        auto request = HttpClient::Post(url, "{}", { { "Content-Type", "application/json" } });
        // Done without a single Poll, and the caller still gets a request object it can query in
        // the usual way.
        EXPECT_TRUE(request->IsDone());
        EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
        EXPECT_FALSE(request->Error().empty());
        EXPECT_FALSE(HttpClient::HasActiveRequests());
    }
}

TEST(HttpClient, ReleasingARequestInFlightEndsItsTransfer)
{
    // The holding server never replies, so the transfer can end only from the client's side.
    TinyHttpServer server("", false);
    auto request = HttpClient::Post(server.Url("/slow"), "{}", {});
    // Let the request reach the server.
    for (int frame = 0; frame < 100 && server.Received().empty(); ++frame)
        HttpClient::Poll(10);
    ASSERT_FALSE(server.Received().empty());
    request->Release();
    EXPECT_TRUE(request->IsDone());
    EXPECT_EQ(request->Result(), HttpResult::ConnectionError);
    EXPECT_FALSE(HttpClient::HasActiveRequests());
    // A poll after the release must cope with the transfer being gone.
    HttpClient::Poll();
    // Join comes first because the flag is final only when the server thread has ended.
    server.Join();
    EXPECT_TRUE(server.SawClientLeave());
}

TEST(HttpClient, DroppingTheLastReferenceEndsTheTransfer)
{
    TinyHttpServer server("", false);
    {
        // The sole reference lives in this inner scope. No poll follows it, so dropping the
        // reference must itself end the transfer.
        auto request = HttpClient::Post(server.Url("/slow"), "{}", {});
        for (int frame = 0; frame < 100 && server.Received().empty(); ++frame)
            HttpClient::Poll(10);
        ASSERT_FALSE(server.Received().empty());
        EXPECT_TRUE(HttpClient::HasActiveRequests());
    }
    EXPECT_FALSE(HttpClient::HasActiveRequests());
    server.Join();
    EXPECT_TRUE(server.SawClientLeave());
}

TEST(HttpClient, AReplyOverTheLimitIsCutOffButStillAReply)
{
    // 4096 bytes more than the limit, so the kept body must be exactly kMaxReplyBytes long while
    // the result stays Success.
    const std::string big(HttpClient::kMaxReplyBytes + 4096, 'x');
    TinyHttpServer server(Reply(200, "OK", big));
    auto request = HttpClient::Get(server.Url("/big"), {});
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_EQ(request->StatusCode(), 200);
    EXPECT_TRUE(request->IsCutOff());
    EXPECT_EQ(request->Body().size(), HttpClient::kMaxReplyBytes);

    TinyHttpServer small(Reply(200, "OK", "{}"));
    auto whole = HttpClient::Get(small.Url("/small"), {});
    ASSERT_TRUE(PollUntilDone(*whole));
    EXPECT_FALSE(whole->IsCutOff());
}

TEST(HttpClient, AReplyReadInChunksComesWholeBeyondTheLimitAndAFailingReaderEndsIt)
{
    const std::string big(HttpClient::kMaxReplyBytes + 4096, 'x');
    TinyHttpServer server(Reply(200, "OK", big));
    auto request = HttpClient::Get(server.Url("/stream"), { { "Accept", "text/event-stream" } });
    std::string read;
    int chunks = 0;
    // Set before the first poll, so that no part of the reply is collected in the body instead.
    request->ReadChunks([&](std::string_view chunk) {
        read.append(chunk);
        ++chunks;
    });
    ASSERT_TRUE(PollUntilDone(*request));
    EXPECT_EQ(request->Result(), HttpResult::Success);
    EXPECT_FALSE(request->IsCutOff());
    EXPECT_EQ(read, big);
    // More than one call shows that the reader is fed along the way, not handed the whole reply at
    // the end.
    EXPECT_GT(chunks, 1);
    EXPECT_EQ(request->Body(), "") << "read chunks are not kept";

    TinyHttpServer refusing(Reply(200, "OK", "data: x\n\n"));
    auto failed = HttpClient::Get(refusing.Url("/stream"), {});
    // The exception must not escape from Poll; it ends this request as a connection error although
    // the server answered 200.
    failed->ReadChunks([](std::string_view) { throw std::runtime_error("reader broke"); });
    ASSERT_TRUE(PollUntilDone(*failed));
    EXPECT_TRUE(failed->IsConnectionError());
}

TEST(HttpClient, WithAFrameWaitOnePollTakesTheReplyAndASilentServerDoesNotHoldIt)
{
    // The wait is shared by the whole client, so it is set back to 0 below before other tests run.
    HttpClient::SetFrameWait(1000);
    TinyHttpServer server(Reply(200, "OK", "{}"));
    auto request = HttpClient::Get(server.Url("/now"), {});
    HttpClient::Poll();
    EXPECT_TRUE(request->IsDone());

    TinyHttpServer silent("", false);
    auto waiting = HttpClient::Get(silent.Url("/never"), {});
    HttpClient::Poll();
    HttpClient::Poll();
    // Both polls came back although no reply did, so the wait has an end.
    EXPECT_FALSE(waiting->IsDone());
    HttpClient::SetFrameWait(0);
    // Closes the connection, so the silent server's destructor need not sit out its ten-second
    // limit.
    waiting->Release();
}

TEST(Network, ReachabilityIsOffUntilSet)
{
    // The state is static and outlives a test, so start from a known one.
    Network::Reset();
    EXPECT_FALSE(Network::IsReachable());
    Network::SetReachable(true);
    EXPECT_TRUE(Network::IsReachable());
    Network::SetReachable(false);
    EXPECT_FALSE(Network::IsReachable());
}

TEST(Network, MeasuredReachabilityIsAnyReplyFromTheService)
{
    Network::Reset();
    // Even a 404 proves that the service can be reached; the status does not matter.
    TinyHttpServer server(Reply(404, "Not Found", ""));
    Network::MeasureAgainst(server.Url(""));
    EXPECT_FALSE(Network::HasAnswer());
    for (int frame = 0; frame < 500 && !Network::HasAnswer(); ++frame)
        HttpClient::Poll(10);
    EXPECT_TRUE(Network::IsReachable());
    EXPECT_NE(server.Received().find("GET /health "), std::string::npos);

    // Nobody listens on a port just given back.
    TinyHttpServer closed(Reply(200, "OK", ""));
    const std::string gone = closed.Url("");
    // No client ever connected, so this makes accept fail and the server thread return.
    closed.Join();
    Network::Reset();
    Network::MeasureAgainst(gone);
    for (int frame = 0; frame < 500 && !Network::HasAnswer(); ++frame)
        HttpClient::Poll(10);
    // Having an answer and being unreachable are separate: this tells a failed measurement from
    // one still running.
    EXPECT_TRUE(Network::HasAnswer());
    EXPECT_FALSE(Network::IsReachable());
    Network::Reset();
}

} // namespace
