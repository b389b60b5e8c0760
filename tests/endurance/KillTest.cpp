// The headless game killed at seeded frames across played games (the runner's `crash`, exactly
// between two frames, and SIGKILL at a random moment of a run of frames) and started again on
// the same data folder. Every start must find readable files and resume what was saved: the
// turn being aimed, or the volley in flight fired again from its start. CI kills a few dozen
// times; TUMBLESHOT_KILLS=500 kills five hundred times.
#include "EnduranceSupport.h"

#include "app/RunnerProcess.h"
#include "store/GameStatus.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <deque>
#include <fstream>
#include <map>
#include <random>
#include <thread>
#include <tuple>

namespace {

constexpr long kDefaultKills = 36;
constexpr std::chrono::milliseconds kReplyMs { 60000 };

using Json = nlohmann::json;
using Cell = std::pair<int, int>;

std::map<Cell, int> Bricks(const Json& dump)
{
    std::map<Cell, int> bricks;
    for (const auto& b : dump["bricks"])
        bricks[{ b[0].get<int>(), b[1].get<int>() }] = b[2].get<int>();
    return bricks;
}

bool SameLaunch(const Json& a, const Json& b)
{
    return std::abs(a["launch"][0].get<double>() - b["launch"][0].get<double>()) < 1e-3
        && std::abs(a["launch"][1].get<double>() - b["launch"][1].get<double>()) < 1e-3;
}

// Lines of the run's log that say a file could not be read.
std::vector<std::string> UnreadableFileLines(const std::filesystem::path& log)
{
    std::vector<std::string> found;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.find("UserData.Load()") != std::string::npos
            || line.find("PreferenceStore.Open()") != std::string::npos)
            found.push_back(line);
    return found;
}

enum class Resumed { Title, Aiming, Replay, GameOver };

const char* Name(Resumed r)
{
    switch (r) {
    case Resumed::Title:
        return "title";
    case Resumed::Aiming:
        return "aiming";
    case Resumed::Replay:
        return "replay";
    case Resumed::GameOver:
        return "game over";
    }
    return "?";
}

// What a start must show, given the last state before the kill (exact for `crash`).
Resumed Expected(const Json& before)
{
    if (!before["saved"].get<bool>())
        return Resumed::Title;
    const std::string state = before["state"].is_string() ? before["state"].get<std::string>() : "";
    if (state == "GameState_GameOver")
        return Resumed::GameOver;
    if (state == "GameState_Moving" || (state == "GameState_Wait" && !before["aiming"].get<bool>()))
        return Resumed::Replay;
    return Resumed::Aiming;
}

Resumed Seen(const Json& after)
{
    const std::string state = after["state"].is_string() ? after["state"].get<std::string>() : "";
    if (state == "GameState_GameOver")
        return Resumed::GameOver;
    if (state == "GameState_Moving")
        return Resumed::Replay;
    if (state == "GameState_Continue" && after["aiming"].get<bool>())
        return Resumed::Aiming;
    return Resumed::Title;
}

void CheckResume(const Json& before, const Json& after)
{
    const Resumed expected = Expected(before);
    const Resumed seen = Seen(after);
    ASSERT_EQ(Name(seen), std::string(Name(expected))) << "before: " << before.dump() << "\nafter: " << after.dump();
    if (seen == Resumed::Title) {
        EXPECT_EQ(after["gui"], "TITLE");
        EXPECT_FALSE(after["saved"].get<bool>());
        return;
    }
    EXPECT_EQ(after["gui"], "INGAME");
    const int turn = before["turn"].get<int>();
    const bool opening = before["state"] == "GameState_Wait" && !before["aiming"].get<bool>();
    // A kill while the next turn opened resumes the last shot, one turn back.
    EXPECT_EQ(after["turn"].get<int>(), opening ? turn - 1 : turn);
    if (opening || seen == Resumed::GameOver)
        return;
    EXPECT_EQ(after["ballCount"], before["ballCount"]);
    EXPECT_TRUE(SameLaunch(before, after)) << before["launch"] << " vs " << after["launch"];
    const auto beforeBricks = Bricks(before);
    const auto afterBricks = Bricks(after);
    if (seen == Resumed::Aiming) {
        EXPECT_EQ(afterBricks, beforeBricks);
        EXPECT_EQ(after["pickups"], before["pickups"]);
        return;
    }
    // The replay starts from the field as it was at the shot: every brick still standing at the
    // kill stands again, at least as strong.
    for (const auto& [cell, hp] : beforeBricks) {
        const auto found = afterBricks.find(cell);
        ASSERT_NE(found, afterBricks.end()) << "brick " << cell.first << "," << cell.second << " is gone";
        EXPECT_GE(found->second, hp);
    }
}

