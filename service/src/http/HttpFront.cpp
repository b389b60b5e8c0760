/*
 * Serves HTTP/1.1 with one coroutine per connection on a small event loop, and hands the handler's
 * blocking work to a thread pool. Accept takes a socket, books it in the ConnectionTable and
 * starts Session::Run, which repeats Serve until the connection ends. Serve reads and parses one
 * request, then goes through OnPool to Handle and on to Write, or turns the connection into a push
 * stream. Calls from other threads are posted to the session's strand; during a pool job the
 * coroutine is suspended and leaves request and response to the job. Bind must succeed before Run.
 */
#include "http/HttpFront.h"

#include "http/ConnectionTable.h"
#include "push/PushHub.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <boost/asio/as_tuple.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/asio/thread_pool.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/basic_parser.hpp>
#include <boost/beast/http/error.hpp>
#include <boost/beast/http/status.hpp>
#include <chrono>
#include <cstdio>
#include <deque>
#include <sched.h>
#include <strings.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = asio::ip::tcp;

namespace {

// Errors come back as the first value of a tuple instead of being thrown, so an await can be
// followed by its own check of ec.
constexpr auto kUse = asio::as_tuple(asio::use_awaitable);
constexpr size_t kReadSize = 4096;
// A stream without events sends a comment line this often, so that a client that vanished shows up
// as a failed write.
constexpr auto kKeepAlive = std::chrono::seconds(15);
// Events queued for a stream whose client reads none: beyond this it is closed at once.
constexpr size_t kStreamQueueLimit = 256 * 1024;
constexpr int kStreamSendBuffer = 64 * 1024;
// After an error reply, what the client still sends is read and dropped for a moment, so the
// reply is not lost to a reset.
constexpr auto kLinger = std::chrono::seconds(1);
constexpr size_t kLingerBytes = 1024 * 1024;

std::chrono::steady_clock::duration Seconds(double seconds)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
}

// The cores this process may run on: a service pinned with taskset gets as many loop threads.
size_t UsableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<size_t>(CPU_COUNT(&set));
    // May be 0 when the number is unknown; Run clamps the result to 1 through 4.
    return std::thread::hardware_concurrency();
}

// The table compares these values to find the connection idle the longest; 0 is kept for a busy
// one.
std::int64_t SteadyNow() { return std::chrono::steady_clock::now().time_since_epoch().count(); }

// Why the front answered a request itself.
enum class Refusal { None, BadRequest, TargetTooLong, HeadTooLarge, BodyTooLarge, RateLimited, Busy };

int StatusOf(Refusal r)
{
    switch (r) {
    case Refusal::TargetTooLong:
        return 414;
    case Refusal::HeadTooLarge:
        return 431;
    case Refusal::BodyTooLarge:
        return 413;
    case Refusal::RateLimited:
        return 429;
    case Refusal::Busy:
        return 503;
    default:
        return 400;
    }
}

const char* MessageOf(Refusal r)
{
    switch (r) {
    case Refusal::TargetTooLong:
        return "request target longer than 8 KiB";
    case Refusal::HeadTooLarge:
        return "request head too large";
    case Refusal::BodyTooLarge:
        return "body larger than 64 KiB";
    case Refusal::RateLimited:
        return "too many requests";
    case Refusal::Busy:
        return "busy; try again";
    default:
        return "bad request";
    }
}

// Beast's parser writing straight into our Request; counts the header lines, which Beast only
// limits by their total size.
class RequestParser : public http::basic_parser<true> {
public:
    explicit RequestParser(Request& req)
        : _req(req)
    {
        // With eager set, one put goes on from the head into the body; otherwise it would stop
        // after the head.
        eager(true);
        header_limit(static_cast<std::uint32_t>(FrontSettings::kHeadLimit));
        body_limit(FrontSettings::kBodyLimit);
    }

