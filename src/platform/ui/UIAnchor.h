#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"

// Keeps its object at a side of the screen, whatever the screen's shape: the local position is
// `side` times half the visible screen (UI units) plus `offset`. Side (0, 1) is the middle of the
// top edge, (1, -1) the bottom-right corner. The parent must sit at the UI root's origin. The UI
// root applies every anchor once per frame.
class UIAnchor : public Component {
public:
    explicit UIAnchor(GameObject& owner, Vector2 side = {}, Vector2 offset = {})
        : Component(owner)
        , side(side)
        , offset(offset)
    {
    }

    Vector2 side;
    Vector2 offset;

    void Apply();
};
