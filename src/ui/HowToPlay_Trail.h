#pragma once

#include "platform/scene/Component.h"

class UISprite;

// A ball's trail in the guide's pictures, half transparent.
class HowToPlay_Trail : public Component {
public:
    explicit HowToPlay_Trail(GameObject& owner)
        : Component(owner)
    {
    }
    void Initialize();

    UISprite* _texture_Trail = nullptr;
    UISprite* _texture_Shadow = nullptr;
};
