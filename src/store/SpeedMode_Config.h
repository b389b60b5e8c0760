#pragma once

// Speed-mode tuning: ball speed factor and fixed ticks between two launches of a volley.
class SpeedMode_Config {
public:
    static constexpr int ActiveValue = 2;
    static constexpr int InactiveValue = 1;
    static constexpr int ActiveFrameGap = 3;
    static constexpr int InactiveFrameGap = 4;
};