    // Set together with ec when one of the callbacks stops the parse. Serve prefers it to the
    // error code, which is coarser: bad_target alone would give 400 instead of 414.
    Refusal refusal = Refusal::None;

private:
    void on_request_impl(
        http::verb, beast::string_view method, beast::string_view target, int, beast::error_code& ec) override
    {
        if (target.size() > FrontSettings::kTargetLimit) {
            refusal = Refusal::TargetTooLong;
            ec = http::error::bad_target;
            return;
        }
        _req.method.assign(method.data(), method.size());
        _req.target.assign(target.data(), target.size());
    }
    void on_response_impl(int, beast::string_view, int, beast::error_code&) override { }
    void on_field_impl(http::field, beast::string_view name, beast::string_view value, beast::error_code& ec) override
    {
        // Counted before the comparison: 100 lines pass, the 101st ends the parse with 431.
        if (++_lines > FrontSettings::kHeaderLineLimit) {
            refusal = Refusal::HeadTooLarge;
            ec = http::error::header_limit;
            return;
        }
        _req.AddHeader({ name.data(), name.size() }, { value.data(), value.size() });
    }
    void on_header_impl(beast::error_code&) override { }
    void on_body_init_impl(const boost::optional<std::uint64_t>& length, beast::error_code&) override
    {
        // A chunked request has no length; its body grows as the pieces come.
        if (length)
            _req.body.reserve(static_cast<size_t>(*length));
    }
    size_t on_body_impl(beast::string_view body, beast::error_code&) override
    {
        _req.body.append(body.data(), body.size());
        return body.size();
    }
    void on_chunk_header_impl(std::uint64_t, beast::string_view, beast::error_code&) override { }
    // Chunked bodies are collected like plain ones. The returned size tells Beast how many bytes
    // were taken.
    size_t on_chunk_body_impl(std::uint64_t, beast::string_view body, beast::error_code&) override
    {
        return on_body_impl(body, _unused);
    }
    void on_finish_impl(beast::error_code&) override { }

    Request& _req;
    size_t _lines = 0;
    beast::error_code _unused;
};

} // namespace

class HttpFront::Impl {
public:
    Impl(FrontHandler& handler, const FrontSettings& settings);

    std::optional<int> Bind(const std::string& host, int port);
    bool Run();
    void Stop();

    // Runs `work` on the pool and resumes on the caller's strand; false (and `work` not run) when
    // the pool's queue is full.
    template <class Work> asio::awaitable<bool> OnPool(Work& work);

    FrontHandler& handler;
    const FrontSettings settings;
    ConnectionTable table;
    // Declared before _loop and so destroyed after it: a stream's coroutine still suspended when
    // the loop is destroyed gives its place back here.
    std::atomic<size_t> streams { 0 };
    size_t streamLimit = 0;
    std::atomic<bool> running { false };
    std::atomic<bool> stopping { false };

private:
    asio::awaitable<void> Accept();
    static size_t ConnectionLimit(size_t asked);

    asio::io_context _loop;
    tcp::acceptor _acceptor;
    asio::thread_pool _pool;
    // Jobs running or waiting. The thread pool's own queue has no bound, so OnPool keeps this
    // count to set one.
    std::atomic<size_t> _pending { 0 };
};

namespace {

class Session;

// A push stream's end that the hub holds: it only posts to the connection's strand.
class StreamSink : public PushSink {
public:
    StreamSink(asio::any_io_executor executor, std::weak_ptr<Session> session)
        : _executor(std::move(executor))
        , _session(std::move(session))
    {
    }
    void Send(std::string event) override;

private:
    asio::any_io_executor _executor;
    // Weak, so that a sink still held elsewhere does not keep a finished connection alive; Send
    // then drops the event.
    std::weak_ptr<Session> _session;
};

// One client connection, run as a coroutine on a strand of its own.
class Session : public ConnectionTable::Member, public std::enable_shared_from_this<Session> {
public:
    Session(HttpFront::Impl& front, tcp::socket socket, std::string address)
        : _front(front)
        , _stream(std::move(socket))
        , _address(std::move(address))
        , _signal(_stream.get_executor())
        , _writeTimer(_stream.get_executor())
    {
        // Set before the session enters the table, so it counts as idle, and can be picked to make
        // room, before it has sent a byte.
        idleSince = SteadyNow();
    }

