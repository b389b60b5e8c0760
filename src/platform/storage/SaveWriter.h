#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

// The game's saves, each a whole file replaced through AtomicFile, written in the order they were
// asked for. With a writer thread the caller only hands over the bytes, or what makes them; the
// thread makes, writes, fsyncs and renames them while the frame goes on. Every save asked for
// before another is on disk (as asked, or in a later version) before that other one is: a kill
// leaves no later file beside an earlier one it relied on. A failure is logged once with the file's tag, and again only
// after a save of that file has succeeded in between; bytes that could not be made fail like a write.
class SaveWriter {
public:
    enum class Mode {
        // Written at once on the caller's thread: code with no frame loop (tools, unit tests).
        Immediate,
        // On the writer thread, and every frame ends once its saves are on disk: headless runs,
        // whose files must not depend on the timing of threads.
        EachFrame,
        // On the writer thread; nothing waits for it but quitting (the window).
        Background,
    };

    struct Stats {
        std::uint64_t requested = 0;
        // Queued saves that a later save of the same file took the place of, unwritten.
        std::uint64_t replaced = 0;
        // Fsynced and renamed: acknowledged.
        std::uint64_t written = 0;
        std::uint64_t failed = 0;
    };

    static SaveWriter& Instance();
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Starts the writer thread for EachFrame and Background; Immediate first writes everything
    // queued and ends the thread.
    void SetMode(Mode mode);
    Mode mode() const;

    // Replaces `path` with `bytes`. A save of the same path that waits in the queue, not yet
    // begun, takes the new bytes in its place; otherwise the save joins the end of the queue.
    void Save(const std::filesystem::path& path, std::vector<std::byte> bytes, std::string_view tag);
    // Makes a save's bytes on the thread that writes them; false with `error` set when it cannot.
    // It must own what it reads: the caller goes on changing its own data.
    using Build = std::function<bool(std::vector<std::byte>& bytes, std::string& error)>;
    // Replaces `path` with what `build` makes, in the queue's place as above.
    void Save(const std::filesystem::path& path, Build build, std::string_view tag);
    // Returns once every save asked for so far is on disk or has failed, and logs what failed.
    void Drain();
    // Called at the end of every frame: logs the writer thread's failures on the frame's
    // thread, and with EachFrame waits for the queue.
    void EndFrame();

    Stats stats() const;
    // A test seam, run before each write on the thread that writes: a slow disk (a sleep), or a
    // write held until the test lets it go. Empty removes it.
    using WriteSeam = std::function<void(const std::filesystem::path&)>;
    void SetWriteSeam(WriteSeam seam);

private:
    struct Job {
        std::filesystem::path path;
        // The bytes, or empty until `build` has made them.
        std::vector<std::byte> bytes;
        Build build;
        std::string tag;
    };

    // A line for the log when a file starts or stops failing.
    struct Report {
        bool failed = false;
        std::string line;
    };

    SaveWriter() = default;
    void Queue(Job job);
    void Loop();
    // Makes and writes one save; true when it is on disk.
    bool Write(Job& job, std::vector<Report>& reports);
    void LogReports();
    void StopThread();

    mutable std::mutex _mutex;
    std::condition_variable _queued;
    std::condition_variable _idle;
    std::deque<Job> _queue;
    bool _writing = false;
    bool _stopping = false;
    Mode _mode = Mode::Immediate;
    WriteSeam _seam;
    Stats _stats;
    // Log lines of the writer thread, written to the log by the frame's thread.
    std::vector<Report> _reports;
    // Tags whose last save failed; only the thread that writes touches it.
    std::set<std::string, std::less<>> _failing;
    std::thread _thread;
};
