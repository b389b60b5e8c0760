// Frame times of an autoplayed game that saves at every shot and every turn end, with the saves
// on the writer thread as the window has them: on the machine's disk ("normal"), and on a disk
// slowed by a delay before every write ("slow"). The reference ("inline") puts the same slowed
// saves back on the frame's thread, as they were before the writer, to show what the figure would
// see. Each frame is drawn, as the window draws it.
//
//     bench_disk --writer normal|slow|inline [--frames N] [--delay-ms D]
//
// Prints one JSON object: the median, p99 and worst frame and the worst frame that asked for a
// save (milliseconds of wall time), the saves asked for, written and replaced, the longest time
// the disk was behind (some save not yet acknowledged) and the shortest turn.
#include "AutoPlayer.h"
#include "BenchSetup.h"
#include "GameSession.h"

#include "flow/InGameController.h"
#include "platform/core/Log.h"
#include "platform/storage/SaveWriter.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

int main(int argc, char** argv)
{
    std::string writer = "normal";
    int frames = 3600;
    int delayMs = 50;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--writer") == 0)
            writer = argv[++i];
        else if (std::strcmp(argv[i], "--frames") == 0)
            frames = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--delay-ms") == 0)
            delayMs = std::atoi(argv[++i]);
    }
    if (writer != "normal" && writer != "slow" && writer != "inline") {
        std::cerr << "bench_disk: --writer normal|slow|inline\n";
        return 2;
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
        // The window's arrangement: nothing waits for the writer but quitting.
        SaveWriter& saves = SaveWriter::Instance();
        saves.SetMode(writer == "inline" ? SaveWriter::Mode::Immediate : SaveWriter::Mode::Background);
        if (writer != "normal")
            saves.SetWriteSeam([delayMs](const std::filesystem::path&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
            });
        while (!InGameController::_instance || InGameController::_CurrentTurn() < 1)
            session.RunFrame();

        using Clock = std::chrono::steady_clock;
        std::vector<double> all;
        std::vector<double> saving;
        all.reserve(static_cast<std::size_t>(frames));
        saves.Drain();
        const SaveWriter::Stats first = saves.stats();
        double longestPendingMs = 0;
        Clock::time_point pendingSince {};
        bool pending = false;
        int turn = InGameController::_CurrentTurn();
        int turnStart = 0;
        int shortestTurn = 0;
        for (int frame = 0; frame < frames && !session.QuitRequested(); ++frame) {
            const std::uint64_t asked = saves.stats().requested;
            const auto before = Clock::now();
            session.RunFrame();
            session.Render();
            const auto after = Clock::now();
            const double ms = std::chrono::duration<double, std::milli>(after - before).count();
            all.push_back(ms);
            const SaveWriter::Stats now = saves.stats();
            if (now.requested != asked)
                saving.push_back(ms);
            const bool waiting = now.written + now.failed + now.replaced < now.requested;
            if (waiting && !pending)
                pendingSince = before;
            if (pending || waiting)
                longestPendingMs = std::max(
                    longestPendingMs, std::chrono::duration<double, std::milli>(after - pendingSince).count());
            pending = waiting;
            const int current = InGameController::_CurrentTurn();
            if (current != turn) {
                // A new game starts its turns again: only a turn played to its end counts.
                if (current == turn + 1)
                    shortestTurn = shortestTurn == 0 ? frame - turnStart : std::min(shortestTurn, frame - turnStart);
                turn = current;
                turnStart = frame;
            }
        }
        saves.Drain();
        const SaveWriter::Stats last = saves.stats();
        j["writer"] = writer;
        j["delay_ms"] = writer == "normal" ? 0 : delayMs;
        j["frames"] = all.size();
        j["median_ms"] = BenchSetup::Median(all);
        j["p99_ms"] = BenchSetup::Percentile(all, 0.99);
        j["max_ms"] = BenchSetup::Percentile(all, 1.0);
        j["save_frames"] = saving.size();
        j["save_frame_max_ms"] = saving.empty() ? 0.0 : BenchSetup::Percentile(saving, 1.0);
        j["saves_requested"] = last.requested - first.requested;
        j["saves_written"] = last.written - first.written;
        j["saves_replaced"] = last.replaced - first.replaced;
        j["saves_failed"] = last.failed - first.failed;
        j["longest_unacknowledged_ms"] = longestPendingMs;
        // Headless frames run faster than the window's: a turn takes this many frames of 1/60 s there.
        j["shortest_turn_frames"] = shortestTurn;
        j["shortest_turn_window_ms"] = shortestTurn * 1000.0 / 60.0;
        j["turns"] = player.highestTurn();
        saves.SetWriteSeam(nullptr);
    }
    std::filesystem::remove_all(dir);
    std::cout << j.dump() << std::endl;
    return 0;
}