    asio::any_io_executor Executor() { return _stream.get_executor(); }

    void CloseIfIdle() override
    {
        // The state is tested on the strand and not here: a request may have arrived since the
        // table picked this connection, and then it stays open.
        asio::post(_stream.get_executor(), [self = shared_from_this()] {
            if (self->_state == State::Idle)
                self->CloseSocket();
        });
    }

    void Stop() override
    {
        // A busy connection only gets the flag, which Serve reads around its reply. An idle one or
        // a stream is closed at once.
        asio::post(_stream.get_executor(), [self = shared_from_this()] {
            self->_stopping = true;
            if (self->_state != State::Busy)
                self->CloseSocket();
        });
    }

    // Turned away at the door: one short answer without waiting, then closed.
    void Refuse()
    {
        static const std::string reply = "HTTP/1.1 503 Service Unavailable\r\nRetry-After: 1\r\nContent-Type: "
                                         "application/json\r\nContent-Length: 51\r\nConnection: close\r\n\r\n"
                                         "{\"result\":\"failed\",\"message\":\"too many connections\"}";
        beast::error_code ignored;
        // Accept calls this directly, so a send that blocked would hold up all new connections.
        // What the socket buffer does not take is dropped.
        _stream.socket().non_blocking(true, ignored);
        _stream.socket().send(asio::buffer(reply), 0, ignored);
        _stream.socket().close(ignored);
    }

    // The `self` parameter lives in the coroutine frame and keeps the session alive until Run
    // ends; the table and the stream's sink hold only weak references.
    asio::awaitable<void> Run(std::shared_ptr<Session> self)
    {
        try {
            while (co_await Serve(self)) { }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "http: connection from %s ended: %s\n", _address.c_str(), e.what());
        }
        // The socket goes first, then the place in the table, so the count does not drop while the
        // descriptor is still held. The catch above lets a request that threw get here too.
        CloseSocket();
        _front.table.Close(_address, this);
    }

    void Queue(std::string event)
    {
        // An event posted after the stream was refused finds another state and is dropped.
        if (_state != State::Stream)
            return;
        // With 250 KiB waiting, an event of 10 KiB makes 260 KiB, over the limit of 256 KiB. The
        // client is then cut off, so it never sees a stream with an event silently left out.
        _queued += event.size();
        if (_queued > kStreamQueueLimit)
            return CloseSocket();
        _events.push_back(std::move(event));
        // Ends the writer's wait in OpenStream. If the writer is in the middle of a write instead,
        // this does nothing, and its loop finds the event when it next looks at the queue.
        _signal.cancel();
    }

private:
    enum class State { Idle, Busy, Stream };

    // May run more than once, so errors from a socket already closed are ignored. Closing makes
    // pending reads and writes end with an error, and cancelling the signal wakes a stream's
    // writer, which then sees the closed socket.
    void CloseSocket()
    {
        beast::error_code ignored;
        _stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        _stream.socket().close(ignored);
        _signal.cancel();
    }

    std::string_view Buffered() const { return { static_cast<const char*>(_buffer.data().data()), _buffer.size() }; }

