#pragma once

#include "platform/core/Vector.h"
#include "platform/scene/Component.h"

class GameObject;

// Scrolls one content object vertically inside the clipping panel on the same object.
class UIScrollView : public Component {
public:
    explicit UIScrollView(GameObject& owner)
        : Component(owner)
    {
    }

    // The scrolled object (a child) and its height in UI units.
    void SetContent(GameObject* content, float contentHeight);
    // Moves the content up by `deltaY` UI units, kept inside the panel.
    void Scroll(float deltaY);
    void ResetPosition();
    float scrollOffset() const { return _offset; }

private:
    void Apply();

    GameObject* _content = nullptr;
    Vector3 _contentHome;
    float _contentHeight = 0;
    float _offset = 0;
};
