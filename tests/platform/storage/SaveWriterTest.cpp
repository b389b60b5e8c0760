/*
 * Checks the order, merging, waiting and error reporting of SaveWriter, which writes files at once
 * or on a thread of its own. The writer is a single shared instance, so the fixture puts its mode
 * back and counters are compared as differences. A seam called before each write lets the tests
 * stop or slow the writer, and Drain waits until the queued saves are done. Files are then read
 * back from a folder that belongs to the test.
 */
#include "platform/storage/SaveWriter.h"
#include "platform/storage/AtomicFile.h"
#include "platform/storage/TempFolder.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <span>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

std::vector<std::byte> Bytes(std::string_view text)
{
    const auto bytes = std::as_bytes(std::span<const char>(text.data(), text.size()));
    return { bytes.begin(), bytes.end() };
}

std::string ReadText(const std::filesystem::path& path)
{
    const auto bytes = AtomicFile::Read(path, 1 << 20);
    return bytes ? std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size()) : std::string("<none>");
}

// Holds every write at the seam until Release(), and notes the order in which files are written.
class HeldWrites {
public:
    // The seam notes the file name and then waits, so a write is listed as soon as it is taken up.
    // After Release the flag stays true and later writes pass straight through. Meant for
    // Background mode, where the waiting is done by the writer's thread and not by the test.
    HeldWrites()
    {
        SaveWriter::Instance().SetWriteSeam([this](const std::filesystem::path& path) {
            std::unique_lock lock(_mutex);
            _order.push_back(path.filename().string());
            _arrived.notify_all();
            _released.wait(lock, [this] { return _open; });
        });
    }
    // Releases first, so a test that ends early does not leave the writer's thread waiting on
    // members that are about to be destroyed.
    ~HeldWrites()
    {
        Release();
        SaveWriter::Instance().SetWriteSeam(nullptr);
    }
    HeldWrites(const HeldWrites&) = delete;
    HeldWrites& operator=(const HeldWrites&) = delete;

    // Returns once the writer has taken up its first write and waits at the seam.
    void AwaitFirst()
    {
        std::unique_lock lock(_mutex);
        // The condition also covers a write that arrived before this call, whose notification is
        // already gone.
        _arrived.wait(lock, [this] { return !_order.empty(); });
    }
    void Release()
    {
        {
            std::lock_guard lock(_mutex);
            // Set under the lock so that the writer cannot test the flag, miss the notification
            // and then sleep for good.
            _open = true;
        }
        _released.notify_all();
    }
    std::vector<std::string> Order()
    {
        // The writer's thread may be adding a name at this moment.
        std::lock_guard lock(_mutex);
        return _order;
    }

private:
    std::mutex _mutex;
    std::condition_variable _arrived;
    std::condition_variable _released;
    std::vector<std::string> _order;
    bool _open = false;
};

class SaveWriterTest : public ::testing::Test {
protected:
    // Runs before _folder is destroyed. Going back to Immediate also writes what is still queued,
    // while the folder is there to take it.
    ~SaveWriterTest() override { SaveWriter::Instance().SetMode(SaveWriter::Mode::Immediate); }

    std::filesystem::path File(const char* name) const { return _folder.Path() / name; }
    // The file name also serves as the tag that appears in log lines.
    void Save(const char* name, std::string_view text) { SaveWriter::Instance().Save(File(name), Bytes(text), name); }

    TempFolder _folder;
};

} // namespace