    // Reads and answers one request; false when the connection is to end.
    asio::awaitable<bool> Serve(std::shared_ptr<Session> self)
    {
        _request.Clear();
        _request.remoteAddress = _address;
        // Bytes left over from the last read, as with pipelined requests, are the start of the
        // next request, so there is nothing to wait for.
        if (_buffer.size() == 0) {
            // A connection that once took a large head does not keep its room while it waits.
            if (_buffer.capacity() > 2 * kReadSize)
                _buffer.shrink_to_fit();
            _state = State::Idle;
            idleSince = SteadyNow();
            // Stop may have come while the last reply was being written and the state was still
            // Busy. Without this test the connection would then sit out its whole idle time.
            if (_stopping)
                co_return false;
            // By default a new connection has 10 seconds to send its first byte, and one that has
            // been served before has 30.
            _stream.expires_after(Seconds(_served == 0 ? _front.settings.headSeconds : _front.settings.idleSeconds));
            auto [ec, n] = co_await _stream.async_read_some(_buffer.prepare(kReadSize), kUse);
            if (ec)
                co_return false;
            _buffer.commit(n);
        }
        // From here on CloseIfIdle leaves the connection alone, and the zero below takes it off
        // the table's list of candidates.
        _state = State::Busy;
        idleSince = 0;
        _started = std::chrono::steady_clock::now();
        // The whole request, head and body, within this of its first byte.
        _stream.expires_after(Seconds(_front.settings.headSeconds));
        RequestParser parser(_request);
        bool lineSeen = false;
        bool continued = false;
        // Each turn gives the parser what is buffered and keeps what it did not use. need_more is
        // no failure, it leads to another read. Any other error is answered and ends the
        // connection, because the start of a next request can no longer be told.
        for (;;) {
            // This must come before put, whose used bytes leave the buffer and would take the
            // request line with them.
            if (!lineSeen) {
                const Refusal early = LookAtRequestLine(lineSeen);
                if (early != Refusal::None)
                    co_return co_await Answer(early, true);
            }
            beast::error_code ec;
            const size_t used = parser.put(_buffer.data(), ec);
            _buffer.consume(used);
            if (!ec && parser.is_done())
                break;
            if (ec && ec != http::error::need_more) {
                Refusal r = parser.refusal;
                if (r == Refusal::None)
                    r = ec == http::error::header_limit ? Refusal::HeadTooLarge
                        : ec == http::error::body_limit ? Refusal::BodyTooLarge
                                                        : Refusal::BadRequest;
                co_return co_await Answer(r, true);
            }
            // The parser moved on without an error, so it may go further with what is left before
            // a read is needed.
            if (used > 0 && !ec)
                continue;
            // Reached only while the body is incomplete. When the body came along with the head,
            // the loop has already ended and no 100 is sent.
            if (parser.is_header_done() && !continued && WantsContinue()) {
                // libcurl waits a second for this before it sends a body over 1 KiB.
                continued = true;
                static const std::string kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
                auto [writeError, written] = co_await asio::async_write(_stream, asio::buffer(kContinue), kUse);
                if (writeError)
                    co_return false;
            }
            auto [readError, n] = co_await _stream.async_read_some(_buffer.prepare(kReadSize), kUse);
            if (readError)
                co_return false;
            _buffer.commit(n);
        }
        ++_served;
        const bool keepAlive = parser.keep_alive() && !_front.stopping;
        // The second call for this request, now with its headers filled in; a refusal here closes
        // the connection as well.
        if (!_front.handler.Admit(_request, true))
            co_return co_await Answer(Refusal::RateLimited, true);
        const std::string_view target(_request.target);
        // The query is cut off for the comparison. Without a '?' find gives npos, and substr keeps
        // the whole target.
        if (target.substr(0, target.find('?')) == PushHub::kPath && _request.method == "GET")
            co_return co_await OpenStream(self);
        _response.Clear();
        // Runs on a pool thread and may use the request and response freely, because this
        // coroutine is suspended until the job is done. The lambda itself lives in the coroutine
        // frame, so OnPool can take it by reference.
        auto work = [this] {
            _front.handler.Handle(_request, _response);
            _front.handler.Log(_request, _response.status, Elapsed());
        };
        // The request has been read in full by now, so a busy answer can leave the connection open
        // for the next one.
        if (!co_await _front.OnPool(work))
            co_return co_await Answer(Refusal::Busy, !keepAlive);
        // _stopping is read after the job, since Stop may have arrived while it ran.
        co_return co_await Write(keepAlive && !_stopping);
    }

    bool WantsContinue() const
    {
        const std::string& expect = _request.Header("Expect");
        return expect.size() == 12 && strncasecmp(expect.c_str(), "100-continue", 12) == 0;
    }

