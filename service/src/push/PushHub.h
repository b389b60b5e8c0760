#pragma once

#include "store/Store.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// The push streams (server-sent events): connections handed over by the HTTP server, all held by
// one epoll thread of their own, so open streams take no worker of the request pool. Messages
// are read from the store: woken by the engine's announcements (PostgreSQL LISTEN/NOTIFY), or by
// a poll every 250 ms (SQLite).
class PushHub {
public:
    static constexpr const char* kPath = "/api/v1/push/stream";

    PushHub(Store& store, std::string secret);
    ~PushHub();
    PushHub(const PushHub&) = delete;
    PushHub& operator=(const PushHub&) = delete;

    void Start();
    void Stop();
    // Takes a connected socket whose request (not read yet) is for kPath.
    void Adopt(int socket);

private:
    struct Connection {
        std::string head;
        // Empty until the request was accepted; then the stream's push token.
        std::string token;
        std::chrono::steady_clock::time_point since;
        std::string client;
    };

    void Loop();
    void TakeAdopted();
    void Read(int fd);
    void Answer(int fd, Connection& c);
    void Deliver();
    void KeepAlive();
    void CloseStale();
    void Close(int fd);
    // Sends all of `text` or closes the connection (a client that does not read is dropped).
    bool Send(int fd, const std::string& text);

    Store& _store;
    std::string _secret;
    int _epoll = -1;
    int _wake = -1;
    std::unique_ptr<ChangeSignal> _signal;
    std::int64_t _lastMessage = 0;
    std::map<int, Connection> _connections;
    std::mutex _adoptMutex;
    std::vector<int> _adopted;
    bool _stopping = false;
    std::thread _thread;
};
