#pragma once

#include "platform/tasks/FrameTask.h"

#include <functional>

// Timed frame tasks. The frame callback gets elapsed / duration, which may pass 1 on the last step.
class CoroutineUtil {
public:
    static FrameTask TimeThread(
        float duration, std::function<void(float)> frameCallback, std::function<void()> endCallback);
    static FrameTask RealTimeThread(
        float duration, std::function<void(float)> frameCallback, std::function<void()> endCallback);

private:
    static FrameTask Run(
        float duration, bool realTime, std::function<void(float)> frameCallback, std::function<void()> endCallback);
};