void CheckConsistent(const Json& after)
{
    const Resumed seen = Seen(after);
    if (!after["saved"].get<bool>()) {
        EXPECT_EQ(seen, Resumed::Title) << after.dump();
        EXPECT_EQ(after["gui"], "TITLE");
    } else {
        EXPECT_NE(seen, Resumed::Title) << after.dump();
        EXPECT_EQ(after["gui"], "INGAME");
    }
}

} // namespace

TEST(Kill, EveryStartAfterAKillResumesWhatWasSaved)
{
    const long kills = EnvironmentNumber("TUMBLESHOT_KILLS", kDefaultKills);
    TempFolder data("tumbleshot-kill");
    std::mt19937 random(20240917);
    std::map<std::string, int> outcomes;
    int highestTurn = 0;
    Json before;
    bool exact = false;
    for (long k = 0; k <= kills; ++k) {
        SCOPED_TRACE("start " + std::to_string(k));
        const std::filesystem::path log = data.path() / ("start-" + std::to_string(k) + ".log");
        RunnerProcess game(
            { "--autoplay", "--revive", "--data-dir", data.path().string(), "--seed", std::to_string(100 + k) }, log);
        ASSERT_TRUE(game.Send("frames 2") && game.Send("dump"));
        const auto started = game.ReadLine(kReplyMs);
        ASSERT_TRUE(started) << "no answer after the start";
        const Json after = Json::parse(*started, nullptr, false);
        ASSERT_FALSE(after.is_discarded()) << *started;
        for (const std::string& line : UnreadableFileLines(log))
            ADD_FAILURE() << "the start met an unreadable file: " << line;
        if (k > 0) {
            if (exact) {
                CheckResume(before, after);
                ++outcomes[Name(Expected(before))];
            } else {
                CheckConsistent(after);
                ++outcomes["after SIGKILL"];
            }
        }
        if (k == kills)
            break;

        // Play on for a seeded while, then kill.
        std::uniform_int_distribution<int> frames(20, 700);
        ASSERT_TRUE(game.Send("frames " + std::to_string(frames(random))) && game.Send("dump"));
        const auto played = game.ReadLine(kReplyMs);
        ASSERT_TRUE(played) << "no answer while playing";
        before = Json::parse(*played, nullptr, false);
        ASSERT_FALSE(before.is_discarded()) << *played;
        highestTurn = std::max(highestTurn, before["turn"].get<int>());
        exact = k % 3 != 2;
        if (exact) {
            game.Send("crash");
        } else {
            // A kill at any moment of a run of frames, a save being written included.
            game.Send("frames 100000");
            std::uniform_int_distribution<int> wait(1, 40);
            std::this_thread::sleep_for(std::chrono::milliseconds(wait(random)));
            game.Kill();
        }
        EXPECT_TRUE(game.Wait(kReplyMs).signal == SIGKILL) << "the game did not end by SIGKILL";
    }
    std::string summary;
    for (const auto& [what, count] : outcomes)
        summary += " " + what + ": " + std::to_string(count);
    std::fprintf(stderr, "kill: %ld kills, up to turn %d;%s\n", kills, highestTurn, summary.c_str());
    EXPECT_GT(outcomes["replay"], 0) << "no kill came during a volley";
}

