#pragma once

#include "platform/scene/Component.h"

#include <functional>

// A timed change of one property. Runs while enabled; by default on real time, so it plays in
// a paused game.
class UITweener : public Component {
public:
    enum class Style { Once, Loop, PingPong };

    explicit UITweener(GameObject& owner)
        : Component(owner)
    {
    }

    float duration = 1;
    float delay = 0;
    Style style = Style::Once;
    bool ignoreTimeScale = true;
    std::function<void()> onFinished;

    // Back to the start value, not yet playing.
    void ResetToBeginning();
    void PlayForward();
    void PlayReverse();
    // Applies the value at `factor` (0..1) without changing the clock.
    void Sample(float factor);
    float factor() const { return _factor; }
    bool isPlaying() const { return _playing; }

    // Called by the UI root every frame.
    void Tick(float realDelta, float gameDelta);

protected:
    virtual void OnUpdate(float factor) = 0;

private:
    float _elapsed = 0;
    float _factor = 0;
    float _direction = 1;
    bool _playing = false;
};
