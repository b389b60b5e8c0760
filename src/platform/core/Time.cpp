/*
 * Keeps game time and real time side by side in one shared state. BeginFrame() advances both, and
 * the fixed-tick calls only switch which step deltaTime() reports and count ticks.
 */
#include "platform/core/Time.h"

#include <algorithm>

namespace {

struct Clock {
    float timeScale = 1;
    float frameDelta = 0;
    float unscaledDelta = 0;
    bool inFixedTick = false;
    double gameTime = 0;
    double realTime = 0;
    long frames = 0;
    long fixedTicks = 0;
};

Clock& TheClock()
{
    static Clock clock;
    return clock;
}

} // namespace

float Time::deltaTime() { return TheClock().inFixedTick ? kFixedDeltaTime : TheClock().frameDelta; }
float Time::unscaledDeltaTime() { return TheClock().unscaledDelta; }
float Time::timeScale() { return TheClock().timeScale; }
// A negative scale becomes 0, so game time can stop but not run backwards.
void Time::timeScale(float scale) { TheClock().timeScale = std::max(0.0f, scale); }
double Time::time() { return TheClock().gameTime; }
double Time::realtimeSinceStartup() { return TheClock().realTime; }
long Time::frameCount() { return TheClock().frames; }
long Time::fixedTickCount() { return TheClock().fixedTicks; }

void Time::BeginFrame(float realDelta)
{
    Clock& clock = TheClock();
    clock.frames++;
    clock.unscaledDelta = realDelta;
    // The cap applies after scaling: a 0.5 s stall at scale 1 adds 1/3 s of game time but 0.5 s of
    // real time.
    clock.frameDelta = std::min(realDelta * clock.timeScale, kMaximumDeltaTime);
    clock.gameTime += clock.frameDelta;
    clock.realTime += realDelta;
}

void Time::BeginFixedTick()
{
    TheClock().inFixedTick = true;
    TheClock().fixedTicks++;
}

// One call ends a whole run of ticks; without it deltaTime() would keep returning the fixed step.
void Time::EndFixedTicks() { TheClock().inFixedTick = false; }

void Time::Reset() { TheClock() = Clock {}; }
