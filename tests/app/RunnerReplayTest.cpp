#include "app/RunnerFixture.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::json;
using Bytes = std::vector<unsigned char>;

Bytes ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::filesystem::path& file, const Bytes& bytes)
{
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// The replay's own check sum over everything before its last four bytes, written back.
void Reseal(Bytes& bytes)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i + 4 < bytes.size(); ++i) {
        crc ^= bytes[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    for (int i = 0; i < 4; ++i)
        bytes[bytes.size() - 4 + i] = static_cast<unsigned char>(crc >> (8 * i));
}

// What a game hands on, compared between the game and its replay.
const char* const kSameFields[]
    = { "gui", "state", "turn", "score", "ballCount", "launch", "bricks", "pickups", "reviveCount" };

// The header's size: the first input follows it.
constexpr std::size_t kHeader = 22;

} // namespace

class RunnerReplay : public RunnerFixture {
protected:
    // `tumbleshot --replay FILE` in a data folder of its own: its one line.
    Json Replay(const std::filesystem::path& file, const std::string& dataName)
    {
        const RunnerProcess::Result r = Run("", { "--replay", file.string() }, dataName);
        lastExit = r.exit;
        return r.lines.empty() ? Json() : Parse(r.lines.back());
    }

    static void ExpectSameGame(const Json& game, const Json& replayed)
    {
        ASSERT_FALSE(replayed.is_discarded());
        ASSERT_FALSE(replayed.contains("error")) << replayed.dump();
        for (const char* field : kSameFields)
            EXPECT_EQ(replayed[field], game[field]) << field;
    }

    // Shoots and waits until the game aims again, offers the revive (taken once) or is over.
    static Json ShootAndSettle(RunnerProcess& runner, float angle)
    {
        runner.Send("shoot " + std::to_string(angle));
        for (int step = 0; step < 400; ++step) {
            runner.Send("frames 10");
            const Json dump = Dump(runner);
            if (dump.is_discarded()) {
                const std::string errors = runner.Errors();
                ADD_FAILURE() << "the runner stopped: " << errors.substr(errors.size() > 600 ? errors.size() - 600 : 0);
                return Json();
            }
            if (dump["aiming"] == true || dump["gui"] == "GAMEOVER")
                return dump;
            const Json& buttons = dump["buttons"];
            if (std::find(buttons.begin(), buttons.end(), "_reviveBtn") != buttons.end())
                runner.Send("click _reviveBtn");
        }
        return Json();
    }

    RunnerProcess::Exit lastExit;
};

// A game played as a player plays it, with every kind of input the replay keeps (shots, speed
// mode and power mode switched between turns, the revive, the end), replays to the very position
// the game ended on; the replay of the game being played is in the data folder all along.
TEST_F(RunnerReplay, AGameWithEveryKindOfInputReplaysToItsOwnEnd)
{
    const auto runner = Launch();
    ASSERT_TRUE(StartGame(*runner));
    Json game;
    int revives = 0;
    for (int shot = 0; shot < 200; ++shot) {
        if (shot == 2)
            runner->Send("click _multiple");
        if (shot == 4)
            runner->Send("click PowerMode");
        if (shot == 6)
            runner->Send("click _multiple");
        game = ShootAndSettle(*runner, 15.0f + static_cast<float>((shot * 41) % 150));
        ASSERT_FALSE(game.is_null()) << "shot " << shot;
        revives = 1 - game["reviveCount"].get<int>();
        if (game["gui"] == "GAMEOVER")
            break;
        EXPECT_GT(game["replay"].value("bytes", 0), 0);
    }
    ASSERT_EQ(game["gui"], "GAMEOVER");
    EXPECT_EQ(revives, 1);
    ASSERT_TRUE(Quit(*runner));

    const Json replayed = Replay(Path("data") / "data" / "replay", "watch");
    ExpectSameGame(game, replayed);
    EXPECT_EQ(replayed["replay"]["watching"], "replay");
    EXPECT_TRUE(lastExit.exited && lastExit.code == 0);
}

