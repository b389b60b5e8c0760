/*
 * Reads new push messages from the store on one thread and sends them to the sinks subscribed
 * under each message's token. Loop decides when to read and when to clear out expired sinks;
 * Deliver does the reading and sending. _mutex guards _streams and _stopping, which callers of
 * Subscribe and Stop share with the thread, while _lastMessage and _signal belong to the thread
 * once Start has launched it.
 */
#include "push/PushHub.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

// Also the timeout of each poll() in Loop, so the sweep and the slower read are checked at this
// pace too.
constexpr auto kPoll = std::chrono::milliseconds(250);
// With announcements, the table is still read now and then in case one was missed.
constexpr auto kAnnouncedPoll = std::chrono::seconds(2);
constexpr auto kSweep = std::chrono::seconds(10);

void Forget(std::vector<std::weak_ptr<PushSink>>& sinks)
{
    std::erase_if(sinks, [](const std::weak_ptr<PushSink>& s) { return s.expired(); });
}

} // namespace

PushHub::PushHub(Store& store, size_t streamsPerToken)
    : _store(store)
    , _streamsPerToken(streamsPerToken)
{
}

PushHub::~PushHub() { Stop(); }

void PushHub::Start()
{
    _wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (_wake < 0)
        throw std::runtime_error("push: cannot make the wake descriptor");
    // Listening starts before the last id is read, so a message added after that id is still
    // announced. Without announcements the hub works by polling alone.
    try {
        _signal = _store.ListenPush();
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "push: no announcements (%s); polling\n", e.what());
    }
    // Messages already in the store at start are not delivered.
    _lastMessage = _store.LastPushMessage();
    _thread = std::thread(&PushHub::Loop, this);
}

void PushHub::Stop()
{
    // Covers a hub that never started or is already stopped, so the destructor may call this
    // again.
    if (!_thread.joinable())
        return;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    // Ends a poll() in progress; _stopping is set first, so the woken thread sees it.
    const std::uint64_t one = 1;
    (void)!write(_wake, &one, sizeof one);
    _thread.join();
    close(_wake);
    std::lock_guard lock(_mutex);
    _streams.clear();
}

bool PushHub::Subscribe(const std::string& token, const std::shared_ptr<PushSink>& sink)
{
    std::lock_guard lock(_mutex);
    auto& sinks = _streams[token];
    Forget(sinks);
    // Expired sinks were dropped just above and do not count. A refusal may leave an empty list
    // behind, which Sweep removes.
    if (_stopping || sinks.size() >= _streamsPerToken)
        return false;
    sinks.push_back(sink);
    return true;
}

void PushHub::Loop()
{
    auto lastRead = std::chrono::steady_clock::now();
    auto lastSweep = lastRead;
    for (;;) {
        const auto interval = _signal ? kAnnouncedPoll : kPoll;
        // poll() ignores a negative descriptor, so without a signal just the wake descriptor is
        // watched.
        pollfd fds[2] = { { _wake, POLLIN, 0 }, { _signal ? _signal->Descriptor() : -1, POLLIN, 0 } };
        poll(fds, 2, static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(kPoll).count()));
        if (fds[0].revents & POLLIN) {
            std::lock_guard lock(_mutex);
            if (_stopping)
                return;
        }
        bool announced = false;
        // Errors and hang-ups count as well, so that Drain gets to see a lost connection; after
        // the reset the interval falls to 250 ms.
        if (_signal && (fds[1].revents & (POLLIN | POLLERR | POLLHUP))) {
            announced = true;
            if (!_signal->Drain()) {
                std::fprintf(stderr, "push: the announcement connection was lost; polling\n");
                _signal.reset();
            }
        }
        const auto now = std::chrono::steady_clock::now();
        if (announced || now - lastRead >= interval) {
            lastRead = now;
            Deliver();
        }
        if (now - lastSweep >= kSweep) {
            lastSweep = now;
            Sweep();
        }
    }
}

void PushHub::Deliver()
{
    std::vector<PushMessage> messages;
    try {
        messages = _store.PushMessagesAfter(_lastMessage);
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "push: cannot read messages: %s\n", e.what());
        // _lastMessage is unchanged, so the next read asks for the same messages again.
        return;
    }
    for (const PushMessage& m : messages) {
        // Moves on even when nobody listens: such a message is not kept for a later subscriber.
        _lastMessage = m.id;
        std::vector<std::shared_ptr<PushSink>> to;
        {
            std::lock_guard lock(_mutex);
            const auto it = _streams.find(m.token);
            if (it == _streams.end())
                continue;
            // Strong pointers are gathered under the lock and used after it, so sinks stay alive
            // during Send without holding up Subscribe.
            for (const auto& weak : it->second)
                if (auto sink = weak.lock())
                    to.push_back(std::move(sink));
        }
        const std::string event = "event: message\ndata: " + m.payload + "\n\n";
        for (const auto& sink : to)
            sink->Send(event);
    }
}

void PushHub::Sweep()
{
    std::lock_guard lock(_mutex);
    for (auto it = _streams.begin(); it != _streams.end();) {
        Forget(it->second);
        it = it->second.empty() ? _streams.erase(it) : std::next(it);
    }
}
