/*
 * A tween between two local positions; both ends are public and read afresh at each update, so a
 * change shows at the next one.
 */
#pragma once

#include "platform/core/Vector.h"
#include "platform/ui/UITweener.h"

// Moves the object's local position.
class TweenPosition : public UITweener {
public:
    explicit TweenPosition(GameObject& owner, Vector3 fromPosition = {}, Vector3 toPosition = {})
        : UITweener(owner)
        , from(fromPosition)
        , to(toPosition)
    {
    }
    Vector3 from;
    Vector3 to;

protected:
    void OnUpdate(float factor) override;
};
