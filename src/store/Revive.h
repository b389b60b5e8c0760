#pragma once

// Revive tuning.
class Revive {
public:
    // Revives per game.
    static constexpr int ReviveCount = 1;
    // Rows of bricks a revive removes, counted from the bottom.
    static constexpr int DeleteLineCount = 5;
};
