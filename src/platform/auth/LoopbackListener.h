#pragma once

#include <map>
#include <optional>
#include <string>

// The redirect receiver of a native-app sign-in: listens on 127.0.0.1 at a free port and takes
// exactly one GET of `path` whose `state` query value matches, answers it with a short page and
// closes. Other requests (another path, another state, a peer not on 127.0.0.1, a malformed or
// oversized request) get an error page and the listener keeps waiting. Never blocks: Poll() does
// what is ready and returns.
class LoopbackListener {
public:
    using Query = std::map<std::string, std::string>;

    static constexpr std::size_t kMaxRequestBytes = 8192;

    LoopbackListener() = default;
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    // False (and one log line) when no socket could be bound.
    bool Open(std::string path, std::string state);
    bool IsOpen() const { return _listenFd >= 0; }
    int Port() const { return _port; }
    // The matching request's query, once; the listener is closed then.
    std::optional<Query> Poll();
    void Close();

    // "a=1&b=%20" -> {a: "1", b: " "}; '+' is a space.
    static Query ParseQuery(const std::string& query);

private:
    void DropClient();
    // Answers the client and says whether its request was the one awaited.
    std::optional<Query> Answer(const std::string& request);
    void Reply(int status, const char* body);

    int _listenFd = -1;
    int _clientFd = -1;
    int _port = 0;
    std::string _path;
    std::string _state;
    std::string _buffer;
};
