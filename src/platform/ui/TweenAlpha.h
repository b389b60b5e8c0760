#pragma once

#include "platform/ui/UITweener.h"

// Fades the widget or panel on the same object.
class TweenAlpha : public UITweener {
public:
    explicit TweenAlpha(GameObject& owner, float fromAlpha = 0, float toAlpha = 1)
        : UITweener(owner)
        , from(fromAlpha)
        , to(toAlpha)
    {
    }
    float from;
    float to;

protected:
    void OnUpdate(float factor) override;
};
