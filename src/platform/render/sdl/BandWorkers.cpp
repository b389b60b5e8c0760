/*
 * Runs one job on several threads: Run stores the job under the mutex with a new generation
 * number, wakes the workers, does band 0 itself and sleeps until the count of running workers is
 * zero. There is one set of job fields, so calls to Run must not overlap or nest. The destructor
 * wakes the workers to quit and joins them.
 */
#include "platform/render/sdl/BandWorkers.h"

#include <algorithm>

#include <sched.h>

BandWorkers::BandWorkers(int threads)
    : _bands(std::max(threads, 1))
{
}

BandWorkers::~BandWorkers()
{
    {
        std::lock_guard lock(_mutex);
        _quit = true;
    }
    _start.notify_all();
    for (std::thread& t : _threads)
        t.join();
}

void BandWorkers::Run(Job job, void* context)
{
    if (_bands == 1) {
        job(context, 0, 1);
        return;
    }
    if (_threads.empty()) {
        _threads.reserve(static_cast<std::size_t>(_bands - 1));
        for (int band = 1; band < _bands; ++band)
            _threads.emplace_back(&BandWorkers::Loop, this, band);
    }
    {
        std::lock_guard lock(_mutex);
        _job = job;
        _context = context;
        _running = static_cast<int>(_threads.size());
        ++_generation;
    }
    _start.notify_all();
    job(context, 0, bands());
    std::unique_lock lock(_mutex);
    _done.wait(lock, [this] { return _running == 0; });
}

void BandWorkers::Loop(int band)
{
    std::uint64_t seen = 0;
    for (;;) {
        Job job = nullptr;
        void* context = nullptr;
        {
            std::unique_lock lock(_mutex);
            // The generation, not the wake-up, marks new work: a thread that first gets here after
            // the notify still finds its job, and a spurious wake-up does not repeat one.
            _start.wait(lock, [&] { return _quit || _generation != seen; });
            if (_quit)
                return;
            seen = _generation;
            job = _job;
            context = _context;
        }
        job(context, band, bands());
        std::lock_guard lock(_mutex);
        if (--_running == 0)
            _done.notify_one();
    }
}

int BandWorkers::AvailableProcessors(int limit)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    int count = 1;
    if (sched_getaffinity(0, sizeof(set), &set) == 0)
        count = CPU_COUNT(&set);
    return std::clamp(count, 1, std::max(limit, 1));
}
