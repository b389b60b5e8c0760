#pragma once

#include "platform/scene/Component.h"

class UISprite;

// A ball pickup of the guide's pictures: the ball and its ring, each with a shadow.
class HowToPlay_PickUp : public Component {
public:
    explicit HowToPlay_PickUp(GameObject& owner)
        : Component(owner)
    {
    }
    void Initialize();

    UISprite* _texture_Model = nullptr;
    UISprite* _texture_Outer = nullptr;
    UISprite* _texture_Shadow = nullptr;
    UISprite* _texture_Shadow_Outer = nullptr;
};
