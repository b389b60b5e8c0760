#pragma once

#include <functional>
#include <httplib.h>
#include <string>

// cpp-httplib's server, except that a connection whose request begins with `GET <streamPath>` is
// handed over, unread, to `adopt` instead of being served on a worker of the request pool: a
// long-lived stream would hold that worker for as long as it stays open.
class StreamingServer : public httplib::Server {
public:
    StreamingServer(std::string streamPath, std::function<void(int socket)> adopt);
    // cpp-httplib listens with a backlog of 5; a crowd of games reconnecting their streams at
    // once would wait out SYN retries. Call after binding.
    void WidenBacklog();

private:
    bool process_and_close_socket(socket_t sock) override;
    bool IsStreamRequest(int sock) const;

    std::string _streamStart;
    std::function<void(int)> _adopt;
};