namespace {

// Turn 40 of a game whose next turn ends it: bricks in row 1 too strong for the volley.
std::shared_ptr<GameStatus> LastTurn()
{
    auto status = std::make_shared<GameStatus>();
    status->_ballCount = 12;
    status->_ballPositionX = 2.5f;
    status->_ballPositionY = 0.35999998f;
    status->_currentTurn = 40;
    status->_currentScore = 40;
    for (int column : { 0, 2, 3, 5 }) {
        auto brick = std::make_shared<BrickData>();
        brick->_locationX = column;
        brick->_locationY = 1;
        brick->_hp = 900;
        status->_brickData_List->push_back(brick);
    }
    auto pickUp = std::make_shared<PickUpData>();
    pickUp->_locationX = 1;
    pickUp->_locationY = 4;
    status->_pickUpData_List->push_back(pickUp);
    return status;
}

} // namespace

TEST(Kill, KillsAroundAGameOverResumeIntoTheGameOverOrTheTitle)
{
    // The moments of a lost game, each reached by the runner's `until`, then a seeded number of
    // frames more: the saved shot aimed again, its volley, the revive offer running out, the
    // game-over effects and screen, the restart the autoplayer presses, the new game's turns.
    struct Phase {
        const char* until;
        int jitter;
    };
    const Phase phases[] = {
        { "state=GameState_Continue", 12 },
        { "state=GameState_Moving", 200 },
        { "popup=PopUp_Revive", 600 },
        { "state=GameState_GameOver", 120 },
        { "gui=GAMEOVER", 120 },
        { "saved=false", 60 },
        { "turn=2", 120 },
    };
    const long kills = std::max<long>(EnvironmentNumber("TUMBLESHOT_KILLS", kDefaultKills) / 2, std::size(phases));
    std::mt19937 random(77);
    std::map<std::string, int> outcomes;
    for (long k = 0; k < kills; ++k) {
        const Phase& phase = phases[static_cast<std::size_t>(k) % std::size(phases)];
        std::uniform_int_distribution<int> jitter(0, phase.jitter);
        const int extra = jitter(random);
        SCOPED_TRACE(std::string("kill ") + std::to_string(k) + " at " + phase.until + " + " + std::to_string(extra));
        TempFolder data("tumbleshot-kill-over");
        PrepareDataDir(data.path(), LastTurn());
        const std::vector<std::string> command { "--autoplay", "--data-dir", data.path().string(), "--seed",
            std::to_string(500 + k) };
        Json before;
        {
            RunnerProcess game(command, data.path() / "first.log");
            ASSERT_TRUE(game.Send(std::string("until ") + phase.until + " max 6000")
                && game.Send("frames " + std::to_string(extra)) && game.Send("dump"));
            const auto played = game.ReadLine(kReplyMs);
            ASSERT_TRUE(played) << "the game never got there";
            before = Json::parse(*played, nullptr, false);
            ASSERT_FALSE(before.is_discarded()) << *played;
            game.Send("crash");
            EXPECT_TRUE(game.Wait(kReplyMs).signal == SIGKILL);
        }
        RunnerProcess again(command, data.path() / "second.log");
        ASSERT_TRUE(again.Send("frames 2") && again.Send("dump"));
        const auto started = again.ReadLine(kReplyMs);
        ASSERT_TRUE(started) << "no answer after the start";
        const Json after = Json::parse(*started, nullptr, false);
        ASSERT_FALSE(after.is_discarded()) << *started;
        for (const std::string& line : UnreadableFileLines(data.path() / "second.log"))
            ADD_FAILURE() << "the start met an unreadable file: " << line;
        CheckResume(before, after);
        ++outcomes[Name(Expected(before))];
    }
    std::string summary;
    for (const auto& [what, count] : outcomes)
        summary += " " + what + ": " + std::to_string(count);
    std::fprintf(stderr, "kill around game over: %ld kills;%s\n", kills, summary.c_str());
    for (const char* outcome : { "aiming", "replay", "game over", "title" })
        EXPECT_GT(outcomes[outcome], 0) << "no kill resumed into " << outcome;
}

namespace {

// The last lines of a run's log that are not info lines.
std::string LogTail(const std::filesystem::path& log)
{
    std::deque<std::string> tail;
    std::ifstream in(log);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("[info]", 0) != 0) {
            tail.push_back(line);
            if (tail.size() > 10)
                tail.pop_front();
        }
    std::string text;
    for (const std::string& line : tail)
        text += line + "\n";
    return text;
}

