#pragma once

#include "push/PushSink.h"
#include "store/Store.h"

#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

// Delivers push messages to the open streams of their tokens. Messages are read from the store
// on a thread of the hub's own: woken by the engine's announcements (PostgreSQL LISTEN/NOTIFY),
// or by a poll every 250 ms (SQLite). The streams themselves are the front's connections.
class PushHub {
public:
    static constexpr const char* kPath = "/api/v1/push/stream";

    PushHub(Store& store, size_t streamsPerToken);
    ~PushHub();
    PushHub(const PushHub&) = delete;
    PushHub& operator=(const PushHub&) = delete;

    void Start();
    void Stop();
    // Adds a stream for `token`; false when the token has its fill of open streams. The hub
    // holds the stream weakly: it is gone when the front lets go of it.
    bool Subscribe(const std::string& token, const std::shared_ptr<PushSink>& sink);

private:
    void Loop();
    void Deliver();
    void Sweep();

    Store& _store;
    const size_t _streamsPerToken;
    int _wake = -1;
    std::unique_ptr<ChangeSignal> _signal;
    std::int64_t _lastMessage = 0;
    std::mutex _mutex;
    std::unordered_map<std::string, std::vector<std::weak_ptr<PushSink>>> _streams;
    bool _stopping = false;
    std::thread _thread;
};
