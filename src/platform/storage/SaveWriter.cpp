/*
 * Takes saves from callers to the disk: Save() goes through Queue(), which in Immediate mode calls
 * Write() on the spot and otherwise leaves a job in `_queue` for Loop() on the writer thread.
 * `_mutex` guards the queue, flags, counts and reports but is released around Write(), so a slow
 * disk does not hold up a caller. Outcomes come back as reports, which LogReports() logs on the
 * thread that calls it. Once everything is drained, `requested` equals `written` + `failed` +
 * `replaced`.
 */
#include "platform/storage/SaveWriter.h"

#include "platform/core/Log.h"
#include "platform/storage/AtomicFile.h"

#include <algorithm>

SaveWriter& SaveWriter::Instance()
{
    static SaveWriter writer;
    return writer;
}

// The log may be gone at exit: what is still unreported stays so.
SaveWriter::~SaveWriter() { StopThread(); }

void SaveWriter::SetMode(Mode mode)
{
    if (mode == Mode::Immediate) {
        StopThread();
        LogReports();
    } else if (!_thread.joinable()) {
        // An earlier StopThread() leaves this true, and the new thread would then end as soon as
        // it found the queue empty.
        _stopping = false;
        _thread = std::thread(&SaveWriter::Loop, this);
    }
    std::lock_guard lock(_mutex);
    _mode = mode;
}

SaveWriter::Mode SaveWriter::mode() const
{
    std::lock_guard lock(_mutex);
    return _mode;
}

void SaveWriter::Save(const std::filesystem::path& path, std::vector<std::byte> bytes, std::string_view tag)
{
    Queue(Job { path, std::move(bytes), nullptr, std::string(tag) });
}

void SaveWriter::Save(const std::filesystem::path& path, Build build, std::string_view tag)
{
    Queue(Job { path, {}, std::move(build), std::string(tag) });
}

void SaveWriter::Queue(Job job)
{
    std::unique_lock lock(_mutex);
    ++_stats.requested;
    if (_mode == Mode::Immediate) {
        // Write() and LogReports() lock `_mutex` themselves and it is not recursive, so it must
        // not be held across them.
        lock.unlock();
        std::vector<Report> reports;
        const bool written = Write(job, reports);
        lock.lock();
        ++(written ? _stats.written : _stats.failed);
        _reports.insert(_reports.end(), reports.begin(), reports.end());
        lock.unlock();
        LogReports();
        return;
    }
    const auto queued
        = std::find_if(_queue.begin(), _queue.end(), [&job](const Job& other) { return other.path == job.path; });
    // With A and B waiting, a new A takes over the first slot and still goes out before B. A job
    // being written has already left the queue, so it is not altered.
    if (queued != _queue.end()) {
        queued->bytes = std::move(job.bytes);
        queued->build = std::move(job.build);
        queued->tag = std::move(job.tag);
        ++_stats.replaced;
        return;
    }
    _queue.push_back(std::move(job));
    lock.unlock();
    _queued.notify_one();
}

void SaveWriter::Drain()
{
    {
        std::unique_lock lock(_mutex);
        // An empty queue is not enough: Loop() takes a job out before writing it, and `_writing`
        // covers that time.
        _idle.wait(lock, [this] { return _queue.empty() && !_writing; });
    }
    LogReports();
}

void SaveWriter::EndFrame()
{
    if (mode() == Mode::EachFrame)
        Drain();
    else
        LogReports();
}

SaveWriter::Stats SaveWriter::stats() const
{
    std::lock_guard lock(_mutex);
    return _stats;
}

void SaveWriter::SetWriteSeam(WriteSeam seam)
{
    std::lock_guard lock(_mutex);
    _seam = std::move(seam);
}

void SaveWriter::Loop()
{
    std::unique_lock lock(_mutex);
    for (;;) {
        _queued.wait(lock, [this] { return _stopping || !_queue.empty(); });
        // Stopping writes what is queued first.
        if (_queue.empty())
            break;
        Job job = std::move(_queue.front());
        _queue.pop_front();
        _writing = true;
        lock.unlock();
        std::vector<Report> reports;
        const bool written = Write(job, reports);
        // Freed before the lock is taken again: a save asked for meanwhile does not wait for it.
        job = {};
        lock.lock();
        _writing = false;
        ++(written ? _stats.written : _stats.failed);
        for (Report& report : reports)
            _reports.push_back(std::move(report));
        if (_queue.empty())
            _idle.notify_all();
    }
    _idle.notify_all();
}

bool SaveWriter::Write(Job& job, std::vector<Report>& reports)
{
    WriteSeam seam;
    {
        std::lock_guard lock(_mutex);
        seam = _seam;
    }
    // Called on a copy and without the lock, so a seam that blocks does not block Save() with it.
    if (seam)
        seam(job.path);
    std::string error;
    const bool built = !job.build || job.build(job.bytes, error);
    if (!built)
        error = "its bytes could not be made: " + error;
    const bool written = built && AtomicFile::TryWrite(job.path, job.bytes, error);
    // Kept by tag, not by path. The results fail, fail, success, fail give an error line, nothing,
    // an info line and an error line.
    const auto failing = _failing.find(job.tag);
    if (!written && failing == _failing.end()) {
        _failing.insert(job.tag);
        reports.push_back({ true,
            "SaveWriter.Save() / " + job.tag + " (" + job.path.string() + "): " + error
                + "; the file on disk is kept, and later failures of " + job.tag
                + " are not logged until one of its saves succeeds" });
    } else if (written && failing != _failing.end()) {
        _failing.erase(failing);
        reports.push_back({ false, "SaveWriter.Save() / " + job.tag + " is saved again" });
    }
    return written;
}

void SaveWriter::LogReports()
{
    std::vector<Report> reports;
    {
        std::lock_guard lock(_mutex);
        if (_reports.empty())
            return;
        // Swapped out under the lock and logged after it, so logging does not hold up the writer
        // thread.
        reports.swap(_reports);
    }
    for (const Report& report : reports)
        report.failed ? Log::Error(report.line) : Log::Info(report.line);
}

void SaveWriter::StopThread()
{
    if (!_thread.joinable())
        return;
    {
        // Without the lock the thread could test its condition just before the change, miss the
        // notify and sleep on, and join() would never return.
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _queued.notify_one();
    _thread.join();
}
