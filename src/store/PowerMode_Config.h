#pragma once

// Power-mode tuning.
class PowerMode_Config {
public:
    // Balls are merged only when the launcher holds at least this many.
    static constexpr int PowerModeMinPowerBallCount = 2;
    // Balls fired when the launcher holds more than Ball_Config::BallMaximum.
    static constexpr int PowerModeMaxPowerBallCount = 250;
};
