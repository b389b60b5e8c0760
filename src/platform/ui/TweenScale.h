/*
 * Tweens the object's local scale; with both ends left at their default of one, it sets the scale
 * to one.
 */
#pragma once

#include "platform/core/Vector.h"
#include "platform/ui/UITweener.h"

class TweenScale : public UITweener {
public:
    explicit TweenScale(GameObject& owner, Vector3 fromScale = { 1, 1, 1 }, Vector3 toScale = { 1, 1, 1 })
        : UITweener(owner)
        , from(fromScale)
        , to(toScale)
    {
    }
    Vector3 from;
    Vector3 to;

protected:
    void OnUpdate(float factor) override;
};
