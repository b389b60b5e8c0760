#include "flow/GameRecorder.h"

#include "store/GameStatus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kind = Replay::Event::Kind;

Replay::Event Shot(float angle)
{
    Replay::Event e;
    e.angle = angle;
    return e;
}

Replay::Event Of(Kind kind)
{
    Replay::Event e;
    e.kind = kind;
    return e;
}

// Shots 10, 20, 30, a revive, shot 40 and the end: a game from turn 1.
Replay Recorded()
{
    Replay replay;
    replay.events = { Shot(10), Shot(20), Shot(30), Of(Kind::Revive), Shot(40), Of(Kind::End) };
    return replay;
}

GameStatus Saved(int turn, bool shootStarted, float angle = 0)
{
    GameStatus status;
    status._currentTurn = turn;
    status._shootStarted = shootStarted;
    status._shootAngle = angle;
    return status;
}

std::string Kinds(const Replay& replay)
{
    std::string kinds;
    for (const Replay::Event& e : replay.events)
        kinds += e.kind == Kind::Shot ? "S" + std::to_string(static_cast<int>(e.angle)) + " "
            : e.kind == Kind::Revive  ? std::string("R ")
                                      : std::string("E ");
    return kinds;
}

} // namespace

// A resumed game's replay is cut back to the inputs of the position "g" holds, whichever of the
// two files a kill left one input ahead of the other.
TEST(GameRecorder, AResumedReplayIsCutToThePositionTheSaveHolds)
{
    struct Case {
        GameStatus saved;
        bool fits;
        const char* kinds;
    };
    const Case cases[] = {
        { Saved(2, false), true, "S10 " }, // aiming at turn 2: one shot was made
        { Saved(3, true, 30), true, "S10 S20 S30 " }, // in the volley of turn 3: a later revive is offered again
        { Saved(4, false), true, "S10 S20 S30 R " }, // the revive of turn 4 was saved with it
        { Saved(5, false), true, "S10 S20 S30 R S40 " }, // the game over flies again on resume: no end yet
        { Saved(5, true, 55), true, "S10 S20 S30 R S40 S55 " }, // "g" one shot ahead of the replay
        { Saved(6, true, 55), false, "" }, // two ahead: the replay lost inputs
        { Saved(0, false), false, "" }, // before the replay's start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("turn " + std::to_string(c.saved._currentTurn) + (c.saved._shootStarted ? " shot" : " aiming"));
        Replay replay = Recorded();
        ASSERT_EQ(GameRecorder::FitTo(replay, c.saved, false, false), c.fits);
        if (c.fits) {
            EXPECT_EQ(Kinds(replay), c.kinds);
        }
    }
}

// The bytes read back as the replay that was written; damage and impossible orders are refused
// with their reason.
TEST(GameRecorder, AReplayReadsBackAsWrittenAndBadOnesAreRefused)
{
    Replay replay = Recorded();
    replay.rulesVersion = 7;
    replay.seed = 0xFEEDFACECAFEBEEFull;
    replay.events[0].checkpoint = 0x0123456789ABCDEFull;
    replay.events[1].speedMode = true;
    replay.events[2].powerMode = true;
    replay.events.back().turn = 5;
    replay.events.back().score = 5;
    const std::vector<std::byte> bytes = replay.Encode();
    EXPECT_EQ(bytes.size(), replay.EncodedSize());
    std::string error;
    const std::optional<Replay> read = Replay::Decode(bytes, 7, error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, replay);

    struct Bad {
        const char* name;
        Replay replay;
        const char* reason;
    };
    std::vector<Bad> bad;
    Replay twoRevives = replay;
    twoRevives.events.insert(twoRevives.events.begin() + 3, Of(Kind::Revive));
    bad.push_back({ "two revives", twoRevives, "impossible input" });
    Replay afterEnd = replay;
    afterEnd.events.push_back(Shot(50));
    bad.push_back({ "after the end", afterEnd, "impossible input" });
    Replay downwards = replay;
    downwards.events[1].angle = 270;
    bad.push_back({ "downwards", downwards, "impossible input" });
    Replay oddSkip = replay;
    oddSkip.skipStart = true;
    oddSkip.startTurn = 150;
    bad.push_back({ "odd skip", oddSkip, "impossible input" });
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.name);
        EXPECT_FALSE(Replay::Decode(b.replay.Encode(), 7, error));
        EXPECT_EQ(error.rfind(b.reason, 0), 0u) << error;
    }
    EXPECT_FALSE(Replay::Decode(bytes, 8, error));
    EXPECT_EQ(error.rfind("another rules version", 0), 0u) << error;
    for (std::size_t cut = 0; cut < bytes.size(); cut += 3) {
        EXPECT_FALSE(Replay::Decode(std::span(bytes).first(cut), 7, error));
        EXPECT_EQ(error.rfind("unreadable", 0), 0u) << error;
    }
}
