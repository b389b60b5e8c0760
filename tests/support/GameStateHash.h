#pragma once

#include "field/BallPickUp.h"
#include "field/Brick.h"
#include "field/BrickGenerator.h"
#include "flow/InGameController.h"
#include "platform/scene/GameObject.h"
#include "shoot/Ball.h"
#include "shoot/Shooter.h"

#include <cstddef>
#include <cstdint>
#include <string>

// FNV-1a over raw bytes: floats by their bits, so that a difference in the last place counts.
struct StateFnv {
    std::uint64_t value = 1469598103934665603ull;
    void Bytes(const void* data, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    void Int(std::int64_t v) { Bytes(&v, sizeof v); }
    void Float(float v) { Bytes(&v, sizeof v); }
};

// Everything that moves or counts in the running game this frame: the turn state, turn, score,
// ball count and launch point, the bricks and pickups, and every ball the player owns. 0 before
// the game is built.
inline std::uint64_t GameStateHash()
{
    const InGameController* game = InGameController::_instance;
    if (!game || !game->_shooter || !BrickGenerator::_instance)
        return 0;
    const Shooter& shooter = *game->_shooter;
    StateFnv hash;
    const std::string state = game->StateName();
    hash.Bytes(state.data(), state.size());
    hash.Int(InGameController::_CurrentTurn());
    hash.Int(InGameController::_Score_Current());
    hash.Int(shooter.OriginBallCount());
    hash.Float(shooter._turnStartPosition.x);
    hash.Float(shooter._turnStartPosition.y);
    for (const Brick* brick : BrickGenerator::_instance->_brick_List) {
        hash.Int(brick->_locationX());
        hash.Int(brick->_locationY());
        hash.Int(brick->_HP());
    }
    for (const BallPickUp* pickUp : BrickGenerator::_instance->_pickUp_List) {
        hash.Int(pickUp->_locationX());
        hash.Int(pickUp->_locationY());
    }
    for (const Ball* ball : shooter._ball_List) {
        const Vector3 p = ball->transform().position();
        hash.Int(ball->gameObject().activeSelf());
        hash.Int(ball->_power);
        hash.Float(p.x);
        hash.Float(p.y);
    }
    return hash.value;
}
