/*
 * Calls back once per frame for a set time and then once at the end; both public variants share
 * Run and differ only in the clock.
 */
#include "flow/CoroutineUtil.h"

#include "platform/core/Time.h"

FrameTask CoroutineUtil::TimeThread(
    float duration, std::function<void(float)> frameCallback, std::function<void()> endCallback)
{
    return Run(duration, false, std::move(frameCallback), std::move(endCallback));
}

FrameTask CoroutineUtil::RealTimeThread(
    float duration, std::function<void(float)> frameCallback, std::function<void()> endCallback)
{
    return Run(duration, true, std::move(frameCallback), std::move(endCallback));
}

FrameTask CoroutineUtil::Run(
    float duration, bool realTime, std::function<void(float)> frameCallback, std::function<void()> endCallback)
{
    float elapsed = 0;
    // A duration of 0 or less goes straight to the end callback, which also avoids dividing by
    // zero.
    if (0 < duration) {
        // The starting step is not counted.
        co_await NextStep {};
        while (true) {
            elapsed += realTime ? Time::unscaledDeltaTime() : Time::deltaTime();
            if (frameCallback)
                frameCallback(elapsed / duration);
            // With duration 1 and steps of 0.4 the callback has received 0.4, 0.8 and 1.2 by the
            // end.
            if (!(elapsed < duration))
                break;
            co_await NextStep {};
        }
    }
    if (endCallback)
        endCallback();
}