// Killed in the middle of a volley and started again, the game goes on recording, and its replay
// still plays to where the resumed game got.
TEST_F(RunnerReplay, AGameKilledInTheMiddleOfAVolleyStillReplays)
{
    {
        const auto runner = Launch();
        ASSERT_TRUE(StartGame(*runner));
        for (int shot = 0; shot < 4; ++shot)
            ASSERT_FALSE(ShootAndSettle(*runner, 30.0f + 25.0f * static_cast<float>(shot)).is_null());
        runner->Send("shoot 70");
        runner->Send("frames 20");
        ASSERT_GT(Dump(*runner)["ballsFlying"].get<int>(), 0);
        runner->Send("crash");
        runner->Wait();
    }
    const auto runner = Launch();
    // Offline, the start's alert pauses the resumed volley until it is closed.
    ASSERT_TRUE(runner->Send("until popup=Popup_Alert max 300"));
    ASSERT_TRUE(runner->Send("frames 30"));
    ASSERT_TRUE(runner->Send("click btn_Close"));
    ASSERT_TRUE(runner->Send("until aiming=true max 3000"));
    Json game;
    for (int shot = 0; shot < 3; ++shot)
        game = ShootAndSettle(*runner, 50.0f + 30.0f * static_cast<float>(shot));
    ASSERT_TRUE(Quit(*runner));
    ASSERT_EQ(game["aiming"], true);

    ExpectSameGame(game, Replay(Path("data") / "data" / "replay", "watch"));
}

// A replay that the game cannot have made is refused with its reason.
TEST_F(RunnerReplay, ForgedCutGarbledAndEndlessReplaysAreRefused)
{
    {
        const auto runner = Launch();
        ASSERT_TRUE(StartGame(*runner));
        for (int shot = 0; shot < 200; ++shot) {
            const Json dump = ShootAndSettle(*runner, 90);
            ASSERT_FALSE(dump.is_null());
            if (dump["gui"] == "GAMEOVER")
                break;
        }
        ASSERT_TRUE(Quit(*runner));
    }
    const Bytes good = ReadBytes(Path("data") / "data" / "replay");
    ASSERT_GT(good.size(), kHeader + 20);
    ASSERT_EQ(good[good.size() - 13] >> 4, 3) << "the game's end is its last input";

    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    std::vector<Case> cases;
    Bytes score = good; // the end's score, one more
    score[good.size() - 8] += 1;
    Reseal(score);
    cases.push_back({ "forged score", score, "impossible input" });
    Bytes shot = good; // the first shot's direction, a little off
    shot[kHeader + 2] ^= 0x40;
    Reseal(shot);
    cases.push_back({ "changed shot", shot, "impossible input" });
    cases.push_back({ "truncated", Bytes(good.begin(), good.end() - 7), "unreadable" });
    Bytes garbled = good;
    garbled[good.size() / 2] ^= 0x5A;
    cases.push_back({ "garbled", garbled, "unreadable" });
    Bytes rules = good;
    rules[5] += 1;
    Reseal(rules);
    cases.push_back({ "other rules", rules, "another rules version" });
    Bytes endless(good.begin(), good.begin() + kHeader);
    for (int i = 0; i < 25000; ++i)
        endless.insert(endless.end(), { 0x10, 0, 0, 0xB4, 0x42 }); // shots at 90 degrees
    endless.insert(endless.end(), { 0, 0, 0, 0 });
    Reseal(endless);
    cases.push_back({ "too long", endless, "too long" });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path file = Path(std::string("bad-") + std::to_string(&c - cases.data()));
        WriteBytes(file, c.bytes);
        const Json refused = Replay(file, "verify");
        ASSERT_TRUE(refused.is_object());
        EXPECT_EQ(refused.value("error", "").rfind(c.reason, 0), 0u) << refused.dump();
        EXPECT_TRUE(lastExit.exited && lastExit.code == 1);
    }
    EXPECT_FALSE(Replay(Path("data") / "data" / "replay", "verify").contains("error"));
}