    // Counts from the first byte of the request, so time spent waiting for a pool thread is
    // included. The logged value is taken before the reply is written.
    double Elapsed() const
    {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - _started).count();
    }

    // The request line is looked at as soon as it is in, before the rest of the head: an
    // over-long target is refused unread, and the rate limit sees the request at once.
    Refusal LookAtRequestLine(bool& seen)
    {
        const std::string_view data = Buffered();
        const size_t end = data.find('\n');
        // No line end yet. 32 bytes are allowed beyond the target for the method and the spaces,
        // so up to 8192 + 32 = 8224 bytes may wait for the rest of the line.
        if (end == std::string_view::npos)
            return data.size() > FrontSettings::kTargetLimit + 32 ? Refusal::TargetTooLong : Refusal::None;
        seen = true;
        const std::string_view line = data.substr(0, end);
        // "GET /a?x=1 HTTP/1.1" has its spaces at 3 and 10, so the target is the 10 - 3 - 1 = 6
        // characters from position 4. Without a second space it runs to the end of the line, and
        // judging such a line is left to the parser.
        const size_t first = line.find(' ');
        if (first == std::string_view::npos)
            return Refusal::BadRequest;
        const size_t second = std::min(line.find(' ', first + 1), line.size());
        if (second - first - 1 > FrontSettings::kTargetLimit)
            return Refusal::TargetTooLong;
        // Filled in by hand because Admit needs them now; the parser assigns both again when it
        // gets to the line.
        _request.method.assign(line.substr(0, first));
        _request.target.assign(line.substr(first + 1, second - first - 1));
        return _front.handler.Admit(_request, false) ? Refusal::None : Refusal::RateLimited;
    }

    // An answer of the front's own; the connection is closed after it unless `close` is false.
    asio::awaitable<bool> Answer(Refusal r, bool close)
    {
        _response.Clear();
        _response.status = StatusOf(r);
        _response.SetContent(
            std::string("{\"result\":\"failed\",\"message\":\"") + MessageOf(r) + "\"}", "application/json");
        if (r == Refusal::Busy)
            _response.SetHeader("Retry-After", "1");
        _front.handler.Log(_request, _response.status, Elapsed());
        const bool kept = co_await Write(!close);
        if (!close || !kept)
            co_return kept;
        co_await Linger();
        co_return false;
    }

    // Ends the sending side but goes on reading: closing a socket with unread data makes TCP send
    // a reset, which can destroy a reply the client has not read yet. It stops after one second,
    // after 1 MiB, or when the client closes, whichever comes first.
    asio::awaitable<void> Linger()
    {
        beast::error_code ignored;
        _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        _stream.expires_after(kLinger);
        for (size_t drained = 0; drained < kLingerBytes;) {
            auto [ec, n] = co_await _stream.async_read_some(asio::buffer(_scratch), kUse);
            if (ec)
                break;
            drained += n;
        }
    }

    // Sends _response and tells whether the connection may be used again, which needs both a
    // complete write and `keepAlive`. So Write(false) returns false even when the reply went out.
    asio::awaitable<bool> Write(bool keepAlive)
    {
        _head.clear();
        _head += "HTTP/1.1 ";
        _head += std::to_string(_response.status);
        _head += ' ';
        const auto reason = http::obsolete_reason(http::int_to_status(static_cast<unsigned>(_response.status)));
        _head.append(reason.data(), reason.size());
        _head += "\r\n";
        if (!_response.contentType.empty()) {
            _head += "Content-Type: ";
            _head += _response.contentType;
            _head += "\r\n";
        }
        for (const auto& [name, value] : _response.Headers()) {
            _head += name;
            _head += ": ";
            _head += value;
            _head += "\r\n";
        }
        _head += "Content-Length: ";
        _head += std::to_string(_response.body.size());
        _head += keepAlive ? "\r\n\r\n" : "\r\nConnection: close\r\n\r\n";
        // A HEAD request gets the length the body would have, but not the body; sent bytes would
        // be taken for the start of the next reply.
        const bool withBody = _request.method != "HEAD";
        // Head and body go out in one write without being joined first. The buffers only point
        // into _head and _response, so both must stay unchanged until the await is over.
        const std::array<asio::const_buffer, 2> buffers { asio::buffer(_head),
            asio::buffer(_response.body.data(), withBody ? _response.body.size() : 0) };
        // One deadline for the whole reply, however many partial writes it takes.
        _stream.expires_after(Seconds(_front.settings.writeSeconds));
        auto [ec, n] = co_await asio::async_write(_stream, buffers, kUse);
        co_return !ec && keepAlive;
    }

    asio::awaitable<bool> OpenStream(std::shared_ptr<Session> self)
    {
        // fetch_add returns the count before this stream: with a limit of 3 the fourth one sees 3
        // and gives its place back. Adding first and testing afterwards keeps two connections from
        // both taking the last place.
        if (_front.streams.fetch_add(1) >= _front.streamLimit) {
            --_front.streams;
            co_return co_await Answer(Refusal::Busy, true);
        }
        // The destructor gives the place back on each way out of the coroutine below, and also
        // when the suspended frame is destroyed.
        struct Count {
            std::atomic<size_t>& streams;
            ~Count() { --streams; }
        } count { _front.streams };
        _response.Clear();
        auto sink = std::make_shared<StreamSink>(_stream.get_executor(), self);
        bool accepted = false;
        // Set before the job, because events may be sent as soon as the handler has the sink,
        // before this coroutine resumes. In another state Queue would drop them.
        _state = State::Stream;
        auto work = [&] {
            accepted = _front.handler.OpenStream(_request, _response, sink);
            _front.handler.Log(_request, accepted ? 200 : _response.status, Elapsed());
        };
        if (!co_await _front.OnPool(work)) {
            // Leaving the Stream state makes Queue drop events that still arrive while the refusal
            // is written.
            _state = State::Busy;
            co_return co_await Answer(Refusal::Busy, true);
        }
        if (!accepted || _stopping) {
            _state = State::Busy;
            if (co_await Write(false))
                co_return false;
            co_await Linger();
            co_return false;
        }
        _stream.expires_never();
        // The kernel would otherwise take megabytes for a client that reads nothing, and the
        // write time-out would never see it stop.
        beast::error_code ignored;
        _stream.socket().set_option(asio::socket_base::send_buffer_size(kStreamSendBuffer), ignored);
        WatchPeer(self);
        // Put in front, since events may have been queued during the pool job and the head must go
        // out before them. It carries no Content-Length: the stream lasts until the connection
        // closes.
        _events.emplace_front("HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\nCache-Control: no-store\r\n"
                              "Connection: close\r\n\r\n");
        while (_stream.socket().is_open()) {
            if (_events.empty()) {
                // The wait ends after 15 seconds, or early when Queue or CloseSocket cancels it.
                // Only a wait that ran its full time with the queue still empty adds the
                // keepalive, a line starting with a colon, which event-stream clients ignore.
                _signal.expires_after(kKeepAlive);
                auto [ec] = co_await _signal.async_wait(kUse);
                if (!_stream.socket().is_open())
                    break;
                if (!ec && _events.empty())
                    _events.emplace_back(":keepalive\n\n");
                continue;
            }
            // Moved out of the queue first: Queue may add to it during the write, and the bytes
            // being written must stay in place until the write is done.
            const std::string event = std::move(_events.front());
            _events.pop_front();
            // The head and the keepalives were not added to _queued, so the subtraction stops at 0
            // instead of wrapping round to a huge number, which would close the stream at the next
            // event.
            _queued -= std::min(_queued, event.size());
            // The write below goes to the socket itself and so past the time-outs of _stream. This
            // timer takes their place: when it runs out it closes the socket, and the pending
            // write fails. A cancelled timer reports an error and does nothing.
            _writeTimer.expires_after(Seconds(_front.settings.writeSeconds));
            _writeTimer.async_wait([weak = weak_from_this()](beast::error_code ec) {
                if (auto s = weak.lock(); s && !ec)
                    s->CloseSocket();
            });
            auto [ec, n] = co_await asio::async_write(_stream.socket(), asio::buffer(event), kUse);
            _writeTimer.cancel();
            if (ec)
                break;
        }
        co_return false;
    }

    // A stream's client sends nothing more; a read that ends means it has gone.
    void WatchPeer(std::shared_ptr<Session> self)
    {
        // Each read that brings data is dropped and followed by another. The handler's strong
        // reference keeps _scratch valid while a read is pending; closing the socket at the end of
        // Run completes the read and lets the session go.
        _stream.socket().async_read_some(
            asio::buffer(_scratch), asio::bind_executor(_stream.get_executor(), [self](beast::error_code ec, size_t) {
                if (ec)
                    return self->CloseSocket();
                self->WatchPeer(self);
            }));
    }

    HttpFront::Impl& _front;
    beast::tcp_stream _stream;
    std::string _address;
    beast::flat_buffer _buffer;
    Request _request;
    Response _response;
    std::string _head;
    // What a stream's client or a refused client still sends, read only to be dropped.
    std::array<char, 512> _scratch {};
    State _state = State::Idle;
    bool _stopping = false;
    size_t _served = 0;
    std::chrono::steady_clock::time_point _started;
    std::deque<std::string> _events;
    // Bytes of the events waiting in _events, held against kStreamQueueLimit in Queue and lowered
    // as the writer takes them.
    size_t _queued = 0;
    asio::steady_timer _signal;
    asio::steady_timer _writeTimer;
};

