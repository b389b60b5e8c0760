#pragma once

// The engine's clock, set by the frame loop. Inside a fixed tick `deltaTime()` is the fixed step;
// elsewhere it is the frame's game time (real time x time scale).
class Time {
public:
    static constexpr float kFixedDeltaTime = 1.0f / 60.0f;
    // Game time simulated per frame at most, so a stall does not snowball.
    static constexpr float kMaximumDeltaTime = 1.0f / 3.0f;

    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime() { return kFixedDeltaTime; }
    static float timeScale();
    static void timeScale(float scale);
    // Game seconds since start.
    static double time();
    // Real seconds since start.
    static double realtimeSinceStartup();
    static long frameCount();
    static long fixedTickCount();

    // Frame-loop side: only the engine calls these.
    static void BeginFrame(float realDelta);
    static void BeginFixedTick();
    static void EndFixedTicks();
    static void Reset();
};
