#pragma once

#include "platform/nrbf/NrbfValue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A brick's saved cell and durability; the brick owns it and updates it in place.
struct BrickData {
    std::int32_t _locationX = 0; // column 0..5
    std::int32_t _locationY = 0; // row 0..8, 0 at the bottom
    std::int32_t _hp = 0;
};

// A pickup's saved cell.
struct PickUpData {
    std::int32_t _locationX = 0;
    std::int32_t _locationY = 0;
};

using BrickDataList = std::vector<std::shared_ptr<BrickData>>;
using PickUpDataList = std::vector<std::shared_ptr<PickUpData>>;

// The saved position of a running game. The lists hold the live records of the bricks and
// pickups, and two records may share one list (UpdateStatus).
class GameStatus {
public:
    // Bounds of a status that may be resumed; a saved file outside them is not trusted.
    static constexpr std::int32_t kMaxBallCount = 100000;
    static constexpr std::int32_t kMaxTurn = 1000000000;
    static constexpr std::size_t kMaxFieldObjects = 54;

    std::int32_t _ballCount = 1;
    float _ballPositionX = 0;
    float _ballPositionY = 0;
    bool _shootStarted = false;
    float _shootAngle = 0; // degrees counter-clockwise from +x
    std::int32_t _currentTurn = 0;
    std::int32_t _currentScore = 1;
    bool _isGameOver = false; // never set or read
    std::shared_ptr<BrickDataList> _brickData_List = std::make_shared<BrickDataList>();
    std::shared_ptr<PickUpDataList> _pickUpData_List = std::make_shared<PickUpDataList>();

    void Reset();
    // Copies every member but _isGameOver; the lists are shared with `status` afterwards.
    void UpdateStatus(const GameStatus& status);

    // Empty when the status is one a game can resume from, else what is wrong with it.
    std::string ValidationError() const;

    // A copy with lists and items of its own, which the game's later changes do not reach; an item
    // listed twice stays one item, as its file has it.
    std::shared_ptr<GameStatus> Snapshot() const;
    std::shared_ptr<NrbfObject> ToNrbf(const std::string& library) const;
    // A status read from a save file, checked as untrusted input; null with `error` set when the
    // object is not a valid GameStatus.
    static std::shared_ptr<GameStatus> FromNrbf(const NrbfValue& value, std::string& error);
};
