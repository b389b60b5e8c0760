/*
 * Folds the state of the running game into one 64-bit number by feeding each value, as a 32-bit
 * word, through a bytewise hash. The feeding order is part of the result: moving, adding or
 * dropping a value changes every hash, and with it the golden hash and the checkpoints stored in
 * replays.
 */
#include "flow/PositionHash.h"

#include "field/BallPickUp.h"
#include "field/Brick.h"
#include "field/BrickGenerator.h"
#include "flow/InGameController.h"
#include "shoot/Shooter.h"

#include <bit>

namespace {

// FNV-1a over 32-bit words.
class Fnv {
public:
    void Word(std::uint32_t word)
    {
        // Shifts take the low byte first whatever the machine's byte order: 0x0102 feeds 2, 1, 0,
        // 0.
        for (int shift = 0; shift < 32; shift += 8) {
            _value ^= (word >> shift) & 0xFF;
            _value *= 1099511628211ull;
        }
    }
    void Int(std::int32_t value) { Word(static_cast<std::uint32_t>(value)); }
    void Float(float value) { Word(std::bit_cast<std::uint32_t>(value)); }
    std::uint64_t value() const { return _value; }

private:
    std::uint64_t _value = 1469598103934665603ull;
};

} // namespace

std::uint64_t PositionHash::Current()
{
    const InGameController* game = InGameController::_instance;
    if (!game || !game->_shooter || !game->_generator)
        return 0;
    Fnv hash;
    hash.Int(InGameController::_CurrentTurn());
    hash.Int(InGameController::_Score_Current());
    hash.Int(game->_shooter->OriginBallCount());
    hash.Float(game->_shooter->_turnStartPosition.x);
    hash.Float(game->_shooter->_turnStartPosition.y);
    // The count goes in ahead of the entries, marking where the bricks stop and the pickups begin.
    hash.Int(static_cast<std::int32_t>(game->_generator->_brick_List.size()));
    for (const Brick* brick : game->_generator->_brick_List) {
        hash.Int(brick->_locationX());
        hash.Int(brick->_locationY());
        hash.Int(brick->_HP());
    }
    hash.Int(static_cast<std::int32_t>(game->_generator->_pickUp_List.size()));
    for (const BallPickUp* pickUp : game->_generator->_pickUp_List) {
        hash.Int(pickUp->_locationX());
        hash.Int(pickUp->_locationY());
    }
    return hash.value();
}
