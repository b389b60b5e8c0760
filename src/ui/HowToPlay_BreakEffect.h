#pragma once

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

class UISprite;

// A piece of a breaking brick in the guide's pictures.
class HowToPlay_BreakEffect : public Component {
public:
    explicit HowToPlay_BreakEffect(GameObject& owner)
        : Component(owner)
    {
    }
    void Initialize(Color color);

    UISprite* _texture_Model = nullptr;
    UISprite* _texture_Shadow = nullptr;
};
