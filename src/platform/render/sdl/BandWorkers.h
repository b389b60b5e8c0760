#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// A few threads that run one job together, each on its own band; the caller's thread takes band 0
// and Run returns when every band is done. A job that writes only the rows of its band draws the
// same picture whatever the number of threads. The threads start with the first Run.
class BandWorkers {
public:
    using Job = void (*)(void* context, int band, int bands);

    // `threads` counts the caller's own; 1 runs every job on the caller's thread.
    explicit BandWorkers(int threads);
    ~BandWorkers();
    BandWorkers(const BandWorkers&) = delete;
    BandWorkers& operator=(const BandWorkers&) = delete;

    int bands() const { return _bands; }
    // `context` outlives the call.
    void Run(Job job, void* context);

    // The processors this process may run on, at most `limit`.
    static int AvailableProcessors(int limit);

    // Rows go to the bands in blocks of this many, in turn, so that work bunched in one part of
    // the picture is still shared.
    static constexpr int kBlockRows = 8;
    // The rows of [y0, y1) that fall in `band` of `bands`, block by block.
    template <class Rows> static void ForRows(int y0, int y1, int band, int bands, Rows rows)
    {
        const int firstBlock = y0 / kBlockRows;
        for (int block = firstBlock + ((band - firstBlock % bands) + bands) % bands; block * kBlockRows < y1;
             block += bands)
            rows(std::max(y0, block * kBlockRows), std::min(y1, (block + 1) * kBlockRows));
    }

private:
    void Loop(int band);

    int _bands;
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