void StreamSink::Send(std::string event)
{
    // Posting means the sender never waits for the client's socket, and the strand takes events
    // sent one after another in that order. If the session is gone by then, the event is dropped.
    asio::post(_executor, [session = _session, event = std::move(event)]() mutable {
        if (auto s = session.lock())
            s->Queue(std::move(event));
    });
}

} // namespace

HttpFront::Impl::Impl(FrontHandler& h, const FrontSettings& s)
    : handler(h)
    , settings(s)
    , table(ConnectionLimit(s.maxConnections), s.maxConnectionsPerAddress)
    , _acceptor(_loop)
    , _pool(std::max<size_t>(1, s.poolThreads))
{
    // Streams never take the whole table: a quarter stays for requests.
    streamLimit = std::max<size_t>(1, ConnectionLimit(s.maxConnections) * 3 / 4);
}

size_t HttpFront::Impl::ConnectionLimit(size_t asked)
{
    if (asked > 0)
        return asked;
    // With a limit of 1024 descriptors this gives 512 connections and leaves the other half to the
    // rest of the process. A very high or unlimited setting ends at 20000, a very low one at 16.
    rlimit limit {};
    const size_t descriptors = getrlimit(RLIMIT_NOFILE, &limit) == 0 ? static_cast<size_t>(limit.rlim_cur) : 1024;
    return std::clamp<size_t>(descriptors / 2, 16, 20000);
}

