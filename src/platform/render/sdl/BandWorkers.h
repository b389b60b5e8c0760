#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// A few threads that run one job together, each on its own band; the caller's thread takes band 0
// and Run returns when every band is done. A job that writes only the rows of its band draws the
// same picture whatever the number of threads.
class BandWorkers {
public:
    using Job = void (*)(void* context, int band, int bands);

    // `threads` counts the caller's own; 1 runs every job on the caller's thread.
    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int bands() const { return static_cast<int>(_threads.size()) + 1; }
    // `context` outlives the call.
    void Run(Job job, void* context);

    // The processors this process may run on, at most `limit`.
    static int AvailableProcessors(int limit);

private:
    void Loop(int band);

    std::vector<std::thread> _threads;
    std::mutex _mutex;
    std::condition_variable _start;
    std::condition_variable _done;
    Job _job = nullptr;
    void* _context = nullptr;
    std::uint64_t _generation = 0;
    int _running = 0;
    bool _quit = false;
};
