/*
 * Keeps a guide ball's two sprites, null until assigned; they must be set before Initialize() for
 * the colours to reach them.
 */
#pragma once

#include "platform/scene/Component.h"

class UISprite;

// A ball of the guide's pictures.
class HowToPlay_Ball : public Component {
public:
    explicit HowToPlay_Ball(GameObject& owner)
        : Component(owner)
    {
    }
    void Initialize();

    UISprite* _texture_Model = nullptr;
    UISprite* _texture_Shadow = nullptr;
};