TEST_F(SaveWriterTest, SavesReachTheDiskInOrderAndALaterSaveTakesAQueuedOnesPlace)
{
    SaveWriter& writer = SaveWriter::Instance();
    writer.SetMode(SaveWriter::Mode::Background);
    // The counters include the saves of earlier tests, so only the differences count.
    const SaveWriter::Stats before = writer.stats();
    HeldWrites held;
    Save("a", "a1");
    held.AwaitFirst();
    // "a1" is being written; what follows waits in the queue.
    Save("b", "b1");
    // "a1" has already left the queue, so "a2" gets a new place behind "b". The queue then holds
    // b, a, c; "a3" and "b2" take over places in it and add none.
    Save("a", "a2");
    Save("c", "c1");
    Save("a", "a3");
    Save("b", "b2");
    EXPECT_EQ(ReadText(File("b")), "<none>");
    held.Release();
    writer.Drain();
    // A later save keeps the queued one's place: "a" again before "c", every file at its last bytes.
    EXPECT_EQ(held.Order(), (std::vector<std::string> { "a", "b", "a", "c" }));
    EXPECT_EQ(ReadText(File("a")), "a3");
    EXPECT_EQ(ReadText(File("b")), "b2");
    EXPECT_EQ(ReadText(File("c")), "c1");
    const SaveWriter::Stats after = writer.stats();
    // Six saves were asked for and two of them took over a queued one, which leaves 6 - 2 = 4
    // writes.
    EXPECT_EQ(after.requested - before.requested, 6u);
    EXPECT_EQ(after.replaced - before.replaced, 2u);
    EXPECT_EQ(after.written - before.written, 4u);
    EXPECT_EQ(after.failed, before.failed);
}

TEST_F(SaveWriterTest, OnlyTheHeadlessFrameWaitsForItsSaves)
{
    SaveWriter& writer = SaveWriter::Instance();
    {
        // The window's frame ends while its save is still being written.
        writer.SetMode(SaveWriter::Mode::Background);
        HeldWrites held;
        Save("g", "window");
        held.AwaitFirst();
        // If EndFrame waited in this mode the test would hang here, since the write is released
        // only further down.
        writer.EndFrame();
        EXPECT_EQ(ReadText(File("g")), "<none>");
        held.Release();
        writer.Drain();
        EXPECT_EQ(ReadText(File("g")), "window");
    }
    // Each write now takes at least 20 ms, so an EndFrame that did not wait would return before
    // the files are there.
    writer.SetWriteSeam(
        [](const std::filesystem::path&) { std::this_thread::sleep_for(std::chrono::milliseconds(20)); });
    writer.SetMode(SaveWriter::Mode::EachFrame);
    Save("g", "headless");
    Save("d1", "best");
    writer.EndFrame();
    EXPECT_EQ(ReadText(File("g")), "headless");
    EXPECT_EQ(ReadText(File("d1")), "best");
    // Quitting writes what is still queued.
    writer.SetMode(SaveWriter::Mode::Background);
    for (const char* name : { "d2", "PromoCondition", "prefs" })
        Save(name, name);
    // The change of mode itself must write the three queued saves, as there is no Drain here.
    writer.SetMode(SaveWriter::Mode::Immediate);
    writer.SetWriteSeam(nullptr);
    for (const char* name : { "d2", "PromoCondition", "prefs" })
        EXPECT_EQ(ReadText(File(name)), name);
}

TEST_F(SaveWriterTest, AFailingFileIsLoggedOnceWithItsTagUntilOneOfItsSavesSucceeds)
{
    SaveWriter& writer = SaveWriter::Instance();
    const auto missing = _folder.Path() / "missing";
    // Draining after each save keeps Background mode from merging "one", "two" and "three" into
    // fewer writes, so there really are three failures.
    const auto save = [&](std::string_view text) {
        writer.Save(missing / "g", Bytes(text), "g");
        writer.Drain();
    };
    for (const SaveWriter::Mode mode : { SaveWriter::Mode::Immediate, SaveWriter::Mode::Background }) {
        SCOPED_TRACE(mode == SaveWriter::Mode::Immediate ? "immediate" : "background");
        // The previous round ends with the folder in place, so it has to go again before the first
        // save can fail.
        std::filesystem::remove_all(missing);
        writer.SetMode(mode);
        LogCapture log;
        for (const char* text : { "one", "two", "three" })
            save(text);
        // The first failure is logged; the next two for the same file are silent.
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("SaveWriter.Save() / g ("), std::string::npos) << log.lines[0];
        EXPECT_NE(log.lines[0].find((missing / "g").string()), std::string::npos) << log.lines[0];
        std::filesystem::create_directory(missing);
        save("four");
        EXPECT_EQ(ReadText(missing / "g"), "four");
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_NE(log.lines[1].find("g is saved again"), std::string::npos) << log.lines[1];
        std::filesystem::remove_all(missing);
        save("five");
        // The success of "four" ended the silence, so the next failure adds a third line.
        EXPECT_EQ(log.lines.size(), 3u);
        std::filesystem::create_directory(missing);
        // Ends the round with a success. Otherwise the file would still count as failing, and the
        // next mode's first failure would not be logged.
        save("six");
    }
}

