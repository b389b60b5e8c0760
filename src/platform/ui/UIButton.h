#pragma once

#include "platform/scene/Component.h"

#include <functional>
#include <utility>
#include <vector>

// A pressable UI object: needs a UICollider on the same object. A click calls every entry of
// `onClick` in order.
class UIButton : public Component {
public:
    using Handler = std::function<void()>;

    explicit UIButton(GameObject& owner)
        : Component(owner)
    {
    }

    std::vector<Handler> onClick;

    // Replaces the click list with this one handler.
    void SetOnClick(Handler handler)
    {
        onClick.clear();
        onClick.push_back(std::move(handler));
    }

    bool isEnabled() const { return _isEnabled; }
    void isEnabled(bool value) { _isEnabled = value; }
    bool pressed() const { return _pressed; }

    // The UI camera's side.
    void Press(bool down) { _pressed = down; }
    void Click();

private:
    bool _isEnabled = true;
    bool _pressed = false;
};
