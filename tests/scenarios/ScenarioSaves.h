#pragma once

#include "GameHarness.h"
#include "store/GameStatus.h"

#include <memory>
#include <vector>

// Saved games to resume from, as the application finds them when it starts again.
namespace ScenarioSaves {

inline constexpr float kBallRadius = 0.35999998f;

inline float CellX(int column) { return -7.5f + 3.0f * static_cast<float>(column); }
inline float CellY(int row) { return 1.0f + 2.0f * static_cast<float>(row); }

// The launcher at `launchX` on the bottom line, and the given bricks and pickups.
inline std::shared_ptr<GameStatus> SavedGame(int turn, int ballCount, float launchX,
    std::vector<GameHarness::BrickState> bricks, std::vector<GameHarness::PickUpState> pickUps)
{
    auto status = std::make_shared<GameStatus>();
    status->_currentTurn = turn;
    status->_currentScore = turn;
    status->_ballCount = ballCount;
    status->_ballPositionX = launchX;
    status->_ballPositionY = kBallRadius;
    for (const auto& b : bricks)
        status->_brickData_List->push_back(std::make_shared<BrickData>(BrickData { b.column, b.row, b.hp }));
    for (const auto& p : pickUps)
        status->_pickUpData_List->push_back(std::make_shared<PickUpData>(PickUpData { p.column, p.row }));
    return status;
}

inline GameHarness::Options Resuming(std::shared_ptr<GameStatus> saved)
{
    GameHarness::Options options;
    options.savedGame = std::move(saved);
    return options;
}

} // namespace ScenarioSaves