TEST_F(SaveWriterTest, TheWriterThreadFollowsNoLinkAndLeavesNoTemporary)
{
    SaveWriter::Instance().SetMode(SaveWriter::Mode::Background);
    const auto outside = _folder.Path() / "outside";
    std::ofstream(outside) << "keep";
    std::filesystem::create_symlink(outside, File("g"));
    // A link planted at a temporary's name is a stale temporary: removed, never written through.
    std::filesystem::create_symlink(outside, AtomicFile::TemporaryPath(File("g")));
    LogCapture log;
    Save("g", "saved");
    SaveWriter::Instance().Drain();
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(ReadText(outside), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(File("g")));
    EXPECT_EQ(ReadText(File("g")), "saved");
    struct stat info { };
    ASSERT_EQ(::stat(File("g").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(_folder.Path()))
        names.push_back(entry.path().filename().string());
    // A directory iterator gives no particular order. The exact list then shows that neither the
    // planted link nor a new temporary is left.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string> { "g", "outside" }));
}

TEST_F(SaveWriterTest, BytesAreMadeByTheThreadThatWritesAndBytesNotMadeFailLikeAWrite)
{
    SaveWriter& writer = SaveWriter::Instance();
    bool fails = true;
    std::thread::id madeOn;
    // A Build fills the bytes and returns true, or sets the error and returns false. It captures
    // locals by reference and may run on the writer's thread, so the test touches them again only
    // after Drain.
    const SaveWriter::Build build = [&](std::vector<std::byte>& bytes, std::string& error) {
        madeOn = std::this_thread::get_id();
        if (fails) {
            error = "no bytes for you";
            return false;
        }
        bytes = Bytes("made");
        return true;
    };
    for (const SaveWriter::Mode mode : { SaveWriter::Mode::Immediate, SaveWriter::Mode::Background }) {
        const bool immediate = mode == SaveWriter::Mode::Immediate;
        SCOPED_TRACE(immediate ? "immediate" : "background");
        writer.SetMode(mode);
        LogCapture log;
        const SaveWriter::Stats before = writer.stats();
        fails = true;
        // Drained one by one; queued together, a later save would replace an earlier one and fewer
        // than three failures would be counted.
        for (int i = 0; i < 3; ++i) {
            writer.Save(File("g"), build, "g");
            writer.Drain();
        }
        // Immediate makes the bytes on the calling thread, Background on another one.
        EXPECT_EQ(madeOn == std::this_thread::get_id(), immediate);
        EXPECT_EQ(ReadText(File("g")), "<none>");
        EXPECT_EQ(writer.stats().failed - before.failed, 3u);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("SaveWriter.Save() / g ("), std::string::npos) << log.lines[0];
        // The text set by the Build must reach the log line.
        EXPECT_NE(log.lines[0].find("no bytes for you"), std::string::npos) << log.lines[0];
        fails = false;
        writer.Save(File("g"), build, "g");
        writer.Drain();
        EXPECT_EQ(ReadText(File("g")), "made");
        ASSERT_EQ(log.lines.size(), 2u);
        EXPECT_NE(log.lines[1].find("g is saved again"), std::string::npos) << log.lines[1];
        // The next mode expects to find no file after its failures.
        std::filesystem::remove(File("g"));
    }
}
