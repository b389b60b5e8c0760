// Saving a 42-brick game (serialise, write, fsync, rename) beside a plain write, fsync and rename
// of the same bytes, and what the frame's thread pays when the writer thread saves it. Interleave the two at random
// (--benchmark_enable_random_interleaving) so the disk's moods fall on both alike.
#include "BenchSetup.h"

#include "online/FN.h"
#include "platform/core/Log.h"
#include "platform/nrbf/NrbfWriter.h"
#include "platform/storage/AppFolders.h"
#include "platform/storage/SaveWriter.h"
#include "store/GameStatus.h"
#include "store/SaveData_GameStatus.h"
#include "store/UserData.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <thread>
#include <unistd.h>

namespace {

struct SaveFixture {
    std::filesystem::path dir;
    std::shared_ptr<GameStatus> status;
    std::filesystem::path savedFile;
    std::string bytes;

    SaveFixture()
    {
        Log::SetEcho(false);
        dir = BenchSetup::TempDir("tumbleshot-save");
        AppFolders::Initialize(dir);
        FN::Initialize();
        UserData::Initialize();
        status = BenchSetup::LateGameStatus(1000, 1000, false);
        UserData::_GameStatus(status);
        // The file the save just wrote is the only one that holds these bytes.
        for (const auto& entry : std::filesystem::directory_iterator(FN::_SaveDataPath_Internal())) {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            if (content.find("BrickData") != std::string::npos) {
                savedFile = entry.path();
                bytes = std::move(content);
            }
        }
    }
    ~SaveFixture() { std::filesystem::remove_all(dir); }
};

SaveFixture& Fixture()
{
    static SaveFixture fixture;
    return fixture;
}

void BM_GameSave(benchmark::State& state)
{
    SaveFixture& f = Fixture();
    for (auto _ : state)
        UserData::_GameStatus(f.status);
    state.counters["bytes"] = static_cast<double>(f.bytes.size());
}

// What the frame's thread pays for a save when the writer thread puts it on disk: the record
// copied and handed over (a save of the same file still queued takes the new copy in its place);
// the writer thread makes the bytes.
void BM_GameSaveHandOff(benchmark::State& state)
{
    SaveFixture& f = Fixture();
    SaveWriter& writer = SaveWriter::Instance();
    // The writer waits while the frame's side is timed: the other benchmarks' disk stays quiet.
    std::atomic<bool> held = true;
    writer.SetWriteSeam([&held](const std::filesystem::path&) {
        while (held)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    });
    writer.SetMode(SaveWriter::Mode::Background);
    for (auto _ : state)
        UserData::_GameStatus(f.status);
    held = false;
    writer.SetMode(SaveWriter::Mode::Immediate);
    writer.SetWriteSeam(nullptr);
}

bool RawSave(const std::string& bytes, const std::filesystem::path& temporary, const std::filesystem::path& target)
{
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const bool written
        = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) && ::fsync(fd) == 0;
    ::close(fd);
    return written && ::rename(temporary.c_str(), target.c_str()) == 0;
}

void BM_RawWriteRename(benchmark::State& state)
{
    SaveFixture& f = Fixture();
    for (auto _ : state)
        if (!RawSave(f.bytes, f.dir / "raw.tmp", f.dir / "raw")) {
            state.SkipWithError("raw write failed");
            break;
        }
    state.counters["bytes"] = static_cast<double>(f.bytes.size());
}

// The parts of the game's save, for the report: the record turned into bytes, and the folder sync
// that makes the rename itself durable.
void BM_SerialiseOnly(benchmark::State& state)
{
    SaveFixture& f = Fixture();
    SaveData_GameStatus record;
    record._status = f.status;
    const std::string library = NrbfWriter::RecordLibrary();
    for (auto _ : state) {
        NrbfWriteResult written = NrbfWriter::Write(record.ToNrbf(library));
        benchmark::DoNotOptimize(written);
    }
}

void BM_RawWriteRenameFolderSync(benchmark::State& state)
{
    SaveFixture& f = Fixture();
    for (auto _ : state) {
        if (!RawSave(f.bytes, f.dir / "raw.tmp", f.dir / "raw")) {
            state.SkipWithError("raw write failed");
            break;
        }
        const int folder = ::open(f.dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::fsync(folder);
        ::close(folder);
    }
}

double P99(const std::vector<double>& v) { return BenchSetup::Percentile(v, 0.99); }

} // namespace

BENCHMARK(BM_GameSave)->Unit(benchmark::kMicrosecond)->ComputeStatistics("p99", P99)->UseRealTime();
BENCHMARK(BM_GameSaveHandOff)->Unit(benchmark::kMicrosecond)->ComputeStatistics("p99", P99)->UseRealTime();
BENCHMARK(BM_RawWriteRename)->Unit(benchmark::kMicrosecond)->ComputeStatistics("p99", P99)->UseRealTime();
BENCHMARK(BM_SerialiseOnly)->Unit(benchmark::kMicrosecond)->ComputeStatistics("p99", P99)->UseRealTime();
BENCHMARK(BM_RawWriteRenameFolderSync)->Unit(benchmark::kMicrosecond)->ComputeStatistics("p99", P99)->UseRealTime();

BENCHMARK_MAIN();
