#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A loopback HTTP server that answers each path with a canned reply, for the client's handling
// of replies the real service never sends (not JSON, error statuses, oversized, silent). Records
// every request it gets.
class ReplyServer {
public:
    struct Reply {
        int status = 200;
        std::string body;
        bool silent = false; // accepts the request and never answers (until the server stops)
    };
    struct Received {
        std::string method;
        std::string target; // as sent, still percent-encoded
        std::string body;
        std::multimap<std::string, std::string, httplib::detail::ci> headers;
    };

    // Port 0: any free port.
    explicit ReplyServer(int port = 0)
    {
        const auto handler
            = [this](const httplib::Request& request, httplib::Response& response) { Answer(request, response); };
        _server.Get(".*", handler);
        _server.Post(".*", handler);
        // One request per connection, so that stopping never waits for an idle keep-alive.
        _server.set_keep_alive_max_count(1);
        _port = port;
        if (port == 0)
            _port = _server.bind_to_any_port("127.0.0.1");
        else if (!_server.bind_to_port("127.0.0.1", port))
            _port = -1;
        _thread = std::thread([this] { _server.listen_after_bind(); });
        while (!_server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~ReplyServer()
    {
        {
            std::lock_guard lock(_mutex);
            _stopping = true;
        }
        _released.notify_all();
        _server.stop();
        _thread.join();
    }

    int Port() const { return _port; }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port); }

    void Set(const std::string& path, Reply reply)
    {
        std::lock_guard lock(_mutex);
        _replies[path] = std::move(reply);
    }
    std::vector<Received> Requests() const
    {
        std::lock_guard lock(_mutex);
        return _received;
    }
    std::vector<Received> RequestsTo(const std::string& path) const
    {
        std::vector<Received> matching;
        for (const Received& received : Requests())
            if (received.target == path)
                matching.push_back(received);
        return matching;
    }

private:
    void Answer(const httplib::Request& request, httplib::Response& response)
    {
        std::unique_lock lock(_mutex);
        _received.push_back({ request.method, request.target, request.body, request.headers });
        const auto found = _replies.find(request.path);
        if (found == _replies.end()) {
            response.status = 404;
            return;
        }
        const Reply reply = found->second;
        if (reply.silent) {
            _released.wait(lock, [this] { return _stopping; });
            return;
        }
        response.status = reply.status;
        response.set_content(reply.body, "application/json");
    }

    httplib::Server _server;
    int _port = 0;
    std::thread _thread;
    mutable std::mutex _mutex;
    std::condition_variable _released;
    bool _stopping = false;
    std::map<std::string, Reply> _replies;
    std::vector<Received> _received;
};
