/*
 * Keeps one transform's uniform scale in step with the screen's width over height. Enabling the
 * component starts a task that polls the size frame by frame, and the first real size fixes a
 * default ratio that later sizes reuse.
 */
#include "ui/AspectRatioFitter.h"

#include "platform/core/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/tasks/Scheduler.h"

#include <algorithm>

namespace {
constexpr float kReferenceRatio = 0.5625f; // 9:16
constexpr float kBaseRatio = 1.5f;
} // namespace

AspectRatioFitter::AspectRatioFitter(GameObject& owner)
    : Component(owner)
    , _transform(&owner.transform())
{
}

// At 9:16 or wider the screen ratio cancels out, so the first scale is 1.5 * 0.5625 = 0.84375; a
// narrower 0.45 keeps 1.5 and gets 0.675.
float AspectRatioFitter::DefaultRatioFor(float ratio)
{
    const float x = ratio / kReferenceRatio;
    return x < 1 ? kBaseRatio : kBaseRatio / x;
}

float AspectRatioFitter::ScaleFor(float ratio, float defaultRatio) { return std::min(ratio * defaultRatio, 1.0f); }

void AspectRatioFitter::OnEnable()
{
    // Deactivation stops scheduled tasks, so every enable starts the watch again.
    Scheduler::Start(*this, Thread_Fit());
}

FrameTask AspectRatioFitter::Thread_Fit()
{
    while (true) {
        const int width = Screen::width();
        const int height = Screen::height();
        // A window minimised to nothing has no shape; wait for a real size.
        if (width > 0 && height > 0 && (width != _screenWidth || height != _screenHeight)) {
            const float ratio = static_cast<float>(width) / static_cast<float>(height);
            // Chosen once and kept across re-enables, so a resize from 9:16 to a square gives 1 *
            // 1.5, capped at 1.
            if (!_hasDefaultRatio) {
                _defaultRatio = DefaultRatioFor(ratio);
                _hasDefaultRatio = true;
            }
            _screenWidth = width;
            _screenHeight = height;
            const float scale = ScaleFor(ratio, _defaultRatio);
            _transform->localScale({ scale, scale, scale });
        }
        co_await NextStep {};
    }
}