std::optional<int> HttpFront::Impl::Bind(const std::string& host, int port)
{
    beast::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    // The host is not a literal address, so it is looked up as a name and the first result is
    // taken. The lookup blocks the calling thread, which is one more reason to do this before Run.
    if (ec) {
        tcp::resolver resolver(_loop);
        const auto found = resolver.resolve(host, std::to_string(port), ec);
        if (ec || found.empty())
            return std::nullopt;
        address = found.begin()->endpoint().address();
    }
    const tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    // SO_REUSEADDR lets a restart bind past connections in TIME_WAIT; without SO_REUSEPORT a
    // port another process listens on stays refused.
    if (_acceptor.open(endpoint.protocol(), ec) || _acceptor.set_option(tcp::acceptor::reuse_address(true), ec)
        || _acceptor.bind(endpoint, ec) || _acceptor.listen(asio::socket_base::max_listen_connections, ec)) {
        _acceptor.close(ec);
        return std::nullopt;
    }
    // For port 0 the system picks a free port, and this returns the one it chose.
    return _acceptor.local_endpoint().port();
}

asio::awaitable<void> HttpFront::Impl::Accept()
{
    asio::steady_timer pause(_loop);
    while (!stopping) {
        // Each socket gets a strand of its own: the loop may have several threads, yet the
        // handlers of one connection do not run at the same time and need no lock.
        auto [ec, socket] = co_await _acceptor.async_accept(asio::make_strand(_loop), kUse);
        if (stopping || ec == asio::error::operation_aborted)
            break;
        if (ec) {
            // Out of descriptors: connections closing will free some.
            std::fprintf(stderr, "http: accept failed: %s\n", ec.message().c_str());
            // Without the pause a failure that lasts would keep this loop spinning and fill the
            // log.
            pause.expires_after(std::chrono::milliseconds(50));
            co_await pause.async_wait(kUse);
            continue;
        }
        beast::error_code ignored;
        // Small replies and events go out at once instead of being held back by Nagle's algorithm.
        socket.set_option(tcp::no_delay(true), ignored);
        auto peer = socket.remote_endpoint(ignored).address();
        // On a dual-stack socket an IPv4 client appears as a mapped IPv6 address. Unwrapped, it
        // has the same text, and so the same per-address count, as on a plain IPv4 socket.
        if (peer.is_v6() && peer.to_v6().is_v4_mapped())
            peer = asio::ip::make_address_v4(asio::ip::v4_mapped, peer.to_v6());
        auto session = std::make_shared<Session>(*this, std::move(socket), peer.to_string());
        if (!table.Open(session->Executor() ? peer.to_string() : "", session)) {
            // The session has no place in the table and Run was not started, so it is destroyed
            // when this turn of the loop ends.
            session->Refuse();
            continue;
        }
        asio::co_spawn(session->Executor(), session->Run(session), asio::detached);
    }
}

