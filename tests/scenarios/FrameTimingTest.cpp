#include "scenarios/GameHarness.h"

#include "field/Brick.h"
#include "field/BrickGenerator.h"
#include "flow/InGameController.h"
#include "flow/Main.h"
#include "flow/PositionHash.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Physics2D.h"
#include "popups/PopUpController.h"
#include "popups/PopUpController_Imp.h"
#include "ui/GUIController.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// What one turn hands to the next, as the player sees it when aiming.
struct TurnTrace {
    int turn, score, balls;
    std::uint32_t launchX, launchY;
    std::uint64_t position;
    // Where the physics has the bricks, which is what the next volley meets.
    std::uint64_t solids;
    bool operator==(const TurnTrace&) const = default;
};

void PrintTo(const TurnTrace& t, std::ostream* out)
{
    *out << "turn " << t.turn << " score " << t.score << " balls " << t.balls << " launch " << std::hex << t.launchX
         << "," << t.launchY << " position " << t.position << " solids " << t.solids << std::dec;
}

struct Played {
    std::vector<TurnTrace> turns;
    int revives = 0;
    bool over = false;
};

bool ReviveOffered()
{
    return PopUpController::GetCurrentPopup() == PopUpController_Imp::_instance->_revive
        && PopUpController::_thread_Director.Done();
}

std::uint64_t BrickShapes()
{
    // As the next physics step will have them: a query brings the bodies up to their transforms.
    Physics2D::CircleCast({ 0, 0 }, 0.1f, { 0, 1 }, 0.0f, LayerMask::GetMask({ "Brick" }));
    std::uint64_t hash = 1469598103934665603ull;
    for (const Brick* brick : BrickGenerator::_instance->_brick_List) {
        const ColliderShape shape = brick->_collider->WorldShape();
        for (float v : { shape.center().x, shape.center().y, shape.halfExtents().x, shape.halfExtents().y }) {
            hash ^= std::bit_cast<std::uint32_t>(v);
            hash *= 1099511628211ull;
        }
    }
    return hash;
}

// A fixed list of aims, taken by turn: the same inputs whatever the frames.
float AimFor(int shot) { return 15.0f + static_cast<float>((shot * 37) % 150); }

// Plays from the title: every turn the shot of the list, the revive taken once, up to the game's end.
Played Play(std::function<float()> frameTime)
{
    GameHarness::Options options;
    options.seed = 3;
    options.speedMode = true;
    GameHarness game(options);
    game.FrameTimes(std::move(frameTime));
    Played played;
    EXPECT_TRUE(game.RunUntil([&] { return game.Click("_button_Play"); }, 600));
    for (int shot = 0; shot < 120; ++shot) {
        const bool ready = game.RunUntil(
            [&] {
                if (ReviveOffered() && game.Click("_reviveBtn"))
                    ++played.revives;
                return game.Aiming() || Main::_main->_gui->_currentState == GUIController::State::GAMEOVER;
            },
            20000);
        EXPECT_TRUE(ready) << "shot " << shot;
        if (!ready || !game.Aiming()) {
            played.over = ready;
            break;
        }
        const Vector3 launch = game.Launch();
        played.turns.push_back({ game.Turn(), game.Score(), game.BallCount(), std::bit_cast<std::uint32_t>(launch.x),
            std::bit_cast<std::uint32_t>(launch.y), PositionHash::Current(), BrickShapes() });
        game.Shoot(AimFor(shot));
    }
    return played;
}

// Frame times of a stuttering machine: anything from 4 to 40 ms, reproducibly.
std::function<float()> Irregular()
{
    return [x = 12345u]() mutable {
        x = x * 1103515245u + 12345u;
        return static_cast<float>(4 + (x >> 16) % 37) / 1000.0f;
    };
}

std::function<float()> Steady(float fps)
{
    return [fps] { return 1.0f / fps; };
}

} // namespace

// Launches, flight, contacts and turn ends run in fixed ticks, and the game over and the revive
// leave nothing behind that frame times decided: the same shots make the same game, turn by turn.
TEST(FrameTiming, TheSameShotsPlayTheSameGameAtAnyFrameRate)
{
    const Played reference = Play(Steady(60));
    ASSERT_TRUE(reference.over);
    ASSERT_EQ(reference.revives, 1) << "the list of shots should reach a revive and a game over";
    ASSERT_GT(reference.turns.size(), 10u);

    struct Case {
        const char* name;
        std::function<float()> frameTime;
    };
    const Case cases[]
        = { { "144 fps", Steady(144) }, { "30 fps", Steady(30) }, { "4 fps", Steady(4) }, { "4-40 ms", Irregular() } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Played played = Play(c.frameTime);
        EXPECT_EQ(played.revives, reference.revives);
        EXPECT_TRUE(played.over);
        ASSERT_EQ(played.turns.size(), reference.turns.size());
        for (std::size_t i = 0; i < played.turns.size(); ++i) {
            SCOPED_TRACE("turn " + std::to_string(reference.turns[i].turn));
            ASSERT_EQ(played.turns[i], reference.turns[i]);
        }
    }
}
