// Frame times of an autoplayed game that saves at every shot and every turn end, with the saves
// on the writer thread as the window has them: on the machine's disk ("normal"), and on a disk
// slowed by a delay before every write ("slow"). The reference ("inline") puts the same slowed
// saves back on the frame's thread, as they were before the writer, to show what the figure would
// see. Each frame is drawn, as the window draws it. The three take turns in blocks of frames of
// the same game, so that the machine's moods fall on all of them alike.
//
//     bench_disk [--frames N] [--delay-ms D] [--block B]
//
// N frames for each writer. Prints one JSON object with, for each writer, the median, p99 and
// worst frame and the worst frame that asked for a save (milliseconds of wall time), the saves
// asked for, written and replaced, and the longest time the disk was behind (some save not yet
// acknowledged); and the shortest turn of the game.
#include "AutoPlayer.h"
#include "BenchSetup.h"
#include "GameSession.h"

#include "flow/InGameController.h"
#include "platform/core/Log.h"
#include "platform/storage/SaveWriter.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Writer {
    const char* name;
    SaveWriter::Mode mode;
    bool slowed;
    std::vector<double> frames;
    std::vector<double> saving;
    SaveWriter::Stats counted;
    double longestBehindMs = 0;
};

void Add(SaveWriter::Stats& sum, const SaveWriter::Stats& before, const SaveWriter::Stats& after)
{
    sum.requested += after.requested - before.requested;
    sum.replaced += after.replaced - before.replaced;
    sum.written += after.written - before.written;
    sum.failed += after.failed - before.failed;
}

} // namespace

int main(int argc, char** argv)
{
    int frames = 3600;
    int delayMs = 50;
    int block = 120;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--frames") == 0)
            frames = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--delay-ms") == 0)
            delayMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--block") == 0)
            block = std::max(1, std::atoi(argv[++i]));
    }
    Log::SetEcho(false);
    const std::filesystem::path dir = BenchSetup::TempDir("tumbleshot-disk");
    BenchSetup::DataDir data;
    data.speedMode = true;
    BenchSetup::PrepareDataDir(dir, data);

    AppOptions app;
    app.headless = true;
    app.dataDir = dir.string();
    app.network = false;
    app.screenWidth = 540;
    app.screenHeight = 960;
    nlohmann::ordered_json j;
    {
        GameSession session(app);
        AutoPlayer::Options play;
        play.acceptRevive = true;
        AutoPlayer player(session, play);
        player.Attach();
        while (!InGameController::_instance || InGameController::_CurrentTurn() < 1)
            session.RunFrame();

        // The window's arrangement, Background: nothing waits for the writer but quitting.
        Writer writers[] = { { "normal", SaveWriter::Mode::Background, false, {}, {}, {}, 0 },
            { "slow", SaveWriter::Mode::Background, true, {}, {}, {}, 0 },
            { "inline", SaveWriter::Mode::Immediate, true, {}, {}, {}, 0 } };
        SaveWriter& saves = SaveWriter::Instance();
        std::atomic<bool> slowDisk = false;
        saves.SetWriteSeam([delayMs, &slowDisk](const std::filesystem::path&) {
            if (slowDisk)
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        });
        using Clock = std::chrono::steady_clock;
        int turn = InGameController::_CurrentTurn();
        int turnStart = 0;
        int shortestTurn = 0;
        int frame = 0;
        for (int round = 0; round * block < frames && !session.QuitRequested(); ++round) {
            for (Writer& writer : writers) {
                // Between blocks, outside the timed frames; every block ends with its saves on disk.
                saves.SetMode(writer.mode);
                slowDisk = writer.slowed;
                const SaveWriter::Stats first = saves.stats();
                Clock::time_point behindSince {};
                bool behind = false;
                for (int i = 0; i < block && !session.QuitRequested(); ++i, ++frame) {
                    const std::uint64_t asked = saves.stats().requested;
                    const auto before = Clock::now();
                    session.RunFrame();
                    session.Render();
                    const auto after = Clock::now();
                    const double ms = std::chrono::duration<double, std::milli>(after - before).count();
                    writer.frames.push_back(ms);
                    const SaveWriter::Stats now = saves.stats();
                    if (now.requested != asked)
                        writer.saving.push_back(ms);
                    const bool waiting = now.written + now.failed + now.replaced < now.requested;
                    if (waiting && !behind)
                        behindSince = before;
                    if (behind || waiting)
                        writer.longestBehindMs = std::max(writer.longestBehindMs,
                            std::chrono::duration<double, std::milli>(after - behindSince).count());
                    behind = waiting;
                    const int current = InGameController::_CurrentTurn();
                    if (current != turn) {
                        // A new game starts its turns again: only a turn played to its end counts.
                        if (current == turn + 1)
                            shortestTurn
                                = shortestTurn == 0 ? frame - turnStart : std::min(shortestTurn, frame - turnStart);
                        turn = current;
                        turnStart = frame;
                    }
                }
                saves.Drain();
                Add(writer.counted, first, saves.stats());
            }
        }
        for (const Writer& writer : writers) {
            nlohmann::ordered_json w;
            w["delay_ms"] = writer.slowed ? delayMs : 0;
            w["frames"] = writer.frames.size();
            w["median_ms"] = BenchSetup::Median(writer.frames);
            w["p99_ms"] = BenchSetup::Percentile(writer.frames, 0.99);
            w["max_ms"] = BenchSetup::Percentile(writer.frames, 1.0);
            w["save_frames"] = writer.saving.size();
            w["save_frame_max_ms"] = writer.saving.empty() ? 0.0 : BenchSetup::Percentile(writer.saving, 1.0);
            w["saves_requested"] = writer.counted.requested;
            w["saves_written"] = writer.counted.written;
            w["saves_replaced"] = writer.counted.replaced;
            w["saves_failed"] = writer.counted.failed;
            w["longest_behind_ms"] = writer.longestBehindMs;
            j[writer.name] = w;
        }
        // Headless frames run faster than the window's: a turn takes this many frames of 1/60 s there.
        j["shortest_turn_frames"] = shortestTurn;
        j["shortest_turn_window_ms"] = shortestTurn * 1000.0 / 60.0;
        j["turns"] = player.highestTurn();
        j["block_frames"] = block;
        saves.SetWriteSeam(nullptr);
    }
    std::filesystem::remove_all(dir);
    std::cout << j.dump() << std::endl;
    return 0;
}
