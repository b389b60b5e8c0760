#pragma once

class Ball_Config {
public:
    // Launcher ball count above which power mode fires PowerMode_Config::PowerModeMaxPowerBallCount.
    static constexpr int BallMaximum = 500;
};