template <class Work> asio::awaitable<bool> HttpFront::Impl::OnPool(Work& work)
{
    // With 16 threads and a queue of 256, 272 jobs are let in; the next caller sees a count of
    // 272, takes its own addition back and is turned away.
    if (_pending.fetch_add(1) >= settings.poolThreads + settings.poolQueue) {
        --_pending;
        co_return false;
    }
    co_await asio::async_initiate<decltype(asio::use_awaitable), void()>(
        [this, &work](auto resume) {
            // While the job runs on the pool, the loop may have nothing else to do. The guard
            // counts as work on the coroutine's executor, so run() does not return before the
            // coroutine has resumed.
            auto guard = asio::make_work_guard(asio::get_associated_executor(resume));
            asio::post(_pool, [this, &work, resume = std::move(resume), guard = std::move(guard)]() mutable {
                work();
                --_pending;
                // The coroutine is resumed through its own executor and not on this pool thread,
                // so it goes on in its strand.
                auto executor = asio::get_associated_executor(resume);
                asio::post(executor, std::move(resume));
            });
        },
        asio::use_awaitable);
    co_return true;
}

bool HttpFront::Impl::Run()
{
    if (!_acceptor.is_open())
        return false;
    asio::co_spawn(_loop, Accept(), asio::detached);
    const size_t count = settings.loopThreads > 0 ? settings.loopThreads : std::clamp<size_t>(UsableCores(), 1, 4);
    running = true;
    std::vector<std::thread> threads;
    // Starts at 1 because the calling thread is itself the first loop thread.
    for (size_t i = 1; i < count; ++i)
        threads.emplace_back([this] { _loop.run(); });
    // Returns once no work is left, that is, after Stop has closed the acceptor and the last
    // session has ended. Until then Run blocks its caller.
    _loop.run();
    for (auto& t : threads)
        t.join();
    _pool.join();
    running = false;
    return true;
}

void HttpFront::Impl::Stop()
{
    // Only posts, so the caller does not wait for connections to end, and a second Stop finds the
    // flag set and does nothing. The flag goes up before the acceptor closes, so Accept, woken by
    // the close, leaves its loop.
    asio::post(_loop, [this] {
        if (stopping.exchange(true))
            return;
        beast::error_code ignored;
        _acceptor.close(ignored);
        table.StopAll();
    });
}

HttpFront::HttpFront(FrontHandler& handler, const FrontSettings& settings)
    : _impl(std::make_unique<Impl>(handler, settings))
{
}

// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
HttpFront::~HttpFront() = default;

std::optional<int> HttpFront::Bind(const std::string& host, int port) { return _impl->Bind(host, port); }

bool HttpFront::Run() { return _impl->Run(); }

void HttpFront::Stop() { _impl->Stop(); }

bool HttpFront::IsRunning() const { return _impl->running; }
