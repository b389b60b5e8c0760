#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class HttpMethod { Get, Post };

// InProgress until the transfer ends. ConnectionError: no reply was received (refused, unresolved,
// cut, no service address, released). ProtocolError: a reply with an HTTP error status; its body
// is still readable.
enum class HttpResult { InProgress, Success, ConnectionError, ProtocolError };

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpClientState;
struct HttpTransfer;

// One HTTP exchange, started by HttpClient and advanced by HttpClient::Poll(). Owned by whoever
// holds the shared pointer (usually the frame task waiting on IsDone()); dropping the last
// reference ends a transfer still in flight.
class HttpRequest {
    struct Key {
        explicit Key() = default;
    };

public:
    HttpRequest(Key, HttpMethod method, std::string url);
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    HttpMethod Method() const { return _method; }
    const std::string& Url() const { return _url; }

    bool IsDone() const { return _result != HttpResult::InProgress; }
    HttpResult Result() const { return _result; }
    bool IsConnectionError() const { return _result == HttpResult::ConnectionError; }
    bool IsHttpError() const { return _result == HttpResult::ProtocolError; }
    // 0 when no reply came.
    long StatusCode() const { return _statusCode; }
    // The reply body as received (UTF-8 for the app service), at most HttpClient::kMaxReplyBytes.
    const std::string& Body() const { return _body; }
    // The reply was longer than the limit: Body() holds only its beginning and must not be read
    // as a whole reply.
    bool IsCutOff() const { return _cutOff; }
    // Empty on success.
    const std::string& Error() const { return _error; }

    // Each piece of the reply body as it arrives, handed over inside HttpClient::Poll() on the
    // main thread (the reader must not start or release requests). A reading request keeps no
    // Body() and has no size limit: a stream that never ends is read for as long as it lasts.
    // Set right after the request is sent, before the next poll.
    using ChunkReader = std::function<void(std::string_view chunk)>;
    void ReadChunks(ChunkReader reader) { _reader = std::move(reader); }

    // Ends a transfer still in flight (it then counts as a connection failure) and frees its
    // connection resources; the result stays readable.
    void Release();

private:
    friend class HttpClient;

    void Fail(std::string error);
    void Finish(int curlCode);

    HttpMethod _method;
    std::string _url;
    HttpResult _result = HttpResult::InProgress;
    long _statusCode = 0;
    std::string _body;
    std::string _error;
    bool _cutOff = false;
    ChunkReader _reader;
    std::unique_ptr<HttpTransfer> _transfer;
};
