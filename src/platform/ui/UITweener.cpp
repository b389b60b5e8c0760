/*
 * Turns elapsed time into a factor of 0..1 and hands it to the subclass through OnUpdate(). Play
 * calls set only direction and state; ResetToBeginning() rewinds the clock.
 */
#include "platform/ui/UITweener.h"

#include <cmath>

void UITweener::ResetToBeginning()
{
    _elapsed = 0;
    _direction = 1;
    _playing = false;
    Sample(0);
}

void UITweener::PlayForward()
{
    _direction = 1;
    _playing = true;
}

void UITweener::PlayReverse()
{
    _direction = -1;
    _playing = true;
}

void UITweener::Sample(float factor)
{
    _factor = factor < 0 ? 0 : (factor > 1 ? 1 : factor);
    OnUpdate(_factor);
}

void UITweener::Tick(float realDelta, float gameDelta)
{
    if (!_playing)
        return;
    _elapsed += ignoreTimeScale ? realDelta : gameDelta;
    if (_elapsed < delay)
        return;
    const float length = duration > 0 ? duration : 1e-6f;
    float t = (_elapsed - delay) / length;
    switch (style) {
    case Style::Once:
        if (t >= 1) {
            Sample(_direction > 0 ? 1 : 0);
            // Cleared before the callback, so that onFinished can start the tween again.
            _playing = false;
            if (onFinished)
                onFinished();
            return;
        }
        break;
    case Style::Loop:
        t = t - std::floor(t);
        break;
    case Style::PingPong: {
        // Two lengths make one cycle: t = 1.25 gives 0.75 on the way back, t = 2.5 gives 0.5 going
        // forward again.
        const float cycle = t - 2 * std::floor(t / 2);
        t = cycle > 1 ? 2 - cycle : cycle;
        break;
    }
    }
    Sample(_direction > 0 ? t : 1 - t);
}