// Bricks in rows 0 to 4, the rows a revive clears.
int LowBricks(const Json& dump)
{
    int count = 0;
    for (const auto& [cell, hp] : Bricks(dump))
        count += cell.second <= 4 ? 1 : 0;
    return count;
}

} // namespace

// The revive's count and the revived position live in two files: killed anywhere from the offer
// through the clearing and its save, a start never finds the revive taken and the position lost.
TEST(Kill, KillsDuringTheReviveNeverLoseIt)
{
    const long kills = std::max<long>(EnvironmentNumber("TUMBLESHOT_KILLS", kDefaultKills) / 3, 6);
    std::mt19937 random(4031);
    std::map<std::string, int> outcomes;
    for (long k = 0; k < kills; ++k) {
        // Even kills fall anywhere from the offer on; odd ones while the clearing has left 1 to 3
        // of the 4 low bricks, frame by frame.
        const bool inTheClearing = k % 2 == 1;
        std::uniform_int_distribution<int> jitter(0, inTheClearing ? 2 : 150);
        const int extra = jitter(random);
        SCOPED_TRACE("kill " + std::to_string(k) + (inTheClearing ? " in the clearing at " : " in the offer + ")
            + std::to_string(extra));
        TempFolder data("tumbleshot-kill-revive");
        PrepareDataDir(data.path(), LastTurn());
        const std::vector<std::string> command { "--autoplay", "--revive", "--data-dir", data.path().string(), "--seed",
            std::to_string(900 + k) };
        Json before;
        {
            RunnerProcess game(command, data.path() / "first.log");
            // Some seeds aim into a long volley (balls kept bouncing above the low row): wait it out.
            ASSERT_TRUE(game.Send("until popup=PopUp_Revive max 60000"));
            ASSERT_TRUE(game.Send("frames " + std::to_string(inTheClearing ? 0 : extra)) && game.Send("dump"));
            for (int frame = 0;; ++frame) {
                const auto played = game.ReadLine(kReplyMs);
                ASSERT_TRUE(played) << "the game never got there; its log ends:\n"
                                    << LogTail(data.path() / "first.log");
                before = Json::parse(*played, nullptr, false);
                ASSERT_FALSE(before.is_discarded()) << *played;
                const int left = LowBricks(before);
                if (!inTheClearing || (left >= 1 && left <= 3 - extra))
                    break;
                ASSERT_LT(frame, 3000) << "the clearing never came";
                ASSERT_TRUE(game.Send("frames 1") && game.Send("dump"));
            }
            game.Send("crash");
            EXPECT_TRUE(game.Wait(kReplyMs).signal == SIGKILL);
        }
        RunnerProcess again(command, data.path() / "second.log");
        ASSERT_TRUE(again.Send("frames 2") && again.Send("dump"));
        const auto started = again.ReadLine(kReplyMs);
        ASSERT_TRUE(started) << "no answer after the start";
        const Json after = Json::parse(*started, nullptr, false);
        ASSERT_FALSE(after.is_discarded()) << *started;
        for (const std::string& line : UnreadableFileLines(data.path() / "second.log"))
            ADD_FAILURE() << "the start met an unreadable file: " << line;
        const bool revived = LowBricks(after) == 0;
        const int left = after["reviveCount"].get<int>();
        EXPECT_TRUE(left == 1 || revived)
            << "the revive is taken but the position is not revived\nbefore: " << before.dump()
            << "\nafter: " << after.dump();
        const int low = LowBricks(before);
        const bool clearing = low >= 1 && low <= 3;
        ++outcomes[std::string(clearing ? "during the clearing, " : "") + (revived ? "revived" : "offer again")
            + (left == 1 ? " with the revive" : "")];
    }
    std::string summary;
    for (const auto& [what, count] : outcomes)
        summary += " " + what + ":" + std::to_string(count);
    std::fprintf(stderr, "kill during the revive: %ld kills;%s\n", kills, summary.c_str());
    int duringTheClearing = 0;
    for (const auto& [what, count] : outcomes)
        duringTheClearing += what.rfind("during the clearing", 0) == 0 ? count : 0;
    EXPECT_GT(duringTheClearing, 0) << "no kill came during the clearing";
}
